#pragma once
// The base of the table views: a grid control filling the view, created and filled at the
// view's first showing, the 3D view told which table has the focus, the current cell kept in
// view on resizing, and the after-change steps of an edit of colours or widths.
//
// A table derives from TableView, sets its grid identifier, focus kind and Tab direction in
// its constructor and implements:
//   setUpGrid()     column count, fixed counts and row count of the grid;
//   fill()          writes every cell (also called to refill, e.g. after undo);
//   onBeginEdit / onEndEdit / onFocusCell   the grid's three notices.
// It may override initialFocus() and focusRange() (the plane range the 3D view highlights).
#include <QPoint>
#include <QWidget>

#include "core/model/messages.h"
#include "graphics/view_state.h"
#include "views/grid/grid_ctrl.h"
#include "views/scene_model/scene_mesh.h"

namespace velda {

class TableHost;

class TableView : public QWidget {
    Q_OBJECT
public:
    TableView(TableHost& host, int gridId, TableFocus focus, QWidget* parent = nullptr);

    GridCtrl& grid() const { return *m_grid; }
    TableHost& host() const { return m_host; }
    TableFocus tableFocus() const { return m_focus; }

    /// Creates the grid's shape, fills it, fits it to its contents and sets the initial focus
    /// cell; done at the first showing, or earlier when called.
    void ensureCreated();
    /// Fills the whole table again, keeping the current cell where it still exists.
    void refill();
    /// Makes (row, column) the current cell and scrolls it into view.
    void selectCell(int row, int column);

    /// The after-change steps of the table's own edit of widths or colour values: the store
    /// follows the core's rule of every edit (`markModelChanged`: modified, results and the
    /// solver's arrays gone, coordinates, extents and flanking elements recomputed), then the
    /// host records an undo state of `undoKind` with two numbers and refreshes every view,
    /// the 3D view turning a temperature display back to the materials. An edit made by a core
    /// function, which ends with that rule itself, calls the host's `afterModelEdit` instead.
    void afterChange(int undoKind, int a, int b);

    /// Why the last input was refused (a typed character, a value its column does not take), for
    /// the status bar; empty once an edit ends well or the current cell moves.
    QString refusal() const { return m_refusal; }

signals:
    /// The current cell moved or an edit changed the model: status texts and commands follow.
    void stateChanged();

protected:
    virtual void setUpGrid() = 0;
    virtual void fill() = 0;
    virtual QPoint initialFocus() const { return {1, 1}; }  ///< x: row, y: column
    virtual PlaneRange focusRange() const { return {}; }
    virtual void onBeginEdit(int row, int column, int action)
    {
        Q_UNUSED(row)
        Q_UNUSED(column)
        Q_UNUSED(action)
    }
    virtual void onEndEdit(int row, int column, const QString& text, int key)
    {
        Q_UNUSED(row)
        Q_UNUSED(column)
        Q_UNUSED(text)
        Q_UNUSED(key)
    }
    virtual void onFocusCell(int row, int column)
    {
        Q_UNUSED(row)
        Q_UNUSED(column)
    }
    /// Called from onEndEdit: the typed value is refused with `why`, nothing was stored, and the
    /// editor opens again with the typed text for correction.
    void refuseEdit(const Message& why);
    /// Whether a resize scrolls the current cell into view (the cut-object table only resizes).
    virtual bool scrollOnResize() const { return true; }
    /// Tells the 3D view that this table has the focus, rebuilds its lists and repaints it.
    virtual void tellGraphView();

    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    TableHost& m_host;
    GridCtrl* m_grid;
    TableFocus m_focus;
    bool m_created = false;
    QString m_refusal;
};

}  // namespace velda
