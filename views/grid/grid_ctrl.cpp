/*
 * Keeps the cells in one row-by-row vector and drives an inner table view whose indices leave out
 * the fixed row and column, so a view index is the cell number minus the fixed count; the two
 * headers stand for the fixed cells. An edit runs from startEdit, which asks the owner and has the
 * view open an editor, to finishEdit, which writes the text, sends the notice and may reopen the
 * editor or move on. Signals run owner code in between, so both check the grid again before they
 * continue.
 */
#include "views/grid/grid_ctrl.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "views/grid/grid_cell_editor.h"
#include "views/grid/grid_delegate.h"
#include "views/grid/grid_header.h"
#include "views/grid/grid_model.h"
#include "views/grid/grid_table_view.h"

namespace velda {

namespace {

constexpr int kDefaultWidth = 64;
constexpr int kMarginX = 5;  ///< each side of a cell's text, pixels
constexpr int kMarginY = 3;

QString editorText(QWidget* editor)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->currentText();
    return {};
}

}  // namespace

GridCtrl::GridCtrl(int id, QWidget* parent) : QWidget(parent), m_id(id)
{
    m_model = new GridModel(*this);
    m_view = new GridTableView(*this);
    m_delegate = new GridDelegate(*this);
    m_top = new GridHeader(Qt::Horizontal, *this);
    m_side = new GridHeader(Qt::Vertical, *this);
    m_view->setHorizontalHeader(m_top);
    m_view->setVerticalHeader(m_side);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_top->hide();
    m_side->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    setFocusPolicy(Qt::StrongFocus);
}

GridCtrl::~GridCtrl() = default;

QTableView* GridCtrl::tableView() const { return m_view; }
// m_editor is a QPointer, so an editor that was destroyed elsewhere also counts as closed.
bool GridCtrl::isEditing() const { return m_editor != nullptr; }
QWidget* GridCtrl::editor() const { return m_editor; }

// Shape ---------------------------------------------------------------------------------------

void GridCtrl::resizeCells(int rows, int columns)
{
    rows = std::max(0, rows);
    columns = std::max(0, columns);
    if (rows == m_rows && columns == m_columns) return;
    abandonEdit();
    const int fr = focusRow(), fc = focusColumn();
    std::vector<GridCell> cells(size_t(rows) * size_t(columns));
    // Cells in the overlap move to their new slots: going from 4 to 3 columns, cell (1, 2) goes
    // from slot 1*4+2 = 6 to 1*3+2 = 5.
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(columns, m_columns); ++c)
            cells[size_t(r) * size_t(columns) + size_t(c)] =
                std::move(m_cells[size_t(r) * size_t(m_columns) + size_t(c)]);
    const int rowHeightDefault = QFontMetrics(font()).height() + 2 * kMarginY;
    m_model->beginReshape();
    // The cells and both counts change together between beginReshape and endReshape, since a slot
    // number is worked out from m_columns.
    m_cells = std::move(cells);
    m_rows = rows;
    m_columns = columns;
    m_widths.resize(size_t(columns), kDefaultWidth);
    m_heights.resize(size_t(rows), rowHeightDefault);
    m_model->endReshape();
    updateHeaderSizes();
    // A focus cell that still exists stays; one that went is cleared.
    if (fr >= 0 && isValidCell(fr, fc) && !isFixedCell(fr, fc)) {
        m_quietFocus = true;
        m_view->setCurrentIndex(m_model->index(fr - m_fixedRows, fc - m_fixedColumns));
        m_quietFocus = false;
    }
}

void GridCtrl::setRowCount(int rows) { resizeCells(rows, m_columns); }
void GridCtrl::setColumnCount(int columns) { resizeCells(m_rows, columns); }

// No cell moves: with one fixed row, cell row 0 is shown by the top header and the view's row 0 is
// cell row 1. A count of 3 becomes 1, and -2 becomes 0.
void GridCtrl::setFixedRowCount(int rows)
{
    rows = std::clamp(rows, 0, 1);
    if (rows == m_fixedRows) return;
    abandonEdit();
    m_model->beginReshape();
    m_fixedRows = rows;
    m_model->endReshape();
    m_top->setVisible(rows > 0);
    updateHeaderSizes();
}

