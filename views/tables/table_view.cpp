#include "views/tables/table_view.h"

#include <QApplication>
#include <QTableView>
#include <QVBoxLayout>

#include "core/model/model_change.h"
#include "core/model/model_store.h"
#include "views/scene/graph_view.h"
#include "views/tables/table_host.h"

namespace velda {

TableView::TableView(TableHost& host, int gridId, TableFocus focus, QWidget* parent)
    : QWidget(parent), m_host(host), m_grid(new GridCtrl(gridId, this)), m_focus(focus)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    setFocusPolicy(Qt::StrongFocus);
    // A refill or an edit may write a longer number than the first fitting saw (a result after a
    // calculation, a temperature below zero): the column widens rather than cut it.
    m_grid->setColumnsFollowContents();
    // The keyboard focus coming into the table from elsewhere (its frame activated, a click into
    // it) tells the 3D view which table is active; moves within the table do not.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now && isAncestorOf(now) && !(old && (old == this || isAncestorOf(old)))) tellGraphView();
    });
    connect(m_grid, &GridCtrl::beginEditRequest, this,
            [this](int, int row, int column, int action) { onBeginEdit(row, column, action); });
    connect(m_grid, &GridCtrl::endEditNotice, this, [this](int, int row, int column, const QString& text, int key) {
        m_refusal.clear();
        onEndEdit(row, column, text, key);
        emit stateChanged();
    });
    connect(m_grid, &GridCtrl::focusNotice, this, [this](int, int row, int column) {
        m_refusal.clear();
        onFocusCell(row, column);
        emit stateChanged();
    });
    connect(m_grid, &GridCtrl::characterRefused, this, [this](int, int, int, QChar c) {
        m_refusal = QString::fromStdString(formatMessage(MsgCellCharacterRefused, {QString(c).toStdString()}));
        emit stateChanged();
    });
    connect(&host, &TableHost::modelChanged, this, [this] {
        if (m_created) refill();
    });
}

void TableView::ensureCreated()
{
    if (m_created) return;
    // Set before the hooks run, so that a nested call returns at once.
    m_created = true;
    setUpGrid();
    fill();
    // Needs the filled cells to measure, and the focus cell below needs its row to exist.
    m_grid->fitToContents();
    const QPoint f = initialFocus();
    m_grid->setFocusCell(f.x(), f.y());
}

void TableView::refill()
{
    if (!m_created) return;
    setUpGrid();
    fill();
}

void TableView::selectCell(int row, int column)
{
    ensureCreated();
    m_grid->setFocusCell(row, column);
    m_grid->scrollIntoView(row, column);
}

void TableView::afterChange(int undoKind, int a, int b)
{
    // Recomputed before the undo state is recorded, so that undo and redo bring back the
    // flanking elements that belong to the values.
    markModelChanged(m_host.store());
    m_host.afterModelEdit(undoKind, a, b);
}

void TableView::refuseEdit(const Message& why)
{
    m_refusal = QString::fromStdString(why.text);
    m_grid->keepEditing();
}

void TableView::tellGraphView()
{
    if (GraphView* g = m_host.graphView()) {
        g->setTableFocus(m_focus, focusRange());
        g->rebuildLists();
        g->update();
    }
}

void TableView::showEvent(QShowEvent* e)
{
    ensureCreated();
    QWidget::showEvent(e);
}

void TableView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A negative focus row means there is no current cell to keep in view.
    if (m_created && scrollOnResize() && m_grid->focusRow() >= 0)
        m_grid->scrollIntoView(m_grid->focusRow(), m_grid->focusColumn());
}

void TableView::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    tellGraphView();
    // Here the focus moves from the view to its own grid, which the focusChanged handler ignores,
    // so the 3D view is not told twice.
    m_grid->setFocus();
}

}  // namespace velda
