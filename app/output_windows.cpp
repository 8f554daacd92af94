/*
 * Opens the graphical and text output dialogs on an open document and holds what must outlast
 * them: the choices, the services and the last folder. Each dialog is a local object working on
 * these members, so the next one starts from what the previous one left there. A hook, when set,
 * receives the dialog in place of exec().
 */
#include "app/output_windows.h"

#include <QFileInfo>
#include <QMainWindow>

#include "app/app_context.h"
#include "app/velda_document.h"
#include "core/model/messages.h"
#include "views/scene/graph_view.h"

namespace velda {

OutputWindows::OutputWindows(AppContext& app, VeldaDocument& document, QMainWindow& mainWindow)
    : QObject(&mainWindow), m_app(app), m_main(mainWindow), m_services{app, document, {}, {}, {}}
{
    // The save dialogs start in the folder of the model last opened or saved under a new name.
    auto follow = [this, &document] {
        // An untitled document has no folder to offer, and a signal for an unchanged path must not
        // reset the remembered folder.
        if (document.path().isEmpty() || document.path() == m_documentPath) return;
        m_documentPath = document.path();
        m_services.lastFolder = QFileInfo(m_documentPath).absolutePath();
    };
    connect(&document, &VeldaDocument::opened, this, follow);
    connect(&document, &VeldaDocument::titlesChanged, this, follow);
}

OutputWindows::~OutputWindows() = default;

void OutputWindows::openGraphicalOutput(GraphView& graph, bool withToolbar)
{
    if (!m_services.document.isOpen()) return;
    if (m_services.lastFolder.isEmpty()) m_services.lastFolder = QFileInfo(m_services.document.path()).absolutePath();
    int outcome;
    {
        GraphicOutputDialog d(m_services, graph, m_graphic, withToolbar, &m_main);
        if (m_services.hooks.graphicalOutput) {
            m_services.hooks.graphicalOutput(d);
        } else {
            // Only the normal route draws the first picture here; a hook gets the dialog undrawn.
            d.redraw();
            d.exec();
        }
        // The worker is stopped and joined first, so no pass is still drawing while the dialog
        // finishes closing.
        d.pictureView()->stop();
        d.finishClosing();
        // Copied out because the dialog is destroyed at the end of this block, before the message
        // about the bitmap appears.
        outcome = d.outcome();
    }
    if (outcome == 6) m_app.sink->showMessage(MsgBitmapTooLarge);
}

void OutputWindows::openTextOutput(bool withToolbar)
{
    if (!m_services.document.isOpen()) return;
    if (m_services.lastFolder.isEmpty()) m_services.lastFolder = QFileInfo(m_services.document.path()).absolutePath();
    TextOutputDialog d(m_services, m_text, withToolbar, &m_main);
    d.build();
    if (m_services.hooks.textOutput)
        m_services.hooks.textOutput(d);
    else
        d.exec();
}

}  // namespace velda
