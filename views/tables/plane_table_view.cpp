/*
 * Shows one of two geometry tables, chosen by the kind given at construction; that kind selects
 * the grid identifier, the focus kind and the table model that supplies row count, cells and
 * highlighted range. Filling sizes the grid first and then writes its cells from the store. A move
 * of the current cell is remembered in the view, and the planes the 3D view highlights are derived
 * from that remembered cell.
 */
#include "views/tables/plane_table_view.h"

#include "core/model/model_store.h"
#include "views/scene/graph_view.h"
#include "views/tables/sheet_cell_writer.h"
#include "views/tables/table_host.h"
#include "views/tables_model/plane_tables_model.h"

namespace velda {

PlaneTableView::PlaneTableView(TableHost& host, Kind kind, QWidget* parent)
    : TableView(host, kind == Kind::Raster ? RasterTableModel::kGridId : CoordinatesTableModel::kGridId,
                kind == Kind::Raster ? TableFocus::Raster : TableFocus::Coordinates, parent),
      m_kind(kind), m_store(host.store())
{
    grid().setTabDirection(GridCtrl::TabDirection::DownRows);
}

int PlaneTableView::rowCount() const
{
    return m_kind == Kind::Raster ? RasterTableModel::rowCount(m_store) : CoordinatesTableModel::rowCount(m_store);
}

void PlaneTableView::setUpGrid()
{
    grid().setColumnCount(4);
    grid().setFixedRowCount(1);
    grid().setFixedColumnCount(1);
    grid().setRowCount(rowCount());
}

void PlaneTableView::fill()
{
    SheetCellWriter w(grid());
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c)
            w.write(r, c,
                    m_kind == Kind::Raster ? RasterTableModel::cell(m_store, r, c)
                                           : CoordinatesTableModel::cell(m_store, r, c));
}

PlaneRange PlaneTableView::focusRange() const
{
    return m_kind == Kind::Raster ? RasterTableModel::highlight(m_store, m_row, m_column)
                                  : CoordinatesTableModel::highlight(m_store, m_row, m_column);
}

void PlaneTableView::onFocusCell(int row, int column)
{
    // Stored before focusRange() is called below, which reads them; otherwise the 3D view would
    // highlight the previous cell's planes.
    m_row = row;
    m_column = column;
    grid().scrollIntoView(row, column);
    GraphView* g = host().graphView();
    // While another table has the 3D view's focus its highlight stays; tellGraphView() sends this
    // table's range once it becomes active.
    if (g && g->tableFocus() == tableFocus()) {
        g->setTableFocus(tableFocus(), focusRange());
        g->update();
    }
}

}  // namespace velda
