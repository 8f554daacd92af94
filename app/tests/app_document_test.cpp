// The application as a user drives it: opening, titles, the save question, Open Next and
// Previous, undo and redo of a title change, the child arrangement and the calculation.
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>
#include <stdexcept>

#include "app/app_context.h"
#include "app/child_arrangement.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/solve_progress_dialog.h"
#include "app/title_dialog.h"
#include "app/velda_application.h"
#include "app_fixture.h"
#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/solver/results_file.h"
#include "gui_test_support.h"
#include "views/scene/graph_view.h"

using namespace velda;

using guitest::writeWall;

// Each test function runs against a program of its own: init() starts it, cleanup() destroys it,
// and hooks set on the window go with it. The folder m_dir is shared by the whole run, so files
// written by one function are still there for the next; the functions therefore give their walls
// different names. Hooks stand in for the user in the dialogs: they type, accept, reject or answer
// while the command that opened the dialog is still running.
class AppDocumentTest : public QObject, private guitest::AppFixture {
    Q_OBJECT
private slots:
    // Runs once, before the first init(), so the settings are isolated before any program is
    // started. Qt Test runs none of the test functions when a check fails here.
    void initTestCase()
    {
        guitest::isolateSettings();
        QVERIFY(m_dir.isValid());
    }

    // startApp also sets the default hooks: the save question is answered "discard" and the
    // calculation window is capped in time. A function that needs another answer replaces the hook
    // after this point.
    void init() { QVERIFY(startApp({1000, 700})); }

    void cleanup() { stopApp(); }

