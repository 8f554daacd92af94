// velda: the desktop program. `velda MODEL.vdt` opens the model.
#include <QApplication>
#include <QIcon>
#include <QSurfaceFormat>

#include "app/velda_application.h"
#include "views/scene/gl_context_check.h"

int main(int argc, char** argv)
{
    // Set before the QApplication is constructed, so that OpenGL contexts, a shared one included,
    // start from this format.
    QSurfaceFormat::setDefaultFormat(velda::sceneSurfaceFormat());
    QApplication qt(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velda.svg")));
    QApplication::setDesktopFileName(QStringLiteral("velda"));
    velda::VeldaApplication app;
    if (!app.ready()) return 1;
    // The first argument is the program's own name, so it is left out.
    app.start(QApplication::arguments().mid(1));
    return QApplication::exec();
}
