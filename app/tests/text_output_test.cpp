// The text output window as a user drives it: the report kinds and their rules, the text with
// its fonts and underlining, Save As with the bytes of velda-cli, the decimals, copying, and
// printing and exporting as PDF.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include "app/app_context.h"
#include "app/graphic_output_dialog.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/number_form_dialog.h"
#include "app/output_windows.h"
#include "app/printer_setup.h"
#include "app/text_output_dialog.h"
#include "app/velda_application.h"
#include "app_fixture.h"
#include "core/model/model_store.h"
#include "gui_test_support.h"

using namespace velda;
using T = TextOutputDialog;

namespace {

// Drives the text output window through its menu actions and compares what it shows, saves, prints
// and exports with the reports of the command-line program. init() starts the application anew for
// each test, which opens one of two model copies and hands its steps to withWindow(). That
// function installs a hook, triggers the menu command and runs the steps on the live dialog, while
// trigger() fires an action and waits for the report. Hooks on the output services stand in for
// file, print and parameter dialogs. The helpers here run outside programs and return only their
// standard output.
QByteArray runProgram(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    if (exitCode) *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

QByteArray cli(const QStringList& args, int* exitCode = nullptr)
{
    return runProgram(QStringLiteral(VELDA_CLI), args, exitCode);
}

}  // namespace

// The application, main window and temporary folder (m_app, m_window, m_dir) come from the fixture
// base. Qt Test runs the private slots that take no arguments; the two helpers with parameters are
// passed over, although they stand under the same heading.
class TextOutputTest : public QObject, private guitest::AppFixture {
    Q_OBJECT
private slots:
    // Runs once, before the first init(), so the settings are isolated before any application
    // object reads them. The balcony model is copied with its .sol file under the same base name
    // and so opens with results. The other is copied alone as bare.vdt and gives the tests a model
    // without a solution.
    void initTestCase()
    {
        guitest::isolateSettings();
        QVERIFY(m_dir.isValid());
        m_model = guitest::copyInto(m_dir, QStringLiteral("cli/tests/data/balcony.vdt"));
        guitest::copyInto(m_dir, QStringLiteral("cli/tests/data/balcony.sol"));
        m_unsolved =
            guitest::copyInto(m_dir, QStringLiteral("cli/tests/data/floor_junction.vdt"), QStringLiteral("bare.vdt"));
    }

    // Runs before each test and each data row, so the four rows of textAndFormatsComeFromTheRuns()
    // each get their own application. Settings written to disk outlive it.
    void init() { QVERIFY(startApp({900, 640})); }

    void cleanup() { stopApp(); }

    // Runs the steps inside the hook, while the menu command is still being handled. A failing
    // QVERIFY in the steps leaves only that lambda: the failure is recorded, but control comes
    // back here and the dialog is still closed. Code after a withWindow() call therefore also runs
    // after a failure inside it.
    void withWindow(const std::function<void(T&)>& steps)
    {
        OutputWindows& o = m_window->outputWindows();
        bool ran = false;
        o.hooks().textOutput = [&](T& d) {
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.waitForReport();
            steps(d);
            ran = true;
            d.done(QDialog::Rejected);
        };
        QVERIFY(m_window->action(CmdTextOutput)->isEnabled());
        m_window->action(CmdTextOutput)->trigger();
        // Without this check a command that never reached the hook would pass, since none of the
        // checks in the steps would have run.
        QVERIFY(ran);
        // The hook holds references to this call's locals, so it must not stay installed after the
        // return.
        o.hooks().textOutput = nullptr;
    }

    // A disabled QAction ignores trigger(), so the enabled state is checked first and the action's
    // text names the culprit. The wait afterwards lets the caller read the new report at once.
    static void trigger(T& d, T::Cmd c)
    {
        QAction* a = d.action(c);
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        a->trigger();
        d.waitForReport();
    }

    void menusHaveDistinctAccessKeys()
    {
        QVERIFY(m_window->openPath(m_model));
        withWindow([](T& d) {
            const QMenuBar* bar = d.findChild<QMenuBar*>();
            QVERIFY(bar);
            QCOMPARE(guitest::accessKeyClashes(*bar), QStringList());
            QCOMPARE(d.action(T::Analysis)->text(), QStringLiteral("Reken&analyse"));
        });
    }