    void openingShowsTitlesAndTheThreeDView()
    {
        const QString p = guitest::copyInto(m_dir, QStringLiteral("examples/balcony.vdt"));
        QVERIFY(m_window->openPath(p));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - balcony.vdt"));
        QMdiSubWindow* frame = m_window->frame(ViewKind::Graph);
        QVERIFY(frame);
        QCOMPARE(frame->windowTitle(), QStringLiteral("Afbeelding"));
        QVERIFY(m_window->graphView());
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());
        QVERIFY(!m_window->action(CmdRedo)->isEnabled());
        QVERIFY(m_window->action(CmdSolve)->isEnabled());
        // The model was opened without a calculated field, so there are no temperatures to show
        // yet.
        QVERIFY(!m_window->action(CmdShowTemperatures)->isEnabled());
        // The 3D view cannot be closed by the user: it lives as long as the document.
        frame->close();
        QVERIFY(m_window->frame(ViewKind::Graph));
        // With only the 3D view open it fills the client area.
        QVERIFY(m_window->frame(ViewKind::Colours));
        // frame() gives null for a view that is not open, so each one is tested before it is
        // closed.
        for (ViewKind k : {ViewKind::Dimensions, ViewKind::Colours, ViewKind::Results})
            if (QMdiSubWindow* t = m_window->frame(k)) t->close();
        // QTRY_VERIFY keeps processing events while it waits, so a frame whose removal is only
        // finished by a later event still counts as closed.
        QTRY_VERIFY(!m_window->frame(ViewKind::Dimensions) && !m_window->frame(ViewKind::Colours) &&
                    !m_window->frame(ViewKind::Results));
        // The frame must start at the viewport's origin and have its full size, which is what the
        // arrangement gives a view that is open alone.
        QCOMPARE(frame->geometry(), QRect(QPoint(0, 0), m_window->mdiArea()->viewport()->size()));
        m_window->fileClose();
        QVERIFY(!m_window->frame(ViewKind::Graph));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA"));
        QCOMPARE(m_window->statusPane()->text(), QStringLiteral("Klaar"));
    }

    // Follows one title edit through record, undo, redo and save, checking after each step the
    // stored title or the modified flag, the star in the window title and the state of the two
    // commands.
    void titleChangeIsUndoneAndRedone()
    {
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("wall.vdt")), 4)));
        ModelStore& s = *m_app->context().store;
        // OK without a change records nothing.
        m_window->hooks().titleDialog = [](QDialog& d) { d.accept(); };
        m_window->editTitle();
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());
        QVERIFY(!s.modified);

        // The hook receives a plain QDialog; the cast relies on editTitle, undo and redo passing a
        // TitleDialog to this hook and nothing else.
        m_window->hooks().titleDialog = [](QDialog& d) {
            static_cast<TitleDialog&>(d).editor()->setPlainText(QStringLiteral("Nieuwe titel\nmet één regel meer"));
            d.accept();
        };
        m_window->editTitle();
        // The store keeps the title as single-byte text with CRLF line ends: the editor's \n
        // becomes \r\n and each é becomes the one byte E9. The second hex escape ends before the
        // n, which is no hex digit.
        QCOMPARE(s.title, std::string("Nieuwe titel\r\nmet \xe9\xe9n regel meer"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - wall.vdt *"));
        QVERIFY(m_window->action(CmdUndo)->isEnabled());
        QVERIFY(!m_window->action(CmdRedo)->isEnabled());

        // Undo brings the edit into view: the title dialog opens on the restored title.
        QString shown;
        // Rejecting makes the dialog a mere display, so looking at the title cannot record a new
        // edit and disturb the history. The hook stays set for the redo below, which overwrites
        // shown with the title put back.
        m_window->hooks().titleDialog = [&shown](QDialog& d) {
            shown = static_cast<TitleDialog&>(d).editor()->toPlainText();
            d.reject();
        };
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(shown, QStringLiteral("Wand"));
        QCOMPARE(s.title, std::string("Wand"));
        // Undoing the only edit leads back to the title as it was opened, so the model counts as
        // unmodified again and the star goes.
        QVERIFY(!s.modified);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - wall.vdt"));
        QVERIFY(m_window->action(CmdRedo)->isEnabled());

        m_window->action(CmdRedo)->trigger();
        QVERIFY(s.modified);
        QCOMPARE(shown, QStringLiteral("Nieuwe titel\nmet één regel meer"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - wall.vdt *"));

        // Saving clears the history and the star.
        QVERIFY(m_window->fileSave());
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - wall.vdt"));
    }

    // Checks that closing, opening another file and leaving the program all pass the save
    // question, and that a cancelled question leaves the document open.
    void unsavedChangesAreNotDiscardedUnasked()
    {
        const QString p = writeWall(m_dir.filePath(QStringLiteral("ask.vdt")), 4);
        QVERIFY(m_window->openPath(p));
        m_window->document().setTitle("Gewijzigd");
        int asked = 0;
        // Only the expected file name is answered with Cancel. With any other name the answer
        // would be Discard, the document would close, and the isOpen check below would fail.
        m_window->hooks().saveChanges = [&asked](const QString& name) {
            ++asked;
            return name == QStringLiteral("ask.vdt") ? DocumentUi::SaveChoice::Cancel : DocumentUi::SaveChoice::Discard;
        };
        m_window->fileClose();
        QCOMPARE(asked, 1);
        QVERIFY(m_window->document().isOpen());  // Annuleren cancels the command
        // Opening the path that is already open asks as well, because reading it again would lose
        // the edit.
        QVERIFY(!m_window->openPath(p));
        QVERIFY(m_window->document().isOpen());
        QVERIFY(!m_window->close());  // nor does exit go on
        QVERIFY(m_window->document().isOpen());

        // Ja saves first.
        m_window->hooks().saveChanges = [](const QString&) { return DocumentUi::SaveChoice::Save; };
        m_window->fileClose();
        QVERIFY(!m_window->document().isOpen());
        // A second store reads the file back, so the comparison is with what was written to disk
        // and not with the title still in the program's memory.
        ModelStore reread;
        QVERIFY(readModelFile(reread, ParameterSet{}, p.toStdString(), false));
        QCOMPARE(reread.title, std::string("Gewijzigd"));
    }

    // Covers the loss of calculated temperatures, which is asked about separately from edits:
    // first Cancel on three ways out, then Save, then a field that is already on disk, and last a
    // field together with an edit.
    void aCalculatedFieldIsNotDiscardedUnasked()
    {
        const QString p = writeWall(m_dir.filePath(QStringLiteral("field.vdt")), 6, 3, 2);
        const QString sol = QString::fromStdString(resultsFilePath(p.toStdString()));
        QVERIFY(m_window->openPath(p));
        m_window->action(CmdSolve)->trigger();
        QVERIFY(m_app->context().store->fieldPresent);
        // A calculation does not mark the model as modified, so the questions that follow can only
        // come from the unsaved field.
        QVERIFY(!m_window->document().isModified());
        QStringList asked;
        DocumentUi::SaveChoice answer = DocumentUi::SaveChoice::Cancel;
        // The answer is captured by reference, so assigning to it further down changes what the
        // same hook replies. The hook is passed only a file name; the full wording is fetched from
        // the window while the question is being asked.
        m_window->hooks().saveChanges = [&](const QString&) {
            asked << m_window->lastSaveQuestion();
            return answer;
        };
        const QString question =
            QStringLiteral("De berekende temperaturen van field.vdt zijn nog niet opgeslagen.\nResultaten opslaan?");
        // Exit, Close and opening another file all ask; Annuleren keeps the field.
        QVERIFY(!m_window->close());
        m_window->fileClose();
        QVERIFY(!m_window->openPath(guitest::copyInto(m_dir, QStringLiteral("examples/balcony.vdt"))));
        QCOMPARE(asked, QStringList({question, question, question}));
        QVERIFY(m_window->document().isOpen());
        QVERIFY(m_app->context().store->fieldPresent);
        // None of the cancelled questions may have written results as a side effect.
        QVERIFY(!QFileInfo::exists(sol));
        // Ja saves the model with its results, as Save does; after that nothing is asked.
        answer = DocumentUi::SaveChoice::Save;
        m_window->fileClose();
        QVERIFY(!m_window->document().isOpen());
        QVERIFY(QFileInfo::exists(sol));
        QVERIFY(m_window->openPath(p));
        // This field was read from the results file, so it is already saved; that is why the close
        // below asks nothing.
        QVERIFY(m_app->context().store->fieldPresent);
        asked.clear();
        m_window->fileClose();
        QVERIFY(asked.isEmpty());
        // An edit after the calculation gets the question of edits.
        QVERIFY(m_window->openPath(p));
        m_window->action(CmdSolve)->trigger();
        m_window->document().setTitle("Gewijzigd");
        answer = DocumentUi::SaveChoice::Discard;
        m_window->fileClose();
        // With both an edit and an unsaved field there is one question, and it is the one about
        // edits. The list was emptied before and stayed empty, so it holds just this entry.
        QCOMPARE(asked, QStringList{QStringLiteral("Wijzigingen in field.vdt opslaan?")});
    }

    void openNextAndPreviousGoRoundTheFolder()
    {
        // A folder of its own, because the neighbours depend on what else is in it and m_dir
        // collects the models of other functions.
        QTemporaryDir folder;
        for (const char* n : {"a.vdt", "b.vdt", "c.vdt"}) writeWall(folder.filePath(QString::fromLatin1(n)), 2);
        const QString a = folder.filePath(QStringLiteral("a.vdt")), c = folder.filePath(QStringLiteral("c.vdt"));
        // The listing is a ring: after c, the last, comes a, and before a comes c.
        QCOMPARE(VeldaDocument::neighbourFile(c, true), a);
        QCOMPARE(VeldaDocument::neighbourFile(a, false), c);
        // A name in other capitals than the listing reopens the same file.
        const QString other = folder.filePath(QStringLiteral("B.vdt"));
        QCOMPARE(VeldaDocument::neighbourFile(other, true), other);

        QVERIFY(m_window->openPath(c));
        m_window->action(CmdOpenNext)->trigger();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - a.vdt"));
        m_window->action(CmdOpenPrevious)->trigger();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - c.vdt"));

        // After a failed open, Open Next is still enabled and moves on from the failed file.
        QFile bad(folder.filePath(QStringLiteral("b.vdt")));
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("titl=kapot\r\nnxwi=2\r\n");
        // Closing flushes the text to disk before the program reads the file. Clearing the
        // recorded messages next leaves just those of the failing open in the lists compared
        // below.
        bad.close();
        m_app->sink().clearRecorded();
        QVERIFY(!m_window->openPath(folder.filePath(QStringLiteral("b.vdt"))));
        QVERIFY(!m_window->document().isOpen());
        // The widths of X are missing (line 2), and the file stops before its checksum.
        QCOMPARE(m_app->sink().recordedIds, (std::vector<int>{MsgFileLineError, MsgBadChecksum}));
        // The message takes the file name and the line number, here 2, the line with nxwi=2.
        QCOMPARE(m_app->sink().recorded.front(), formatMessage(MsgFileLineError, {bad.fileName().toStdString(), 2}));
        // A file that is not there: message 292 naming it, as the reader's result says.
        m_app->sink().clearRecorded();
        const QString gone = folder.filePath(QStringLiteral("weg.vdt"));
        QVERIFY(!m_window->openPath(gone));
        QCOMPARE(m_app->sink().recordedIds, std::vector<int>{MsgOpenFileFailed});
        QCOMPARE(m_app->sink().recorded.front(), formatMessage(MsgOpenFileFailed, {gone.toStdString()}));
        // Opening a first tells the two possible starting points apart. After b fails, Open Next
        // must give c; if it still counted from a, it would try b again and the title check would
        // fail.
        QVERIFY(m_window->openPath(folder.filePath(QStringLiteral("a.vdt"))));
        QVERIFY(!m_window->openPath(folder.filePath(QStringLiteral("b.vdt"))));
        QVERIFY(m_window->action(CmdOpenNext)->isEnabled());
        m_window->action(CmdOpenNext)->trigger();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - c.vdt"));
        QCOMPARE(m_window->recentFiles().entries().first(), c);
    }

    void aFileThatCannotBeOpenedIsNamed()
    {
        // A file that is missing, and a folder in its place, are both named in the message.
        QTemporaryDir folder;
        // The folder bears a model's name, so the path exists but cannot be read as a file.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("map.vdt")));
        for (const QString& p :
             {folder.filePath(QStringLiteral("missing.vdt")), folder.filePath(QStringLiteral("map.vdt"))}) {
            m_app->sink().recorded.clear();
            QVERIFY(!m_window->openPath(p));
            QVERIFY(!m_window->document().isOpen());
            QCOMPARE(m_app->sink().recorded,
                     std::vector<std::string>{formatMessage(MsgOpenFileFailed, {p.toStdString()})});
            // The document keeps the path that failed although nothing is open, so a path here
            // does not mean that a model is loaded; isOpen() tells that.
            QCOMPARE(m_window->document().path(), p);
        }
    }

    // childRectangle is tested without a window: its result is checked for a view, the set of open
    // views and a client size of 1000 by 800, chosen so that the fractions give whole numbers.
    void childArrangementFollowsTheFractions()
    {
        const QSize client(1000, 800);
        OpenViews open{};
        open[size_t(ViewKind::Graph)] = true;
        open[size_t(ViewKind::Colours)] = true;
        // With nothing on the right, both views get the full width: the upper one 3/4 of the
        // height, 600 of 800, the lower one the remaining 200.
        QCOMPARE(childRectangle(ViewKind::Graph, open, client), QRect(0, 0, 1000, 600));
        QCOMPARE(childRectangle(ViewKind::Colours, open, client), QRect(0, 600, 1000, 200));
        open[size_t(ViewKind::Dimensions)] = true;
        open[size_t(ViewKind::Results)] = true;
        // Open views on the right take 30 percent of the width, 300 of 1000, and share the height
        // equally, 400 each. The left column narrows to 700 and keeps its 600 and 200 split.
        QCOMPARE(childRectangle(ViewKind::Graph, open, client), QRect(0, 0, 700, 600));
        QCOMPARE(childRectangle(ViewKind::Dimensions, open, client), QRect(700, 0, 300, 400));
        QCOMPARE(childRectangle(ViewKind::Results, open, client), QRect(700, 400, 300, 400));
        QCOMPARE(childRectangle(ViewKind::Colours, open, client), QRect(0, 600, 700, 200));
        OpenViews lowerOnly{};
        lowerOnly[size_t(ViewKind::Clip)] = true;
        // A lower view without an upper one is not held to its quarter but gets the whole area.
        QCOMPARE(childRectangle(ViewKind::Clip, lowerOnly, client), QRect(0, 0, 1000, 800));
    }

    void solveShowsTemperaturesAndResults()
    {
        const QString p = writeWall(m_dir.filePath(QStringLiteral("solve.vdt")), 6, 3, 2);
        QVERIFY(m_window->openPath(p));
        ModelStore& s = *m_app->context().store;
        QString windowTitle;
        // Setting this hook replaces the one from startApp, so the cap on the window's open time
        // has to be applied again here. The title is copied out as text, since the dialog belongs
        // to the command.
        m_window->hooks().calculationWindow = [&windowTitle](SolveProgressDialog& d) {
            guitest::capCalculationWindow(d);
            windowTitle = d.windowTitle();
        };
        m_window->action(CmdSolve)->trigger();
        QCOMPARE(windowTitle, QStringLiteral("VELDA - Berekening [solve.vdt]"));
        QVERIFY(s.fieldPresent);
        QCOMPARE(int(m_window->graphView()->displayMode()), int(DisplayMode::Temperatures));
        QVERIFY(s.summary.heat > 0);
        // A factor of exactly 0 or 1 fails too: both bounds are strict.
        QVERIFY(s.summary.tfac > 0 && s.summary.tfac < 1);
        // A calculation is not an edit, so it leaves nothing to undo.
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());
        QVERIFY(m_window->action(CmdTemperatureRange)->isEnabled());
        // VELDA_SCREENSHOT_DIR=folder keeps a picture of the window for a look by eye.
        if (const QString shots = qEnvironmentVariable("VELDA_SCREENSHOT_DIR"); !shots.isEmpty()) {
            // Waiting runs the event loop, which lets pending repaints reach the window before it
            // is grabbed.
            QTest::qWait(100);
            m_window->grab().save(shots + QStringLiteral("/solved.png"));
        }
        // Saving writes the results file beside the model.
        QVERIFY(m_window->fileSave());
        QVERIFY(QFileInfo::exists(QString::fromStdString(resultsFilePath(p.toStdString()))));
        // Reopened, the stored field is there at once.
        QVERIFY(m_window->openPath(p));
        // The store is the same object throughout, so s now shows what opening the file put there.
        QVERIFY(s.fieldPresent);
        QVERIFY(m_window->action(CmdShowTemperatures)->isEnabled());
    }

    void escapeInterruptsALongCalculation()
    {
        const QString p = writeWall(m_dir.filePath(QStringLiteral("long.vdt")), 60, 40, 30);
        QVERIFY(m_window->openPath(p));
        ModelStore& s = *m_app->context().store;
        s.settings.mxdt = 0;  // never met: only Escape ends the iteration early
        s.settings.mxod = 0;
        s.settings.mxnd = 0;
        s.settings.iter = 100000000;
        bool progressSeen = false;
        m_window->hooks().calculationWindow = [&progressSeen](SolveProgressDialog& d) {
            QObject::connect(&d, &SolveProgressDialog::progressShown, &d, [&d, &progressSeen] {
                // Progress can be shown before there is any iteration text. Waiting for that text
                // makes sure that Escape arrives while the solver is iterating and not during the
                // preparation.
                if (d.shownText(QStringLiteral("iteration")).isEmpty()) return;
                progressSeen = true;
                QTest::keyClick(&d, Qt::Key_Escape);
            });
        };
        QElapsedTimer t;
        t.start();
        m_window->action(CmdSolve)->trigger();
        QVERIFY(progressSeen);
        QVERIFY(t.elapsed() < 60000);
        // An interrupted calculation is no result: no temperatures, and the status bar says why.
        QVERIFY(s.field == nullptr);
        QVERIFY(!s.fieldPresent);
        QCOMPARE(int(m_window->graphView()->displayMode()), int(DisplayMode::Materials));
        QVERIFY(!m_window->action(CmdShowTemperatures)->isEnabled());
        QCOMPARE(m_window->statusPanes().calculationPane()->text(), QStringLiteral("Berekening onderbroken"));
        // The summary figures must be back at zero too, so that no partial heat flow or factor can
        // pass for a result.
        QCOMPARE(s.summary.heat, 0.0f);
        QCOMPARE(s.summary.tfac, 0.0f);
    }

    /// What unwinds the calculation window's job ends the calculation by the driver's own rule:
    /// out of memory is outcome 1 with message 291, for the document to show; an interruption
    /// outside the driver is one as well.
    void aJobOutOfMemoryEndsWithTheMessage()
    {
        const ModelStore& s = *m_app->context().store;
        // Runs a calculation window whose job does nothing but throw, and returns the result the
        // window made of it. The empty return only satisfies the job's declared type, as the throw
        // comes first. No model is open, and the job does not touch the store.
        auto ended = [&](const std::function<void()>& thrower) {
            SolveProgressDialog d(
                s, QStringLiteral("oom.vdt"),
                [&](ProgressReport&, InterruptionPoll&) -> CalculationResult {
                    thrower();
                    return {};
                },
                m_window);
            d.exec();
            return d.result();
        };
        const CalculationResult oom = ended([] { throw std::bad_alloc(); });
        QCOMPARE(int(oom.outcome), int(Outcome::OutOfMemory));
        QCOMPARE(oom.messageId, int(MsgOutOfMemory));
        QCOMPARE(QString::fromStdString(oom.message), QStringLiteral("Onvoldoende geheugen"));
        QVERIFY(!oom.interrupted);
        const CalculationResult stopped = ended([] { throw CalculationInterrupted(); });
        QVERIFY(stopped.interrupted);
        // An interruption is carried by its own flag while the outcome stays Success, so code that
        // uses a result has to look at both.
        QCOMPARE(int(stopped.outcome), int(Outcome::Success));
        // A fault no rule knows ends the calculation, not the program.
        const CalculationResult fault = ended([] { throw std::logic_error("index 7 buiten 0..6"); });
        QCOMPARE(int(fault.outcome), int(Outcome::ProgramFault));
        QCOMPARE(fault.messageId, int(MsgCalculationProgramFault));
        QCOMPARE(QString::fromStdString(fault.message),
                 QStringLiteral("De berekening is afgebroken door een programmafout (index 7 buiten 0..6). Sla het "
                                "model op en meld de fout."));
        QVERIFY(!fault.interrupted);
    }

    void dragModeIsAProgramDefault()
    {
        ParameterSet& params = m_app->context().params;
        QVERIFY(!params.changed);
        // The timer must be set before editDragMode(), which does not return while its dialog is
        // open. The call then runs in the dialog's own event loop, when the dialog is the active
        // modal widget.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Sleepmodus"));
            for (QRadioButton* b : d->findChildren<QRadioButton*>())
                if (!b->isChecked()) {
                    b->setChecked(true);
                    // Checking one button of the group unchecks the other. Without the break the
                    // loop could reach that other button, find it unchecked and switch it back on.
                    break;
                }
            d->accept();
        });
        const int before = params.drag;
        m_window->editDragMode();
        // The mode is 0 or 1, so 1 - before is the other one: 0 becomes 1 and 1 becomes 0.
        QCOMPARE(params.drag, 1 - before);
        QVERIFY(params.changed);
        params.changed = false;  // the test's program folder keeps its file
    }

private:
};

// QTEST_MAIN creates the QApplication that the windows need and then runs the slots. The moc file
// is included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(AppDocumentTest)
#include "app_document_test.moc"
