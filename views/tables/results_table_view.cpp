/*
 * Displays a result list that is owned elsewhere and read anew at each refill. The current row is
 * remembered in the view; its kind, the status text and the 3D highlight all derive from that row.
 * Moving the row updates the 3D view while this table has its focus, and gaining the focus sends
 * the whole state.
 */
#include "views/tables/results_table_view.h"

#include <algorithm>

#include "core/model/model_store.h"
#include "views/scene/graph_view.h"
#include "views/tables/sheet_cell_writer.h"
#include "views/tables/table_host.h"
#include "views/tables_model/results_table_model.h"

namespace velda {

using Model = ResultsTableModel;

// Store and list are kept by reference, so both must outlive the view.
ResultsTableView::ResultsTableView(TableHost& host, const ResultList& results, QWidget* parent)
    : TableView(host, Model::kGridId, TableFocus::Results, parent), m_store(host.store()), m_results(results)
{
    grid().setTabDirection(GridCtrl::TabDirection::DownRows);
    // A table opened on an empty list (no report option yet) widens when quantities arrive.
    grid().setColumnFollowsContents(0);
    grid().setColumnFollowsContents(1);
}

void ResultsTableView::setUpGrid()
{
    grid().setColumnCount(Model::kColumns);
    grid().setFixedRowCount(Model::kFixedRows);
    grid().setFixedColumnCount(Model::kFixedColumns);
    grid().setRowCount(Model::rowCount(host().store(), m_results));
}

void ResultsTableView::fill()
{
    SheetCellWriter w(grid());
    for (int r = 0; r < Model::rowCount(host().store(), m_results); ++r)
        for (int c = 0; c < Model::kColumns; ++c) w.write(r, c, Model::cell(host().store(), m_results, r, c));
}

void ResultsTableView::refillResults()
{
    refill();
    // The list may have become shorter: keep the current row within it.
    const int rows = Model::rowCount(host().store(), m_results);
    // A negative focus row means the current cell was lost in the refill. With m_row 9 and 6 rows
    // left, row 5 becomes current; an empty table gets none.
    if (grid().focusRow() < 0 && rows > 0) grid().setFocusCell(std::min(m_row, rows - 1), 1);
    grid().update();
    emit currentChanged();
}

// The row can lie beyond a list that has since become shorter, hence the check against the count
// at each call.
int ResultsTableView::currentKind() const { return m_row >= 0 && m_row < m_results.count ? m_results[m_row].id : -1; }

QString ResultsTableView::statusText() const
{
    return QString::fromStdString(resultsRowStatusText(m_store, m_results, m_row));
}

TableHighlight ResultsTableView::highlight() const
{
    TableHighlight h;
    h.focus = TableFocus::Results;
    h.resultKind = currentKind();
    return h;
}

void ResultsTableView::selectFactorColour()
{
    GraphView* g = host().graphView();
    if (!g || currentKind() != ResultTemperatureFactor) return;
    // Both callbacks are optional and are tested before use; the colour is selected only while the
    // colours table is open.
    if (g->colourTableOpen && g->colourTableOpen() && g->selectColourInTable)
        g->selectColourInTable(host().store().summary.cltf);
}

void ResultsTableView::onFocusCell(int row, int column)
{
    m_row = row;
    grid().scrollIntoView(row, column);
    GraphView* g = host().graphView();
    if (g && g->tableFocus() == TableFocus::Results) {
        g->setHighlight(highlight());
        selectFactorColour();
        g->update();
        // Comes last, so that the keyboard stays with this grid whatever the calls above did with
        // the focus.
        grid().setFocus();
    }
    emit currentChanged();
}

// Replaces the base version: it sends the highlight of the current quantity instead of a plane
// range, and does not rebuild the view's lists.
void ResultsTableView::tellGraphView()
{
    if (GraphView* g = host().graphView()) {
        g->setTableFocus(TableFocus::Results);
        g->setHighlight(highlight());
        selectFactorColour();
        g->update();
    }
}

}  // namespace velda
