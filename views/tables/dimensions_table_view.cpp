#include "views/tables/dimensions_table_view.h"

#include "core/model/model_store.h"
#include "core/model/undo_history.h"
#include "core/solver/cavity_rules.h"
#include "views/scene/graph_view.h"
#include "views/tables/sheet_cell_writer.h"
#include "views/tables/table_host.h"

namespace velda {

DimensionsTableView::DimensionsTableView(TableHost& host, QWidget* parent)
    : TableView(host, DimensionsTableModel::kGridId, TableFocus::Dimensions, parent), m_store(host.store())
{
    grid().setTabDirection(GridCtrl::TabDirection::DownRows);
}

void DimensionsTableView::setUpGrid()
{
    // Made when the table is created and again after undo or redo: the intervals follow the
    // blocks. The table's own edit keeps them, with the width as typed.
    if (!m_ownEdit) m_model.computeIntervals(host().store());
    grid().setColumnCount(DimensionsTableModel::kColumns);
    grid().setFixedRowCount(DimensionsTableModel::kFixedRows);
    grid().setFixedColumnCount(DimensionsTableModel::kFixedColumns);
    grid().setRowCount(m_model.rowCount());
}

void DimensionsTableView::fill()
{
    SheetCellWriter w(grid());
    const ModelStore& s = host().store();
    for (int r = 0; r < m_model.rowCount(); ++r)
        for (int c = 0; c < DimensionsTableModel::kColumns; ++c) w.write(r, c, m_model.cell(s, r, c));
}

void DimensionsTableView::refreshCell(int row, int column)
{
    SheetCellWriter(grid()).write(row, column, m_model.cell(host().store(), row, column));
}

void DimensionsTableView::onBeginEdit(int row, int column, int)
{
    // The editor starts from the exact width rather than its rounded text.
    if (const auto text = m_model.editText(host().store(), row, column))
        grid().setText(row, column, QString::fromStdString(*text));
}

void DimensionsTableView::onEndEdit(int row, int column, const QString& text, int key)
{
    ModelStore& s = host().store();
    if (grid().isModified() && key != Qt::Key_Escape && !m_model.cell(s, row, column).readOnly) {
        if (const auto why = DimensionsTableModel::widthRefusal(text.toStdString())) {
            refreshCell(row, column);
            return refuseEdit(*why);
        }
    }
    if (!grid().isModified() || !m_model.commitEdit(s, row, column, text.toStdString())) {
        refreshCell(row, column);  // a refused width shows the stored one again
        return;
    }
    // The cavity rules depend on the geometry; applied before the undo state is recorded, so
    // that redo brings back the conductivities that belong to the new widths.
    applyRules(s, false, false);
    m_ownEdit = true;
    afterChange(HistoryDimensions, row, column);  // every table refills, this one too
    m_ownEdit = false;
}

void DimensionsTableView::onFocusCell(int row, int column)
{
    m_row = row;
    m_column = column;
    grid().scrollIntoView(row, column);
    GraphView* g = host().graphView();
    if (g && g->tableFocus() == TableFocus::Dimensions) {
        g->setHighlight(highlight());
        g->update();
    }
}

PlaneRange DimensionsTableView::focusRange() const { return m_model.highlight(m_store, m_row, m_column); }

TableHighlight DimensionsTableView::highlight() const
{
    TableHighlight h;
    h.focus = TableFocus::Dimensions;
    h.range = focusRange();
    for (int a = 0; a < 3; ++a) h.boundaries[size_t(a)] = m_model.intervals().boundaries(a);
    return h;
}

void DimensionsTableView::tellGraphView()
{
    if (GraphView* g = host().graphView()) {
        g->setTableFocus(TableFocus::Dimensions, focusRange());
        g->setHighlight(highlight());
        g->update();
    }
}

void DimensionsTableView::selectRecordedCell(int row, int column)
{
    ensureCreated();
    selectCell(m_model.clampRow(row, column), column);
}

}  // namespace velda
