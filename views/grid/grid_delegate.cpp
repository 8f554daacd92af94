/*
 * Paints a grid's scrolling cells and runs their in-place editors, taking cell content from
 * GridCtrl rather than from the model index. An edit passes through createEditor, which registers
 * the widget in the grid's m_editor, then setEditorData, which fills it from m_editOriginal, so
 * the grid must have set that text before the view opens the editor. From then on eventFilter
 * watches the widget and turns closing keys and loss of focus into GridCtrl::finishEdit. Since
 * setModelData is empty, the view's usual commit writes nothing, and the outcome of an edit rests
 * with finishEdit.
 */
#include "views/grid/grid_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTableView>
#include <algorithm>

#include "views/grid/grid_cell_editor.h"
#include "views/grid/grid_ctrl.h"

namespace velda {

namespace {

/// The 8 × 8 tile of a pattern cell: set bits in `fore`, clear bits in `back`.
QImage patternTile(const std::array<uint16_t, 8>& rows, const QColor& fore, const QColor& back)
{
    // Bit 7 of a row is its leftmost pixel and bits above it are ignored: 0x81 colours just the
    // first and last pixel.
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile.setPixel(x, y, ((rows[size_t(y)] >> (7 - x)) & 1) ? fore.rgb() : back.rgb());
    return tile;
}

/// A text that reads as a number, with a unit or a sign around it: "-12.5", "18.179 W/m".
bool looksNumeric(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // Only the part before the first space has to parse, so "18.179 W/m" is tested as "18.179" and
    // counts as a number, while "12mm" does not.
    t.section(u' ', 0, 0).toDouble(&ok);
    return ok;
}

}  // namespace

QString fittedCellText(const QString& text, GridInputKind kind, const QFontMetrics& metrics, int width)
{
    if (text.contains(u'\n') || metrics.horizontalAdvance(text) <= width) return text;
    if (kind != GridInputKind::Text || looksNumeric(text)) {
        // The signs fill the width by whole characters: 43 pixels with an 8-pixel "#" give 5. Both
        // max calls matter in extremes: one prevents division by zero, the other leaves at least
        // one sign in a very narrow cell.
        const int hash = std::max(1, metrics.horizontalAdvance(u'#'));
        return QString(std::max(1, width / hash), u'#');
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

GridDelegate::GridDelegate(GridCtrl& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // View indexes start after the fixed cells, while cellAt and the focus position count them:
    // with one fixed row, index row 0 is grid row 1.
    const int row = index.row() + m_grid.m_fixedRows, column = index.column() + m_grid.m_fixedColumns;
    const GridCell* c = m_grid.cellAt(row, column);
    if (!c) return;
    const QPalette& pal = option.palette;
    const QRect r = option.rect;
    const QColor back = c->background.isValid() ? c->background : pal.color(QPalette::Base);
    const QColor fore = c->textColour.isValid() ? c->textColour : pal.color(QPalette::Text);
    p->save();
    // Anchors the 8 × 8 tile to the cell's corner; otherwise the pattern's phase would depend on
    // where the cell lies in the viewport.
    p->setBrushOrigin(r.topLeft());
    if (c->flags & GridPatternCell)
        p->fillRect(r, QBrush(patternTile(c->pattern, fore, back)));
    else
        p->fillRect(r, back);
    if (c->flags & GridCheckBox) {
        QStyleOptionButton box;
        box.rect = QRect(0, 0, 14, 14);
        box.rect.moveCenter(r.center());
        box.state = QStyle::State_Enabled | ((c->flags & GridChecked) ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, option.widget);
    }
    if (!(c->flags & GridPatternCell) && !c->text.isEmpty()) {
        const QFont font = c->font ? *c->font : m_grid.font();
        p->setFont(font);
        p->setPen(fore);
        // Only the horizontal part of the cell's format is used; text is centred vertically
        // whatever the format says.
        int align = (c->format & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        // The same inset box serves for measuring and drawing: a cell 60 pixels wide offers 52 to
        // fittedCellText.
        const QRect box = r.adjusted(4, 1, -4, -1);
        if (c->format & Qt::TextWordWrap)
            p->drawText(box, align | Qt::TextWordWrap, c->text);
        else
            p->drawText(box, align, fittedCellText(c->text, c->kind, QFontMetrics(font), box.width()));
    }
    if (m_grid.focusRow() == row && m_grid.focusColumn() == column) {
        // The focus mark: a frame that leaves the cell's own colour or pattern visible.
        const bool active = m_grid.tableView()->hasFocus() || m_grid.isEditing();
        // An open editor counts as active too, because it takes the keyboard focus away from the
        // table.
        QPen pen(active ? pal.color(QPalette::Active, QPalette::Highlight) : pal.color(QPalette::Mid), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // A 2-pixel pen straddles its path, so insetting by 1 keeps the whole stroke inside the
        // cell, where neighbours do not paint over it.
        p->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }
    p->restore();
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const GridCell* c = m_grid.cellAt(index.row() + m_grid.m_fixedRows, index.column() + m_grid.m_fixedColumns);
    QWidget* editor;
    if (c && (c->flags & GridDropList)) {
        auto* combo = new QComboBox(parent);
        combo->addItems(c->options);
        // The activated signal comes from a user's choice, not from setCurrentIndex, so filling
        // the list in setEditorData does not end the edit.
        connect(combo, &QComboBox::activated, &m_grid, [this, combo] {
            if (m_grid.editor() == combo) m_grid.finishEdit(Qt::Key_Return);
        });
        editor = combo;
    } else {
        auto* line = new GridCellEditor(c ? c->kind : GridInputKind::Text, parent);
        const int row = index.row() + m_grid.m_fixedRows, column = index.column() + m_grid.m_fixedColumns;
        connect(line, &GridCellEditor::refused, &m_grid,
                [this, row, column](QChar ch) { emit m_grid.characterRefused(m_grid.id(), row, column, ch); });
        if (c) line->setAlignment(Qt::Alignment(c->format & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        editor = line;
    }
    editor->setFont(m_grid.font());
    editor->installEventFilter(const_cast<GridDelegate*>(this));
    // Must be set before the editor receives events, as eventFilter ignores any widget that is not
    // the grid's current editor.
    m_grid.m_editor = editor;
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex&) const
{
    // Only the text the edit starts with; later changes of the cell leave the editor alone.
    if (editor->property("veldaStarted").toBool()) return;
    // The mark lives on the widget, so each new editor starts unmarked and is filled once.
    editor->setProperty("veldaStarted", true);
    QString text = m_grid.m_editOriginal;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int i = combo->findText(text);
        // A text missing from the options selects the first entry.
        combo->setCurrentIndex(i >= 0 ? i : 0);
        return;
    }
    // The text the action starts with is set by the grid once the view has opened the editor
    // (the view selects a line editor's whole text after this call).
    static_cast<GridCellEditor*>(editor)->setText(text);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Leaves room for the 2-pixel focus frame that paint draws around the cell.
    editor->setGeometry(option.rect.adjusted(2, 2, -2, -2));
}

// Returning true consumes the event; false lets the editor handle it. The base class filter is not
// called, so its own commit and close handling of Tab, Enter and focus loss stays out of play.
bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor || editor != m_grid.editor()) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: m_grid.finishEdit(Qt::Key_Return); return true;
        case Qt::Key_Escape: m_grid.finishEdit(Qt::Key_Escape); return true;
        case Qt::Key_Tab: m_grid.finishEdit(Qt::Key_Tab); return true;
        case Qt::Key_Backtab: m_grid.finishEdit(Qt::Key_Backtab); return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (ctrl) {
                m_grid.finishEdit(k->key(), true);
                return true;
            }
            // A drop-down list skips this branch and keeps its own arrow handling, moving through
            // its entries.
            if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                // Without Ctrl they move the caret and stay in the editor.
                const bool mark = k->modifiers() & Qt::ShiftModifier;
                switch (k->key()) {
                case Qt::Key_Left: line->cursorBackward(mark); break;
                case Qt::Key_Right: line->cursorForward(mark); break;
                case Qt::Key_Up:
                // In a single line, up means the start and down the end: with the caret after "12"
                // in "123", Shift+Down selects "3".
                case Qt::Key_PageUp: line->home(mark); break;
                default: line->end(mark); break;
                }
                return true;
            }
            return false;
        default: return false;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys that end the edit must reach the editor, not a window shortcut.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // branch above then handles.
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A drop-down list's own popup and the window losing activation are no end of the edit.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) m_grid.finishEdit(0);
        // Not consumed even when the edit has ended, so the widget still does its own focus-out
        // work.
        return false;
    }
    return false;
}

}  // namespace velda