void GridCtrl::setFixedColumnCount(int columns)
{
    columns = std::clamp(columns, 0, 1);
    if (columns == m_fixedColumns) return;
    abandonEdit();
    m_model->beginReshape();
    m_fixedColumns = columns;
    m_model->endReshape();
    m_side->setVisible(columns > 0);
    updateHeaderSizes();
}

// Section numbers leave out the fixed cells: with one fixed column, m_widths[3] sizes section 2.
// The fixed row's height is the top header's own height, and the fixed column's width the side
// header's own width.
void GridCtrl::updateHeaderSizes()
{
    m_top->blockSignals(true);
    m_side->blockSignals(true);
    for (int c = m_fixedColumns; c < m_columns; ++c) m_top->resizeSection(c - m_fixedColumns, m_widths[size_t(c)]);
    for (int r = m_fixedRows; r < m_rows; ++r) m_side->resizeSection(r - m_fixedRows, m_heights[size_t(r)]);
    m_top->blockSignals(false);
    m_side->blockSignals(false);
    if (m_fixedRows && m_rows > 0) m_top->setFixedHeight(m_heights[0]);
    if (m_fixedColumns && m_columns > 0) m_side->setFixedWidth(m_widths[0]);
    // While their signals were blocked the headers told the view of no resize, so it has to lay
    // out and repaint here.
    m_view->refreshGeometry();
    m_view->viewport()->update();
}

void GridCtrl::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_columns) return;
    m_widths[size_t(column)] = std::max(0, width);
    if (column < m_fixedColumns) {
        m_side->setFixedWidth(m_widths[size_t(column)]);
        m_view->refreshGeometry();
    } else {
        m_top->resizeSection(column - m_fixedColumns, m_widths[size_t(column)]);
    }
}

void GridCtrl::setRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rows) return;
    m_heights[size_t(row)] = std::max(0, height);
    if (row < m_fixedRows) {
        m_top->setFixedHeight(m_heights[size_t(row)]);
        m_view->refreshGeometry();
    } else {
        m_side->resizeSection(row - m_fixedRows, m_heights[size_t(row)]);
    }
}

int GridCtrl::columnWidth(int column) const
{
    if (column < 0 || column >= m_columns) return 0;
    // A header section also carries a width the user dragged, so that is what counts; the fixed
    // column has no section and its width is in m_widths.
    return column < m_fixedColumns ? m_widths[size_t(column)] : m_top->sectionSize(column - m_fixedColumns);
}

int GridCtrl::rowHeight(int row) const
{
    if (row < 0 || row >= m_rows) return 0;
    return row < m_fixedRows ? m_heights[size_t(row)] : m_side->sectionSize(row - m_fixedRows);
}

// The cell must exist, as the slot is read without a check. A text 40 pixels wide and 16 high, in
// a font 16 high, gives 50 by 22.
QSize GridCtrl::contentSize(int row, int column) const
{
    const GridCell& cell = m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
    QFont f = cell.font ? *cell.font : font();
    if (isFixedCell(row, column)) f.setWeight(QFont::DemiBold);  // as the focus row's header shows
    const QFontMetrics fm(f);
    const QRect box = cell.text.isEmpty() ? QRect(0, 0, 0, fm.height())
                                          : fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, cell.text);
    return {box.width() + 2 * kMarginX, std::max(box.height(), fm.height()) + 2 * kMarginY};
}

void GridCtrl::fitToContents()
{
    std::vector<int> widths(size_t(m_columns), 2 * kMarginX), heights(size_t(m_rows), 0);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const QSize size = contentSize(r, c);
            widths[size_t(c)] = std::max(widths[size_t(c)], size.width());
            heights[size_t(r)] = std::max(heights[size_t(r)], size.height());
        }
    m_widths = widths;
    m_heights = heights;
    updateHeaderSizes();
}

void GridCtrl::setColumnFollowsContents(int column)
{
    if (std::find(m_followingColumns.begin(), m_followingColumns.end(), column) == m_followingColumns.end())
        m_followingColumns.push_back(column);
}

void GridCtrl::textWritten(int row, int column, const QString& before)
{
    // Called once the new text is in the cell. Writing the same text again stops here, which
    // leaves a column the user narrowed as it is.
    if (!isValidCell(row, column) || text(row, column) == before) return;
    if (!m_allFollow &&
        std::find(m_followingColumns.begin(), m_followingColumns.end(), column) == m_followingColumns.end())
        return;
    const int needed = contentSize(row, column).width();
    if (needed > columnWidth(column)) setColumnWidth(column, needed);
}

