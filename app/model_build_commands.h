#pragma once
// The commands that build a model in the program: "Nieuw" (a new untitled model of one cell per
// axis) and "Rastervlakken..." (insert, delete, divide, refine grid planes), each edit one undo
// state.
#include <QObject>
#include <functional>
#include <optional>

#include "app/grid_planes_dialog.h"
#include "core/model/new_model.h"
#include "core/model/undo_history.h"

namespace velda {

struct AppContext;
class MainWindow;

class ModelBuildCommands : public QObject {
    Q_OBJECT
public:
    ModelBuildCommands(MainWindow& window, AppContext& app);

    /// The dialogs; tests replace them to answer.
    std::function<std::optional<NewModelSize>()> askNewModel;
    std::function<std::optional<PlaneEdit>()> askPlaneEdit;

    /// "Nieuw": asks to save a modified model, closes it and makes the new one.
    bool newModel();
    /// "Rastervlakken...": one grid-plane edit of the open model.
    bool editPlanes();
    /// Enables the commands.
    void update();
    /// After undo or redo of a blocks-table edit: opens the table and selects the edited cell.
    void bringIntoView(const HistoryEdit& edit);

private:
    MainWindow& m_window;
    AppContext& m_app;
};

}  // namespace velda
