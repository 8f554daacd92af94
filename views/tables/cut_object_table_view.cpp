/*
 * Shows the cut box in a grid of fixed size and passes edits on to the host. CutObjectTableModel
 * supplies the cell contents, the refusals and the new box; this view moves them between the grid
 * and the store. After an edit only the cells concerned are rewritten.
 */
#include "views/tables/cut_object_table_view.h"

#include "core/model/model_store.h"
#include "views/tables/sheet_cell_writer.h"
#include "views/tables/table_host.h"
#include "views/tables_model/cut_object_table_model.h"

namespace velda {

using Model = CutObjectTableModel;

CutObjectTableView::CutObjectTableView(TableHost& host, QWidget* parent)
    : TableView(host, Model::kGridId, TableFocus::None, parent)
{
    grid().setTabDirection(GridCtrl::TabDirection::DownRows);
}

void CutObjectTableView::setUpGrid()
{
    grid().setColumnCount(Model::kColumns);
    grid().setFixedRowCount(Model::kFixedRows);
    grid().setFixedColumnCount(Model::kFixedColumns);
    grid().setRowCount(Model::kRows);
}

void CutObjectTableView::fill()
{
    SheetCellWriter w(grid());
    for (int r = 0; r < Model::kRows; ++r)
        for (int c = 0; c < Model::kColumns; ++c) w.write(r, c, Model::cell(host().store(), r, c));
}

void CutObjectTableView::refreshCell(int row, int column)
{
    SheetCellWriter(grid()).write(row, column, Model::cell(host().store(), row, column));
}

void CutObjectTableView::onEndEdit(int row, int column, const QString& text, int key)
{
    ModelStore& s = host().store();
    if (!grid().isModified()) {
        refreshCell(row, column);
        return;
    }
    if (key != Qt::Key_Escape) {
        if (const auto why = Model::boundRefusal(s, row, column, text.toStdString())) {
            refreshCell(row, column);
            return refuseEdit(*why);
        }
    }
    // The edit is worked out on a copy; the host receives the new box only when it really differs.
    CutBox box = s.cutBox;
    const Model::Edit e = Model::commitEdit(s, box, row, column, text.toStdString());
    // The host makes the box the document's edit, which the 3D view follows; a value that
    // changes nothing records nothing.
    if (e.changed) host().setCutBox(box, row, column);
    refreshCell(row, column);
    // Row 0 stands for no other row. Otherwise the edit also affected that row in the same column,
    // and it must be redrawn from the store.
    if (e.otherRow) refreshCell(e.otherRow, column);
    grid().update();
}

}  // namespace velda