// Cells ---------------------------------------------------------------------------------------

bool GridCtrl::isValidCell(int row, int column) const
{
    return row >= 0 && row < m_rows && column >= 0 && column < m_columns;
}

// Checks no range: (-1, 5) counts as fixed and a row past the end does not, so test isValidCell as
// well.
bool GridCtrl::isFixedCell(int row, int column) const { return row < m_fixedRows || column < m_fixedColumns; }

const GridCell* GridCtrl::cellAt(int row, int column) const
{
    return isValidCell(row, column) ? &m_cells[size_t(row) * size_t(m_columns) + size_t(column)] : nullptr;
}

// The pointer leads into m_cells and is void after a resize, so it must not be used past a signal,
// whose handler may reshape the grid.
GridCell* GridCtrl::cellAt(int row, int column)
{
    return isValidCell(row, column) ? &m_cells[size_t(row) * size_t(m_columns) + size_t(column)] : nullptr;
}

void GridCtrl::cellChanged(int row, int column)
{
    // Fixed cells are outside the model, so their header is repainted directly; the corner, which
    // is in both, also repaints the view.
    if (isFixedCell(row, column)) {
        if (row < m_fixedRows) m_top->viewport()->update();
        if (column < m_fixedColumns) m_side->viewport()->update();
        if (row < m_fixedRows && column < m_fixedColumns) m_view->update();
    } else {
        m_model->cellChanged(row, column);
    }
}

bool GridCtrl::setCell(int row, int column, const GridCell& in, unsigned fields)
{
    GridCell* c = cellAt(row, column);
    if (!c) return false;
    const QString before = c->text;
    if (fields & GridFieldText) c->text = in.text;
    if (fields & GridFieldValue) c->value = in.value;
    if (fields & GridFieldState) {
        // The focus and selection bits are not stored; cell() sets them from the view's current
        // index, so they cannot go stale when the focus moves.
        c->flags = in.flags & ~unsigned(GridFocused | GridSelected);
        c->kind = in.kind;
    }
    if (fields & GridFieldFormat) c->format = in.format;
    if (fields & GridFieldBackground) c->background = in.background;
    if (fields & GridFieldTextColour) c->textColour = in.textColour;
    if (fields & GridFieldFont) c->font = in.font;
    if (fields & GridFieldOptions) c->options = in.options;
    if (fields & GridFieldPattern) c->pattern = in.pattern;
    if (fields & GridFieldImage) c->image = in.image;
    cellChanged(row, column);
    textWritten(row, column, before);
    return true;
}

GridCell GridCtrl::cell(int row, int column) const
{
    const GridCell* c = cellAt(row, column);
    if (!c) return {};
    GridCell out = *c;
    if (row == focusRow() && column == focusColumn()) out.flags |= GridFocused | GridSelected;
    return out;
}

bool GridCtrl::setText(int row, int column, const QString& text)
{
    // The shortcuts fill a default cell and name the one field to take from it, so the other
    // attributes stay.
    GridCell c;
    c.text = text;
    return setCell(row, column, c, GridFieldText);
}

QString GridCtrl::text(int row, int column) const
{
    const GridCell* c = cellAt(row, column);
    return c ? c->text : QString();
}

bool GridCtrl::setValue(int row, int column, double value)
{
    GridCell* c = cellAt(row, column);
    if (!c) return false;
    c->value = value;
    return true;
}

double GridCtrl::value(int row, int column) const
{
    const GridCell* c = cellAt(row, column);
    return c ? c->value : 0.0;
}

bool GridCtrl::setState(int row, int column, unsigned flags, GridInputKind kind)
{
    GridCell c;
    c.flags = flags;
    c.kind = kind;
    return setCell(row, column, c, GridFieldState);
}

unsigned GridCtrl::state(int row, int column) const { return isValidCell(row, column) ? cell(row, column).flags : 0; }

GridInputKind GridCtrl::inputKind(int row, int column) const
{
    const GridCell* c = cellAt(row, column);
    return c ? c->kind : GridInputKind::Text;
}

bool GridCtrl::setBackground(int row, int column, const QColor& colour)
{
    GridCell c;
    c.background = colour;
    return setCell(row, column, c, GridFieldBackground);
}

bool GridCtrl::setTextColour(int row, int column, const QColor& colour)
{
    GridCell c;
    c.textColour = colour;
    return setCell(row, column, c, GridFieldTextColour);
}

