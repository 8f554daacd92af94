#pragma once
// The section editor's commands: "Tekenen" opens it beside the 3D view; its selection is followed
// by the blocks table, and undo and redo of a drawing edit bring the editor back to it.
#include <QObject>

#include "core/model/undo_history.h"

namespace velda {

struct AppContext;
class MainWindow;
class SectionView;

class SectionCommands : public QObject {
    Q_OBJECT
public:
    SectionCommands(MainWindow& window, AppContext& app);

    /// The open section editor, or null.
    SectionView* view() const;
    /// Connects a newly made view when it is the section editor.
    void viewCreated(QWidget* view);
    /// Enables the commands.
    void update();
    /// After undo or redo of a drawing edit: opens the editor at its plane and selects the block.
    void bringIntoView(const HistoryEdit& edit);

private:
    MainWindow& m_window;
    AppContext& m_app;
};

}  // namespace velda
