#pragma once
// The grid control: a spreadsheet-like widget that the table views fill cell by cell and that
// reports edits back through three notices. It knows nothing of the model.
//
// Cells are addressed by (row, column) from 0, fixed rows and columns included: with one fixed
// row and one fixed column, (0, c) are the column headers and (r, 0) the row headers. At most one
// fixed row and one fixed column are supported; they are drawn like buttons, stay in place while
// the rest scrolls, never get the focus and are never edited.
//
// How an owner uses it:
//   auto* grid = new GridCtrl(10002, this);
//   grid->setColumnCount(7); grid->setFixedRowCount(1); grid->setFixedColumnCount(1);
//   grid->setRowCount(n + 1);
//   grid->setCell(r, c, cell);            // or the shortcuts setText, setValue, setState...
//   grid->fitToContents(); grid->setFocusCell(1, 2);
//   connect(grid, &GridCtrl::beginEditRequest, ...);  // may change the cell, or open a dialog
//   connect(grid, &GridCtrl::endEditNotice, ...);     // read the text, store, refresh the cell
//   connect(grid, &GridCtrl::focusNotice, ...);
//
// Editing: a double-click on the focus cell (action kMouseAction), or a character typed while the
// grid has the focus without Ctrl (action: that character's code, Enter = 13, Backspace = 8),
// sends beginEditRequest first, also for a read-only cell. If the cell is then read-only nothing
// more happens; otherwise an editor opens over it (a drop-down list for a drop-list cell) with
// the cell's whole text (mouse, Enter), the text without its last character (Backspace) or just
// the typed character (any other). The editor filters characters by the cell's input kind
// (grid_input_filter.h). Enter ends the edit; Escape restores the text and ends it; Tab ends it
// and moves the focus; Ctrl with an arrow, Page Up or Page Down ends it, moves the focus and edits
// the new cell with its whole text selected; losing the keyboard focus ends it. When the edit did
// not end with Escape and the text changed, the modified flag is set. The editor's text is then
// written into the cell, the editor closes and endEditNotice is sent. Delete on a focus cell that
// is not read-only empties it, sets the modified flag and sends endEditNotice with Qt::Key_Delete.
#include <QPointer>
#include <QWidget>
#include <vector>

#include "views/grid/grid_cell.h"

class QTableView;

namespace velda {

class GridDelegate;
class GridHeader;
class GridModel;
class GridTableView;

class GridCtrl : public QWidget {
    Q_OBJECT
public:
    /// The begin-edit action of a double-click.
    static constexpr int kMouseAction = -1;
    enum class TabDirection { AcrossColumns, DownRows };

    /// `id` is carried by every notice.
    explicit GridCtrl(int id, QWidget* parent = nullptr);
    ~GridCtrl() override;

    int id() const { return m_id; }

    // Shape. Cells are created empty or destroyed; a focus cell that no longer exists is cleared.
    void setRowCount(int rows);
    void setColumnCount(int columns);
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    /// 0 or 1.
    void setFixedRowCount(int rows);
    void setFixedColumnCount(int columns);

    /// Sizes in pixels of a column or a row, fixed ones included.
    void setColumnWidth(int column, int width);
    void setRowHeight(int row, int height);
    int columnWidth(int column) const;
    int rowHeight(int row) const;

    // Cells. Writes and reads outside the grid do nothing and return false; such reads give an
    // empty cell. `fields` says which attributes a write sets (GridCellField values). Writing the
    // state keeps the cell's focus and selection.
    bool setCell(int row, int column, const GridCell& cell, unsigned fields = GridFieldAll);
    /// The cell, with GridFocused and GridSelected set as they are now; empty outside the grid.
    GridCell cell(int row, int column) const;
    bool isValidCell(int row, int column) const;
    bool isFixedCell(int row, int column) const;

    bool setText(int row, int column, const QString& text);
    QString text(int row, int column) const;
    bool setValue(int row, int column, double value);
    double value(int row, int column) const;
    /// The flags (GridCellFlag) and the input kind.
    bool setState(int row, int column, unsigned flags, GridInputKind kind);
    unsigned state(int row, int column) const;
    GridInputKind inputKind(int row, int column) const;
    bool setBackground(int row, int column, const QColor& colour);
    bool setTextColour(int row, int column, const QColor& colour);
    bool setPattern(int row, int column, const std::array<uint16_t, 8>& pattern);

