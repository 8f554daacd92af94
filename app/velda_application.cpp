#include "app/velda_application.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/qt_translations.h"
#include "app/settings_location.h"
#include "core/model/program_folder.h"

namespace velda {

VeldaApplication::VeldaApplication(const QString& programFolder)
    : m_qtTexts(installQtTranslations()), m_sink(std::make_unique<MessageBoxSink>())
{
    useSettingsFolder();
    const std::string folder =
        programFolder.isEmpty() ? dataFolder(velda::programFolder()) : programFolder.toStdString();
    m_app = createAppContext(folder, *m_sink);
    if (const FileResult loaded = loadMaterialData(*m_app); !loaded.ok()) {
        m_sink->showResult(loaded);
        return;
    }
    m_window = std::make_unique<MainWindow>(*m_app);
    m_sink->setParent(m_window.get());
}

VeldaApplication::~VeldaApplication()
{
    m_window.reset();
    if (m_app) m_app->history.clearHistory();
}

void VeldaApplication::start(const QStringList& arguments)
{
    if (!m_window) return;
    // The window takes the screen's work area before it asks to be maximised. The window manager
    // maximises it when it gets to it, or never when there is none: either way the window has
    // its size from the start, and the file's child windows are arranged in that size whether
    // they open before or after the maximisation.
    if (const QScreen* screen = m_window->screen()) m_window->setGeometry(screen->availableGeometry());
    m_window->showMaximized();
    QTimer::singleShot(0, m_window.get(), [this, arguments] { runCommandLine(arguments); });
}

void VeldaApplication::runCommandLine(const QStringList& arguments)
{
    if (!m_window) return;
    for (const QString& a : arguments) {
        if (a.startsWith(u'-')) continue;
        m_window->openPath(a);
        break;
    }
}

}  // namespace velda
