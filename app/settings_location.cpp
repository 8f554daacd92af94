#include "app/settings_location.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>

namespace velda {

void useSettingsFolder()
{
    // Lower case as the executable, the package and the folder of Kerno.prm; the file keeps the
    // program's name.
    QCoreApplication::setOrganizationName(QStringLiteral("velda"));
    QCoreApplication::setApplicationName(QStringLiteral("VELDA"));
    QSettings current;
    if (!current.allKeys().isEmpty()) return;  // also where the file system ignores case
    const QSettings old(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VELDA"),
                        QStringLiteral("VELDA"));
    if (old.fileName() == current.fileName()) return;
    const QStringList keys = old.allKeys();
    if (keys.isEmpty()) return;
    for (const QString& key : keys) current.setValue(key, old.value(key));
    // Marks the file as having taken them over: emptied later, it does not take them again.
    current.setValue(QStringLiteral("Settings/TakenOverFrom"), old.fileName());
    current.sync();
}

}  // namespace velda