    // Focus cell.
    /// Moves the focus to a non-fixed cell, scrolls it into view and, when the cell exists, sends
    /// focusNotice. A fixed or missing cell is refused (false).
    bool setFocusCell(int row, int column);
    /// The focus cell's row and column, −1 when there is none.
    int focusRow() const;
    int focusColumn() const;
    void scrollIntoView(int row, int column);

    /// Each column as wide as its widest cell text and each row as high as its tallest, in the
    /// cells' fonts, with a small margin.
    void fitToContents();
    /// From now on the column widens whenever one of its cells gets a text that does not fit (a
    /// new row, a longer name). It never narrows by itself: a width chosen by dragging stays
    /// until a new text needs more.
    void setColumnFollowsContents(int column);
    /// Every column, also those made later, follows its contents as above.
    void setColumnsFollowContents() { m_allFollow = true; }

    /// Set the first time an edit changes a cell's text; never cleared.
    bool isModified() const { return m_modified; }
    void setTabDirection(TabDirection d) { m_tab = d; }
    TabDirection tabDirection() const { return m_tab; }

    /// Called by the owner while it handles an end-edit notice, to refuse what was typed: unless
    /// the editor lost the focus or Escape ended it, the editor opens again on the cell with the
    /// text as typed (after the begin-edit request), and the move of Tab or Ctrl+arrow is not made.
    void keepEditing() { m_keepEditing = true; }

    /// True while a cell editor is open.
    bool isEditing() const;
    /// The open cell editor (a QLineEdit or a QComboBox), or null.
    QWidget* editor() const;
    /// The table widget inside, which holds the keyboard focus (for tests and focus handling).
    QTableView* tableView() const;

signals:
    /// Before an editor opens on a non-fixed cell, also when the cell is read-only. `action` is
    /// kMouseAction or the code of the typed character.
    void beginEditRequest(int gridId, int row, int column, int action);
    /// After an edit wrote its text into the cell, or Delete emptied it. `endKey` is the Qt::Key
    /// that ended the edit (Qt::Key_Return, Key_Escape, Key_Tab, Key_Backtab, an arrow or page
    /// key with Ctrl, Key_Delete) or 0 when the editor lost the focus.
    void endEditNotice(int gridId, int row, int column, const QString& text, int endKey);
    /// After the focus moved to an existing cell.
    void focusNotice(int gridId, int row, int column);
    /// The editor of (row, column) dropped a typed character that its input kind refuses.
    void characterRefused(int gridId, int row, int column, QChar character);

private:
    friend class GridModel;
    friend class GridDelegate;
    friend class GridHeader;
    friend class GridTableView;

    const GridCell* cellAt(int row, int column) const;
    GridCell* cellAt(int row, int column);
    void resizeCells(int rows, int columns);
    void cellChanged(int row, int column);
    /// Sends the begin-edit request and opens the editor when the cell allows it.
    void startEdit(int row, int column, int action, bool selectAll);
    /// Closes the open editor: `key` is what ended it (Escape restores the text).
    void finishEdit(int key, bool ctrl = false);
    /// Closes the open editor without a notice (the grid is reshaped under it).
    void abandonEdit();
    void deleteKey();
    /// The cell the key moves the focus to from (row, column), or the same cell.
    void moveFocusByKey(int key, bool ctrl, bool shift);
    bool tabTarget(int& row, int& column, bool backwards) const;
    void sendFocusNotice();
    void updateHeaderSizes();
    /// The size of a cell's text in its font, margins included.
    QSize contentSize(int row, int column) const;
    /// Widens a column that follows its contents when the cell's new text (it was `before`)
    /// does not fit.
    void textWritten(int row, int column, const QString& before);

    int m_id;
    int m_rows = 0, m_columns = 0;
    int m_fixedRows = 0, m_fixedColumns = 0;
    std::vector<GridCell> m_cells;  ///< row by row
    std::vector<int> m_widths, m_heights;
    std::vector<int> m_followingColumns;
    bool m_allFollow = false;
    bool m_modified = false;
    TabDirection m_tab = TabDirection::AcrossColumns;
    bool m_quietFocus = false;
    bool m_keepEditing = false;

    // The open edit.
    QPointer<QWidget> m_editor;
    int m_editRow = -1, m_editColumn = -1;
    QString m_editOriginal;

    GridModel* m_model = nullptr;
    GridTableView* m_view = nullptr;
    GridDelegate* m_delegate = nullptr;
    GridHeader* m_top = nullptr;
    GridHeader* m_side = nullptr;
};

}  // namespace velda
