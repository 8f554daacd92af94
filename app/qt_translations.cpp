#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace velda {

std::unique_ptr<QTranslator> installQtTranslations()
{
    auto translator = std::make_unique<QTranslator>();
    // "qt_nl" gathers the catalogues of the Qt modules (qtbase_nl and the others).
    if (!translator->load(QStringLiteral("qt_nl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

}  // namespace velda