bool GridCtrl::setPattern(int row, int column, const std::array<uint16_t, 8>& pattern)
{
    GridCell c;
    c.pattern = pattern;
    return setCell(row, column, c, GridFieldPattern);
}

// Focus ---------------------------------------------------------------------------------------

int GridCtrl::focusRow() const
{
    // The current index counts non-fixed cells: with one fixed row, index row 1 is cell row 2.
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() + m_fixedRows : -1;
}

int GridCtrl::focusColumn() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.column() + m_fixedColumns : -1;
}

bool GridCtrl::setFocusCell(int row, int column)
{
    if (!isValidCell(row, column) || isFixedCell(row, column)) return false;
    // Key 0 ends the edit as a lost focus does: the text is written, and the edit neither moves
    // the focus nor reopens.
    if (isEditing()) finishEdit(0);
    if (!isValidCell(row, column)) return false;  // the owner reshaped the grid on the notice
    // The flag is up just around the index change; this move's notice is the one sent below, after
    // the scroll.
    m_quietFocus = true;
    m_view->selectionModel()->setCurrentIndex(m_model->index(row - m_fixedRows, column - m_fixedColumns),
                                              QItemSelectionModel::ClearAndSelect);
    m_quietFocus = false;
    scrollIntoView(row, column);
    emit focusNotice(m_id, row, column);
    return true;
}

void GridCtrl::sendFocusNotice()
{
    const int row = focusRow(), column = focusColumn();
    if (row < 0) return;
    scrollIntoView(row, column);
    emit focusNotice(m_id, row, column);
}

void GridCtrl::scrollIntoView(int row, int column)
{
    if (!isValidCell(row, column)) return;
    // A fixed cell has no index, so its nearest scrolling neighbour stands in: with one fixed row
    // and column, (0, 3) brings (1, 3) into view.
    const int r = std::max(0, row - m_fixedRows), c = std::max(0, column - m_fixedColumns);
    const QModelIndex i = m_model->index(r, c);
    if (i.isValid()) m_view->scrollTo(i, QAbstractItemView::EnsureVisible);
}

// Steps one cell and wraps at the end of a row or column. In a 4 by 4 grid with one fixed row and
// column, going across, (1, 3) leads to (2, 1), and backwards (2, 1) to (1, 3). Read-only cells
// are not skipped.
bool GridCtrl::tabTarget(int& row, int& column, bool backwards) const
{
    int r = row, c = column;
    if (m_tab == TabDirection::AcrossColumns) {
        if (!backwards) {
            if (++c >= m_columns) c = m_fixedColumns, ++r;
        } else if (--c < m_fixedColumns) {
            c = m_columns - 1, --r;
        }
    } else {
        if (!backwards) {
            if (++r >= m_rows) r = m_fixedRows, ++c;
        } else if (--r < m_fixedRows) {
            r = m_rows - 1, --c;
        }
    }
    // Past the last cell, or back before the first, the step lands outside the grid or on a fixed
    // cell; row and column are then left as they were.
    if (!isValidCell(r, c) || isFixedCell(r, c)) return false;
    row = r, column = c;
    return true;
}

void GridCtrl::moveFocusByKey(int key, bool ctrl, bool shift)
{
    int row = focusRow(), column = focusColumn();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (row < 0) return;
        if (tabTarget(row, column, shift || key == Qt::Key_Backtab)) setFocusCell(row, column);
        return;
    }
    const QModelIndex to = m_view->targetForKey(key, ctrl);
    if (!to.isValid()) return;
    if (to == m_view->currentIndex()) return;
    m_view->selectionModel()->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect);
}

// Editing -------------------------------------------------------------------------------------