    void kindsFollowTheFieldAndAreKept()
    {
        QVERIFY(m_window->openPath(m_unsolved));
        withWindow([](T& d) {
            QVERIFY(d.action(T::Input)->isChecked());
            // The input data is the only report this model offers, and its action is checked yet
            // disabled. Code that selects a kind must therefore look at isEnabled() before it
            // calls trigger().
            QVERIFY(!d.action(T::Input)->isEnabled());
            for (T::Cmd c : {T::Results, T::Analysis, T::Nodes}) QVERIFY(!d.action(c)->isEnabled());
            QVERIFY(d.editor()->toPlainText().contains(QStringLiteral("VELDA - Invoergegevens")));
        });
        QVERIFY(m_window->openPath(m_model));
        withWindow([](T& d) {
            QVERIFY(d.action(T::Analysis)->isEnabled());
            trigger(d, T::Analysis);
            QVERIFY(d.action(T::Analysis)->isChecked());
            QVERIFY(d.action(T::Input)->isEnabled());
        });
        // Reopening shows the analysis again; without a field it falls back to the input data.
        withWindow([](T& d) {
            QVERIFY(d.action(T::Analysis)->isChecked());
            QVERIFY(d.editor()->toPlainText().contains(QStringLiteral("VELDA - Rekenanalyse")));
        });
        QVERIFY(m_window->openPath(m_unsolved));
        withWindow([](T& d) { QVERIFY(d.action(T::Input)->isChecked()); });
    }

    // The kind travels as int, which QFETCH can read without registering the enum as a metatype.
    // The name is the value for the program's --kind option. An empty third column means that the
    // row has no underlining to check.
    void textAndFormatsComeFromTheRuns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("underlined");
        QTest::newRow("input") << int(T::Input) << QStringLiteral("input") << QStringLiteral("[W/mK]");
        QTest::newRow("results") << int(T::Results) << QStringLiteral("results") << QString();
        QTest::newRow("analysis") << int(T::Analysis) << QStringLiteral("analysis") << QStringLiteral("[°C]");
        QTest::newRow("nodes") << int(T::Nodes) << QStringLiteral("nodes") << QStringLiteral("[°C]");
    }

