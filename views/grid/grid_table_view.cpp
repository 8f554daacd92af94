/*
 * Shows the grid's non-fixed cells and passes what the user does on to the GridCtrl. Clicks are
 * turned into grid positions by adding the fixed row and column counts, keys are sorted into
 * deletion, focus moves and the start of an edit, and the grid does the work. The view's own edit
 * triggers are off, so no key or click opens an editor by itself. A change of the current index
 * comes back through currentChanged, which repaints and sends the focus notice.
 */
#include "views/grid/grid_table_view.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include "views/grid/grid_ctrl.h"
#include "views/grid/grid_header.h"

namespace velda {

GridTableView::GridTableView(GridCtrl& grid) : QTableView(&grid), m_grid(grid)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The corner button shows the corner cell (0, 0).
    if (auto* corner = findChild<QAbstractButton*>()) corner->installEventFilter(this);
}

bool GridTableView::eventFilter(QObject* object, QEvent* event)
{
    // The paint event is consumed even when no cell is drawn, so the button's stock look does not
    // show through in a grid without a fixed row or column.
    if (event->type() == QEvent::Paint && qobject_cast<QAbstractButton*>(object)) {
        auto* w = static_cast<QWidget*>(object);
        if (const GridCell* c = m_grid.cellAt(0, 0); c && m_grid.m_fixedRows && m_grid.m_fixedColumns) {
            QPainter p(w);
            GridHeader::paintFixedCell(p, *w, w->rect(), *c, false);
        }
        return true;
    }
    return QTableView::eventFilter(object, event);
}

// Lets QTableView's moveCursor work out the target, which does not itself move the current index;
// going there is left to the caller.
QModelIndex GridTableView::targetForKey(int key, bool ctrl)
{
    CursorAction action;
    switch (key) {
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Left: action = MoveLeft; break;
    case Qt::Key_Right: action = MoveRight; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    case Qt::Key_Home: action = MoveHome; break;
    case Qt::Key_End: action = MoveEnd; break;
    default: return {};
    }
    return moveCursor(action, ctrl ? Qt::ControlModifier : Qt::NoModifier);
}

bool GridTableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // The whole text of a cell too narrow for it.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex i = indexAt(help->pos());
        const GridCell* c =
            i.isValid() ? m_grid.cellAt(i.row() + m_grid.m_fixedRows, i.column() + m_grid.m_fixedColumns) : nullptr;
        if (c && !c->text.isEmpty()) {
            const QFontMetrics fm(c->font ? *c->font : m_grid.font());
            const QRect r = visualRect(i);
            // The huge box keeps the text from being cut or wrapped while measuring; line breaks
            // in the text still add height.
            const QRect need = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, c->text);
            // Counts 8 pixels of margin across and 2 down: a text 95 wide needs 103, so in a cell
            // 100 wide it gets the tip.
            if (need.width() + 8 > r.width() || need.height() + 2 > r.height()) {
                QToolTip::showText(help->globalPos(), c->text, viewport(), r);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void GridTableView::keyPressEvent(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Delete:
        m_grid.deleteKey();
        e->accept();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Qt reports Shift+Tab as Key_Backtab, so that key counts as shifted whatever the
        // modifiers say.
        m_grid.moveFocusByKey(e->key(), ctrl, shift || e->key() == Qt::Key_Backtab);
        e->accept();
        return;
    default: break;
    }
    const QString t = e->text();
    // A single character typed without Ctrl starts an edit and is handed to it; carriage return
    // and backspace count too, tab and Escape (27) do not.
    if (!ctrl && t.size() == 1 && t[0] != u'\t' && t[0] != QChar(27) &&
        (t[0].isPrint() || t[0] == u'\r' || t[0] == u'\b')) {
        // With no focus cell the row is negative and nothing opens, yet the key is still accepted.
        if (m_grid.focusRow() >= 0) m_grid.startEdit(m_grid.focusRow(), m_grid.focusColumn(), t[0].unicode(), false);
        e->accept();
        return;
    }
    e->ignore();
}

void GridTableView::mousePressEvent(QMouseEvent* e)
{
    // The running edit has to end before QTableView handles the click, which may move the current
    // index to another cell.
    if (m_grid.isEditing()) m_grid.finishEdit(0);
    QTableView::mousePressEvent(e);
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    if (e->button() != Qt::LeftButton || !i.isValid()) return;
    const int row = i.row() + m_grid.m_fixedRows, column = i.column() + m_grid.m_fixedColumns;
    if (row != m_grid.focusRow() || column != m_grid.focusColumn()) m_grid.setFocusCell(row, column);
    m_grid.startEdit(row, column, GridCtrl::kMouseAction, false);
}

void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The header cells of the focus row and column are drawn semi-bold.
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    if (previous.isValid()) viewport()->update(visualRect(previous));
    // m_quietFocus lets the current index move without a notice; losing the current cell sends
    // none either.
    if (current.isValid() && !m_grid.m_quietFocus) m_grid.sendFocusNotice();
}

void GridTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The grid's own editor ends through finishEdit. closeEditorQuietly calls the base class by
    // name and so does not come back through here.
    if (editor == m_grid.editor())
        m_grid.finishEdit(0);
    else
        QTableView::closeEditor(editor, hint);
}

void GridTableView::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    if (currentIndex().isValid()) viewport()->update(visualRect(currentIndex()));
}

void GridTableView::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    if (currentIndex().isValid()) viewport()->update(visualRect(currentIndex()));
}

}  // namespace velda