void GridCtrl::startEdit(int row, int column, int action, bool selectAll)
{
    if (!isValidCell(row, column) || isFixedCell(row, column) || isEditing()) return;
    // Goes null if the owner deletes the grid while it handles the request.
    QPointer<GridCtrl> self(this);
    emit beginEditRequest(m_id, row, column, action);
    // The owner may have changed the cell, reshaped the grid or opened a dialog meanwhile.
    if (!self || !isValidCell(row, column) || isFixedCell(row, column) || isEditing()) return;
    // Asked after the request, so that the owner can still lock or unlock the cell in its handler.
    if (cellAt(row, column)->readOnly()) return;
    const QModelIndex i = m_model->index(row - m_fixedRows, column - m_fixedColumns);
    if (m_view->currentIndex() != i) {
        m_quietFocus = true;
        m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        m_quietFocus = false;
    }
    m_editRow = row;
    m_editColumn = column;
    // Taken after the request, so a text the owner just wrote is what the editor shows and what
    // Escape restores.
    m_editOriginal = cellAt(row, column)->text;
    scrollIntoView(row, column);
    m_view->edit(i);  // the delegate's createEditor sets m_editor
    if (auto* line = qobject_cast<GridCellEditor*>(m_editor.data())) {
        QString text = m_editOriginal;
        if (action == kMouseAction || action == '\r' || action == '\n') {
            line->setText(text);
            if (selectAll)
                line->selectAll();
            else
                line->setCursorPosition(int(text.size()));
        } else if (action == '\b') {
            // 12.5 becomes 12. with the caret at 3; chopping an empty text leaves it empty.
            text.chop(1);
            line->setText(text);
            line->setCursorPosition(int(text.size()));
        } else {
            line->clear();
            line->typeFiltered(QString(QChar(char16_t(action))));
        }
    }
    if (m_editor) m_editor->setFocus();
}

void GridCtrl::finishEdit(int key, bool ctrl)
{
    if (!m_editor) return;
    QWidget* ed = m_editor;
    // Cleared before closing: the editor's loss of focus could call finishEdit again, which then
    // returns at the check above.
    m_editor = nullptr;
    const int row = m_editRow, column = m_editColumn;
    const QString text = key == Qt::Key_Escape ? m_editOriginal : editorText(ed);
    // The view takes the focus back just when the editor still had it; after a click elsewhere the
    // focus stays there.
    const bool hadFocus = ed->hasFocus();
    m_view->closeEditorQuietly(ed);
    if (hadFocus) m_view->setFocus();
    GridCell* c = cellAt(row, column);
    if (!c) return;
    if (key != Qt::Key_Escape && text != c->text) m_modified = true;
    const QString before = c->text;
    c->text = text;
    cellChanged(row, column);
    textWritten(row, column, before);
    QPointer<GridCtrl> self(this);
    // Cleared first so that a keepEditing() from outside this notice does not count.
    m_keepEditing = false;
    emit endEditNotice(m_id, row, column, text, key);
    if (!self) return;
    if (m_keepEditing) {
        // Refused: the typed text comes back for correction, where the user left it.
        m_keepEditing = false;
        // Reopening after a lost focus would pull the focus back, and Escape already gave up the
        // typed text.
        if (key == 0 || key == Qt::Key_Escape || !isValidCell(row, column)) return;
        startEdit(row, column, kMouseAction, false);
        if (auto* line = qobject_cast<QLineEdit*>(m_editor.data())) {
            // startEdit filled in the cell's text, perhaps rewritten by the owner; the typed text
            // goes over it, while m_editOriginal keeps the owner's for Escape.
            line->setText(text);
            line->setCursorPosition(int(text.size()));
        }
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        moveFocusByKey(key, false, key == Qt::Key_Backtab);
    } else if (ctrl) {
        // Row and column in one number to see whether the key moved: (2, 3) gives 200003. At the
        // grid's edge it stays equal and no new edit opens.
        const int before = focusRow() * 100000 + focusColumn();
        moveFocusByKey(key, false, false);
        if (focusRow() >= 0 && focusRow() * 100000 + focusColumn() != before)
            startEdit(focusRow(), focusColumn(), kMouseAction, true);
    }
}

// The typed text is dropped and the cell keeps its own. The pointer is cleared first, as in
// finishEdit, so that losing the focus cannot write into a cell of the old shape.
void GridCtrl::abandonEdit()
{
    if (!m_editor) return;
    QWidget* ed = m_editor;
    m_editor = nullptr;
    const bool hadFocus = ed->hasFocus();
    m_view->closeEditorQuietly(ed);
    if (hadFocus) m_view->setFocus();
}

void GridCtrl::deleteKey()
{
    const int row = focusRow(), column = focusColumn();
    GridCell* c = cellAt(row, column);
    if (!c || c->readOnly() || isFixedCell(row, column)) return;
    c->text.clear();
    m_modified = true;
    cellChanged(row, column);
    emit endEditNotice(m_id, row, column, QString(), Qt::Key_Delete);
}

}  // namespace velda