    void textAndFormatsComeFromTheRuns()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, underlined);
        QVERIFY(m_window->openPath(m_model));
        const QString expected = QString::fromUtf8(
            cli({QStringLiteral("report"), m_model, QStringLiteral("--kind"), name, QStringLiteral("--text")}));
        withWindow([&](T& d) {
            // The report already on show can have a disabled action, which trigger() would count
            // as a failure. Skipping it hides nothing, because the comparison of the whole text
            // below fails if another kind is showing.
            if (d.action(T::Cmd(kind))->isEnabled()) trigger(d, T::Cmd(kind));
            // The last line feed starts an empty last paragraph.
            QCOMPARE(d.editor()->toPlainText(), expected);
            // Blocks are numbered from 0, so the title is the second paragraph and block 3 the
            // fourth.
            QTextDocument* doc = d.editor()->document();
            const QTextBlock title = doc->findBlockByNumber(1);
            QVERIFY(title.text().startsWith(QStringLiteral("VELDA - ")));
            QCOMPARE(title.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
            QVERIFY(title.begin().fragment().charFormat().font().fixedPitch());
            QCOMPARE(title.begin().fragment().charFormat().font().pointSizeF(), 10.0);
            QVERIFY(!doc->findBlockByNumber(3).begin().fragment().charFormat().fontUnderline());
            if (!underlined.isEmpty()) {
                const QTextCursor at = doc->find(underlined);
                QVERIFY(!at.isNull());
                QTextCursor c(doc);
                // QTextCursor::charFormat() gives the format of the character before the cursor.
                // Placed at the end of the match, it reads the closing bracket: for "[°C]", found
                // at position p, the cursor goes to p + 4 and the "]" is tested.
                c.setPosition(at.selectionEnd());
                QVERIFY(c.charFormat().fontUnderline());
            }
            // The composed text arrived in portions and the caret is at the start.
            QVERIFY(d.portionsShown() >= 1);
            QCOMPARE(d.editor()->textCursor().position(), 0);
        });
    }

    // The savePath hook answers in place of the file dialog and keeps the name proposed to the
    // user: the model's path without its suffix. The first result is copied aside before the
    // second save writes to the same target, so two separate outputs are compared. The
    // command-line run leaves out --text here, because the file must match the formatted report
    // and not the plain text.
    void saveAsWritesTheBytesOfVeldaCli()
    {
        QVERIFY(m_window->openPath(m_model));
        auto& services = m_window->outputWindows().services();
        QString proposed;
        const QString target = m_dir.filePath(QStringLiteral("analyse.doc"));
        services.hooks.savePath = [&](const QString& p) {
            proposed = p;
            return std::optional<QString>(target);
        };
        withWindow([&](T& d) {
            trigger(d, T::Analysis);
            trigger(d, T::SaveAs);
            QFile::copy(target, target + QStringLiteral(".first"));
            trigger(d, T::SaveAs);
        });
        services.hooks.savePath = nullptr;
        QCOMPARE(proposed, m_dir.filePath(QStringLiteral("balcony")));
        QFile saved(target), first(target + QStringLiteral(".first"));
        QVERIFY(saved.open(QIODevice::ReadOnly) && first.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QCOMPARE(bytes, first.readAll());  // saving twice gives the same file
        QCOMPARE(bytes, cli({QStringLiteral("report"), m_model, QStringLiteral("--kind"), QStringLiteral("analysis")}));
        // A folder that does not exist: reported, nothing written.
        services.hooks.savePath = [&](const QString&) {
            return std::optional<QString>(m_dir.filePath(QStringLiteral("no/such/folder/r.doc")));
        };
        // Cleared so that the count of one below covers only the message from the failed save.
        m_app->sink().clearRecorded();
        withWindow([](T& d) { trigger(d, T::SaveAs); });
        services.hooks.savePath = nullptr;
        QCOMPARE(m_app->sink().recorded.size(), size_t(1));
    }

    void decimalsRebuildTheAnalysisAndNodes()
    {
        QVERIFY(m_window->openPath(m_model));
        auto& services = m_window->outputWindows().services();
        withWindow([&](T& d) {
            trigger(d, T::Nodes);
            services.hooks.dialog = [](QDialog& dlg) {
                auto& f = static_cast<NumberFormDialog&>(dlg);
                f.field(0)->setText(QStringLiteral("10"));  // out of range: refused
                // Queued before accept(), because a modal message about the refused value would
                // block that call. The timer then fires in the message's own event loop and
                // dismisses it with Return; with no modal widget active it does nothing.
                QTimer::singleShot(0, [] {
                    if (QWidget* w = QApplication::activeModalWidget()) QTest::keyClick(w, Qt::Key_Return);
                });
                f.accept();
                QVERIFY(dlg.result() != QDialog::Accepted);
                f.field(0)->setText(QStringLiteral("5"));
                f.findChild<QPushButton*>(QStringLiteral("defaults"))->click();
            };
            trigger(d, T::Decimals);
            services.hooks.dialog = nullptr;
            const QByteArray expected =
                cli({QStringLiteral("report"), m_model, QStringLiteral("--kind"), QStringLiteral("nodes"),
                     QStringLiteral("--text"), QStringLiteral("--dect"), QStringLiteral("5")});
            QCOMPARE(d.editor()->toPlainText(), QString::fromUtf8(expected));
        });
        // The number entered has to reach the program's parameters as well as the report in the
        // window, and to mark them as changed.
        QCOMPARE(m_app->context().params.dect, 5);
        QVERIFY(m_app->context().params.changed);
    }

    void copyNeedsASelection()
    {
        QVERIFY(m_window->openPath(m_model));
        withWindow([](T& d) {
            QVERIFY(!d.action(T::Copy)->isEnabled());
            d.editor()->selectAll();
            QVERIFY(d.action(T::Copy)->isEnabled());
            // Emptied first, so that text left from earlier cannot satisfy the check after Copy.
            QApplication::clipboard()->clear();
            trigger(d, T::Copy);
            QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("KLEUREN")));
            // Escape closes the window.
            QTest::keyClick(d.editor(), Qt::Key_Escape);
            QVERIFY(!d.isVisible());
        });
    }

    void printingToPdfHasTheHeaderAndTheLines()
    {
        QVERIFY(m_window->openPath(m_model));
        auto& services = m_window->outputWindows().services();
        const QString printed = m_dir.filePath(QStringLiteral("printed.pdf"));
        const QString exported = m_dir.filePath(QStringLiteral("exported.pdf"));
        // Stands in for the print dialog: the printer is switched to PDF output into a known file,
        // so no real printer is needed, and true lets the printing go on.
        services.hooks.print = [&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(printed);
            return true;
        };
        services.hooks.savePath = [&](const QString&) { return std::optional<QString>(exported); };
        withWindow([](T& d) {
            trigger(d, T::Print);
            trigger(d, T::ExportPdf);
        });
        services.hooks.print = nullptr;
        services.hooks.savePath = nullptr;
        QVERIFY(m_app->sink().recorded.empty());
        for (const QString& pdf : {printed, exported}) {
            const QString text = QString::fromUtf8(
                runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
            QVERIFY2(text.contains(QStringLiteral("VELDA - Invoergegevens")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("p.1 of ")));
            QVERIFY(text.contains(QStringLiteral("Gewapend beton")));
            QVERIFY(text.contains(QString::number(QDate::currentDate().year())));
        }
        // No temporary files are left beside them.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".*.pdf.*")}, QDir::Hidden | QDir::Files), QStringList());
    }

    void printerSetupIsTheOneEveryPrintAndExportUses()
    {
        QVERIFY(m_window->openPath(m_model));
        // "Printerinstelling...": A5, landscape.
        m_window->hooks().pageSetup = [](QDialog& d) {
            QPrinter* p = static_cast<QPageSetupDialog&>(d).printer();
            d.reject();  // the dialog's own fields stay out of it; the test sets the printer
            p->setPageSize(QPageSize(QPageSize::A5));
            p->setPageOrientation(QPageLayout::Landscape);
            // setResult() only stores the code, without the work accept() would do, so the result
            // reads as accepted while the printer keeps the A5 landscape set above.
            d.setResult(QDialog::Accepted);
        };
        m_window->action(CmdPrinterSetup)->trigger();
        m_window->hooks().pageSetup = nullptr;
        auto& services = m_window->outputWindows().services();
        const QString printed = m_dir.filePath(QStringLiteral("setup-printed.pdf"));
        const QString exported = m_dir.filePath(QStringLiteral("setup-exported.pdf"));
        // Both start from values other than the expected ones, so a print hook that is never
        // called fails the comparisons.
        QPageSize::PageSizeId seen = QPageSize::A4;
        QPageLayout::Orientation seenOrientation = QPageLayout::Portrait;
        services.hooks.print = [&](QPrinter& p) {
            seen = p.pageLayout().pageSize().id();
            seenOrientation = p.pageLayout().orientation();
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(printed);
            return true;
        };
        services.hooks.savePath = [&](const QString&) { return std::optional<QString>(exported); };
        withWindow([](T& d) {
            trigger(d, T::Print);
            trigger(d, T::ExportPdf);
        });
        services.hooks.print = nullptr;
        services.hooks.savePath = nullptr;
        QCOMPARE(int(seen), int(QPageSize::A5));
        QCOMPARE(int(seenOrientation), int(QPageLayout::Landscape));
        for (const QString& pdf : {printed, exported}) {
            const QString info = QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {pdf}));
            QVERIFY2(info.contains(QStringLiteral("(A5)")), qPrintable(info));
        }
        // The print to a file is no part of the set-up; the set-up is kept for the next run.
        QVERIFY(services.printerSetup.printer().outputFileName().isEmpty());
        // A newly built object does not share the running application's printer, so A5 landscape
        // can only reach it through what was stored.
        PrinterSetup next;
        QCOMPARE(int(next.pageLayout().pageSize().id()), int(QPageSize::A5));
        QCOMPARE(int(next.pageLayout().orientation()), int(QPageLayout::Landscape));
        // Back to A4 portrait for the other tests of this run.
        services.printerSetup.printer().setPageSize(QPageSize(QPageSize::A4));
        services.printerSetup.printer().setPageOrientation(QPageLayout::Portrait);
        // The isolated settings are shared by the whole run, so without saving, the application
        // started by the next init() would begin with A5 landscape.
        services.printerSetup.save();
    }

private:
    QString m_model, m_unsolved;
};

// Creates a full QApplication, which the widgets, clipboard and modal dialogs in these tests need.
QTEST_MAIN(TextOutputTest)
#include "text_output_test.moc"
