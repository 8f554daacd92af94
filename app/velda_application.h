#pragma once
// The start-up of the desktop program in its order: settings key, parameters, colour scale,
// colour table and store, recent files, document templates, main window (which loads the
// patterns and material databases), then the command line.
#include <QStringList>
#include <QTranslator>
#include <memory>

namespace velda {

struct AppContext;
class MainWindow;
class MessageBoxSink;

class VeldaApplication {
public:
    /// Builds everything up to the main window; `programFolder` is the folder of the data files,
    /// empty for the executable's (`dataFolder`).
    explicit VeldaApplication(const QString& programFolder = {});
    ~VeldaApplication();

    /// False when the material data could not be loaded (the message has been shown).
    bool ready() const { return bool(m_window); }
    AppContext& context() { return *m_app; }
    MainWindow& window() { return *m_window; }
    MessageBoxSink& sink() { return *m_sink; }

    /// Shows the main window maximised and, once the event loop runs, opens the file named on
    /// the command line.
    void start(const QStringList& arguments);
    /// Opens the file named on the command line, when there is one.
    void runCommandLine(const QStringList& arguments);

private:
    std::unique_ptr<QTranslator> m_qtTexts;
    std::unique_ptr<MessageBoxSink> m_sink;
    std::unique_ptr<AppContext> m_app;
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace velda
