#pragma once
// The main window's two output commands, "Grafische Uitvoer" and "Tekstuitvoer": they open the
// graphical and the text output window modally and keep the windows' choices for the run of the
// program.
#include <QObject>
#include <functional>

#include "app/graphic_output_dialog.h"
#include "app/text_output_dialog.h"

class QMainWindow;

namespace velda {

class GraphView;

class OutputWindows : public QObject {
    Q_OBJECT
public:
    OutputWindows(AppContext& app, VeldaDocument& document, QMainWindow& mainWindow);
    ~OutputWindows() override;

    /// Opens the graphical output window on the 3D view's camera and runs it until it closes.
    void openGraphicalOutput(GraphView& graph, bool withToolbar);

    /// Opens the text output window on the current report and runs it until it closes.
    void openTextOutput(bool withToolbar);

    GraphicOutputChoices& graphicChoices() { return m_graphic; }
    TextOutputChoices& textChoices() { return m_text; }
    OutputWindowServices& services() { return m_services; }
    OutputWindowHooks& hooks() { return m_services.hooks; }

private:
    AppContext& m_app;
    QMainWindow& m_main;
    OutputWindowServices m_services;
    GraphicOutputChoices m_graphic;
    TextOutputChoices m_text;
    QString m_documentPath;  ///< the document path the remembered folder last followed
};

}  // namespace velda
