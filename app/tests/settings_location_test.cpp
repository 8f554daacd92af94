// The program's settings beside Kerno.prm in the user's configuration folder "velda", and those
// of the earlier folder "VELDA" taken over once.
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include "app/recent_files.h"
#include "app/settings_location.h"
#include "core/model/parameter_file.h"
#include "gui_test_support.h"

using namespace velda;

class SettingsLocationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        guitest::isolateSettings();
        // The real locations under the temporary home, as the program finds them.
        QStandardPaths::setTestModeEnabled(false);
    }

    void theOldFolderIsTakenOverOnceBesideKernoPrm()
    {
        const QString a = QStringLiteral("/home/gebruiker/a.vdt"), b = QStringLiteral("/home/gebruiker/b.vdt");
        QString oldFile;
        {
            QSettings old(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VELDA"),
                          QStringLiteral("VELDA"));
            old.setValue(QStringLiteral("Recent File List/File1"), a);
            old.setValue(QStringLiteral("Recent File List/File2"), b);
            old.setValue(QStringLiteral("Printer/Copies"), 2);
            old.sync();
            QCOMPARE(old.status(), QSettings::NoError);
            oldFile = old.fileName();
        }
        useSettingsFolder();
        const QString file = QSettings().fileName();
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("VELDA.conf"));
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(QString::fromStdString(userParameterPath())).absolutePath());
        QVERIFY(QFileInfo::exists(file));
        RecentFiles recent;
        recent.load();
        QCOMPARE(recent.entries(), (QStringList{a, b}));
        QCOMPARE(QSettings().value(QStringLiteral("Printer/Copies")).toInt(), 2);

        // Emptied in the new place, the list stays empty at the next start; the old file is as it was.
        recent.remove(a);
        recent.remove(b);
        useSettingsFolder();
        RecentFiles again;
        again.load();
        QVERIFY(again.entries().isEmpty());
        QSettings old(oldFile, QSettings::NativeFormat);
        QCOMPARE(old.value(QStringLiteral("Recent File List/File1")).toString(), a);
    }
};

QTEST_GUILESS_MAIN(SettingsLocationTest)
#include "settings_location_test.moc"
