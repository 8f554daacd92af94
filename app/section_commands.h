#pragma once
// The section editor's commands: "Tekenen" opens it beside the 3D view; its selection and the
// blocks table's current row follow each other, it draws the current element of the
// flanking-elements table, and undo and redo of a drawing edit bring the editor back to it.
// Beside it the grid commands that finish a drawn detail: "Raster verfijnen..." grades the
// cells, "Ongebruikte vlakken verwijderen" removes the planes nothing holds; each one undo
// state. "DXF onderlegger..." shows a DXF drawing of the section under the editor's drawing.
#include <QObject>
#include <functional>
#include <optional>

#include <QString>

#include "core/drawing/dxf_underlay.h"
#include "core/model/grid_grading.h"

#include "core/model/undo_history.h"

namespace velda {

struct AppContext;
class MainWindow;
class BlocksTableView;
class FlankingTableView;
class SectionView;

class SectionCommands : public QObject {
    Q_OBJECT
public:
    SectionCommands(MainWindow& window, AppContext& app);

    /// The open section editor, or null.
    SectionView* view() const;
    /// Connects a newly made view when it is the section editor, the blocks table or the
    /// flanking-elements table; the one made later takes the other's selection.
    void viewCreated(QWidget* view);
    /// Enables the commands.
    void update();
    /// Asks the grading in model units; tests replace it to answer.
    std::function<std::optional<GridGrading>()> askGrading;

    /// Ask the DXF file and its unit; tests replace them to answer.
    std::function<std::optional<QString>()> askDxfPath;
    std::function<std::optional<DxfUnit>()> askDxfUnit;

    /// "DXF onderlegger...": opens the editor and shows the drawing read, or says why it cannot
    /// be read and changes nothing.
    bool loadDxfUnderlay();
    /// "Raster verfijnen...": grades the grid along the axes with more than one cell and those the
    /// open section editor draws.
    bool gradeGrid();
    /// "Ongebruikte vlakken verwijderen".
    bool removeUnusedPlanes();
    /// After undo or redo of a drawing edit: opens the editor at its plane and selects the block.
    void bringIntoView(const HistoryEdit& edit);

private:
    BlocksTableView* blocksTable() const;
    FlankingTableView* flankingTable() const;
    /// The editor's selection shown in the blocks table, and the table's row in the editor.
    void tableFollows(int block);
    void editorFollows(int block);

    MainWindow& m_window;
    AppContext& m_app;
    GridGrading m_lastGrading;
    QString m_dxfFolder;
    bool m_following = false;  ///< one view is following the other: its notice goes nowhere
};

}  // namespace velda
