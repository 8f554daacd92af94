/*
 * Carries out the commands that create a model and edit its grid planes, from the triggered action
 * through a replaceable dialog function to the document. The dialog functions answer with an
 * optional, and an empty one ends the command before the model is touched. A successful plane edit
 * is then reported to the document with its axis and plane.
 */
#include "app/model_build_commands.h"

#include <QAction>
#include <QMdiSubWindow>
#include <algorithm>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/new_model_dialog.h"
#include "core/model/model_store.h"
#include "core/model/undo_history.h"
#include "views/tables/blocks_table_view.h"

namespace velda {

ModelBuildCommands::ModelBuildCommands(MainWindow& window, AppContext& app)
    : QObject(&window), m_window(window), m_app(app)
{
    // The grid unit is read at each call, so the dialog starts from the value current at that
    // moment.
    askNewModel = [this] { return NewModelDialog::ask(m_app.params.grun, *m_app.sink, &m_window); };
    askPlaneEdit = [this] { return GridPlanesDialog::ask(*m_app.store, &m_window); };
    connect(window.action(CmdNew), &QAction::triggered, this, [this] { newModel(); });
    connect(window.action(CmdGridPlanes), &QAction::triggered, this, [this] { editPlanes(); });
}

bool ModelBuildCommands::newModel()
{
    VeldaDocument& doc = m_window.document();
    if (!doc.confirmDiscard()) return false;
    const std::optional<NewModelSize> size = askNewModel();
    if (!size) return false;
    // Closing waits until a size has been given, so cancelling the dialog leaves the present model
    // open.
    doc.closeModel();
    return doc.newModel(*size);
}

bool ModelBuildCommands::editPlanes()
{
    VeldaDocument& doc = m_window.document();
    if (!doc.isOpen()) return false;
    const std::optional<PlaneEdit> edit = askPlaneEdit();
    if (!edit) return false;
    if (!applyPlaneEdit(*m_app.store, *edit, *m_app.sink)) return false;
    doc.afterModelEdit(HistoryGrid, edit->axis, edit->plane);
    return true;
}

void ModelBuildCommands::update() { m_window.action(CmdGridPlanes)->setEnabled(m_window.document().isOpen()); }

}  // namespace velda

namespace velda {

void ModelBuildCommands::bringIntoView(const HistoryEdit& edit)
{
    if (edit.kind != HistoryBlocks) return;
    QMdiSubWindow* frame = m_window.showView(ViewKind::Blocks);
    if (auto* v = frame ? qobject_cast<BlocksTableView*>(frame->widget()) : nullptr) {
        // The table can have fewer rows than the recorded edit refers to, so the row is limited to
        // the last one: row 9 in a table of 5 rows selects row 4. Column 0 becomes 1, and a table
        // of one row gets no selection.
        const int rows = v->grid().rowCount();
        if (rows > 1) v->selectCell(std::min(edit.row, rows - 1), std::max(edit.column, 1));
    }
}

}  // namespace velda
