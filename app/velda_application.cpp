#include "app/velda_application.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/qt_translations.h"
#include "core/model/program_folder.h"

namespace velda {

VeldaApplication::VeldaApplication(const QString& programFolder)
    : m_qtTexts(installQtTranslations()), m_sink(std::make_unique<MessageBoxSink>())
{
    QCoreApplication::setOrganizationName(QStringLiteral("VELDA"));
    QCoreApplication::setApplicationName(QStringLiteral("VELDA"));
    const std::string folder = programFolder.isEmpty() ? velda::programFolder() : programFolder.toStdString();
    m_app = createAppContext(folder, *m_sink);
    const std::string problem = loadMaterialData(*m_app);
    if (!problem.empty()) {
        m_sink->show(problem);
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
