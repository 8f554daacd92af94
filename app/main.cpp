// velda: the desktop program. `velda MODEL.vdt` opens the model.
#include <QApplication>
#include <QSurfaceFormat>
#include <QTimer>

#include "app/main_window.h"
#include "app/velda_application.h"
#include "views/scene/gl_context_check.h"

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(velda::sceneSurfaceFormat());
    QApplication qt(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velda.svg")));
    QApplication::setDesktopFileName(QStringLiteral("velda"));
    velda::VeldaApplication app;
    if (!app.ready()) return 1;
    app.window().showMaximized();
    // The file opens once the event loop runs and the window has its maximised size, so that the
    // child windows are arranged in that size.
    QTimer::singleShot(0, &app.window(), [&app] { app.runCommandLine(QApplication::arguments().mid(1)); });
    return QApplication::exec();
}
