/*
 * Puts a per-character filter in front of QLineEdit: for kinds other than Text, typed keys, the
 * paste shortcut and a middle-button paste are judged by accepts() against the present text, caret
 * and selection, and a dropped character is reported through refused().
 */
#include "views/grid/grid_cell_editor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include "views/grid/grid_input_filter.h"

namespace velda {

GridCellEditor::GridCellEditor(GridInputKind kind, QWidget* parent) : QLineEdit(parent), m_kind(kind)
{
    setFrame(false);
    // The menu's Paste would go round the filter.
    if (kind != GridInputKind::Text) setContextMenuPolicy(Qt::NoContextMenu);
}

bool GridCellEditor::accepts(QChar c) const
{
    const bool all = hasSelectedText() && selectedText().size() == text().size();
    return acceptsCharacter(m_kind, text(), cursorPosition(), all, c);
}

void GridCellEditor::typeFiltered(const QString& s)
{
    // Each insertion changes what the next character is judged against: pasting 1.2.3 into a real
    // cell drops the second point and leaves 1.23.
    for (QChar c : s) {
        if (!c.isPrint()) continue;
        if (accepts(c))
            insert(QString(c));
        else
            emit refused(c);
    }
}

void GridCellEditor::keyPressEvent(QKeyEvent* e)
{
    if (m_kind != GridInputKind::Text) {
        if (e->matches(QKeySequence::Paste)) {
            typeFiltered(QGuiApplication::clipboard()->text());
            e->accept();
            return;
        }
        const QString t = e->text();
        // Accepted characters, control characters and Ctrl shortcuts fall through to QLineEdit,
        // which inserts or acts on them.
        if (t.size() == 1 && t[0].isPrint() && !(e->modifiers() & Qt::ControlModifier) && !accepts(t[0])) {
            e->accept();  // dropped, and the owner says why
            emit refused(t[0]);
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void GridCellEditor::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection on X11; filter that too.
    if (m_kind != GridInputKind::Text && e->button() == Qt::MiddleButton) {
        typeFiltered(QGuiApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

}  // namespace velda
