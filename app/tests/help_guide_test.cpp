// Help > Handleiding (F1): the guide beside the data folder is opened in the desktop's browser;
// without it the program says where it looked.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/velda_application.h"
#include "gui_test_support.h"

using namespace velda;

/// Takes the URLs that the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Accumulates across test functions, since one catcher serves them all; a test clears it
    // before it triggers the command.
    QList<QUrl> opened;
public slots:
    // Qt calls this by its name through the meta-object system, so it must stay a slot that takes
    // one QUrl.
    void open(const QUrl& url) { opened << url; }
};

// The test functions share one folder and Qt Test runs them in declaration order: the
// missing-guide test must stay ahead of the one that writes the page, which is not removed
// afterwards.
class HelpGuideTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        guitest::isolateSettings();
        QVERIFY(m_dir.isValid());
        // A build tree of its own: the data files in bin, the databases beside it.
        const QDir from(guitest::programFolder());
        // QFile::copy creates no folders, so both targets must exist before the loops below.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Materials")));
        for (const QString& name :
             from.entryList({QStringLiteral("*.prm"), QStringLiteral("*.rgb"), QStringLiteral("*.pat")}))
            QVERIFY(QFile::copy(from.filePath(name), m_dir.filePath(QStringLiteral("bin/") + name)));
        const QDir materials(from.filePath(QStringLiteral("../Materials")));
        for (const QString& name : materials.entryList({QStringLiteral("*.mlb")}))
            QVERIFY(QFile::copy(materials.filePath(name), m_dir.filePath(QStringLiteral("Materials/") + name)));
        // From here on a file URL opened through QDesktopServices reaches the catcher and starts
        // no browser.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_catcher, "open");
    }
    // The handler points at a member of this object, so it is withdrawn before that member is
    // destroyed.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void menuAndKey()
    {
        VeldaApplication app(m_dir.filePath(QStringLiteral("bin")));
        QVERIFY(app.ready());
        QAction* guide = app.window().action(CmdHelpGuide);
        QCOMPARE(guide->text(), QStringLiteral("&Handleiding\tF1"));
        QCOMPARE(guide->shortcut(), QKeySequence(Qt::Key_F1));
        const QMenu* help = nullptr;
        // Found by its title; help stays null when no menu has that text, which the next check
        // catches.
        for (QAction* a : app.window().menuBar()->actions())
            if (a->text() == QStringLiteral("&Help")) help = a->menu();
        QVERIFY(help);
        QVERIFY(help->actions().contains(guide));
    }

    void missingGuideSaysWhereItLooked()
    {
        VeldaApplication app(m_dir.filePath(QStringLiteral("bin")));
        QVERIFY(app.ready());
        app.sink().setRecording(true);
        m_catcher.opened.clear();
        app.window().action(CmdHelpGuide)->trigger();
        QVERIFY(m_catcher.opened.isEmpty());
        QCOMPARE(app.sink().recordedIds, std::vector<int>{MsgGuideNotFound});
        // The message must end in the cleaned path: with the program in <dir>/bin, that is
        // <dir>/handleiding/index.html, without a "bin/.." in it.
        QVERIFY(QString::fromStdString(app.sink().recorded.at(0))
                    .endsWith(QDir::cleanPath(m_dir.filePath(QStringLiteral("handleiding/index.html")))));
    }

    void guideOpensInTheBrowser()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("handleiding")));
        const QString page = m_dir.filePath(QStringLiteral("handleiding/index.html"));
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body>Handleiding</body></html>");
        f.close();
        VeldaApplication app(m_dir.filePath(QStringLiteral("bin")));
        QVERIFY(app.ready());
        app.sink().setRecording(true);
        m_catcher.opened.clear();
        app.window().show();
        app.window().activateWindow();
        // Qt delivers a shortcut only in the active window, so F1 sent earlier could go
        // unanswered.
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        QTest::keyClick(&app.window(), Qt::Key_F1);
        // Comparing whole lists also proves that one key press opens the page once.
        QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl::fromLocalFile(QDir::cleanPath(page))});
        QVERIFY(app.sink().recorded.empty());
    }

private:
    QTemporaryDir m_dir;
    UrlCatcher m_catcher;
};

QTEST_MAIN(HelpGuideTest)
#include "help_guide_test.moc"
