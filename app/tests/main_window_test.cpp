// The main window as a user meets it: how a calculation ended, the status bar's panes and tips,
// the window and child sizes, minimised views, Qt's own texts, the file commands' paths, the
// title dialog and the readout's active view.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

#include "app/app_context.h"
#include "app/camera_numbers_dialog.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/open_model_dialog.h"
#include "app/solve_progress_dialog.h"
#include "app/title_dialog.h"
#include "app/velda_application.h"
#include "app_fixture.h"
#include "gui_test_support.h"
#include "views/scene/graph_view.h"

using namespace velda;
using guitest::writeWall;

class MainWindowTest : public QObject, private guitest::AppFixture {
    Q_OBJECT
private slots:
    // Runs once, before the first init(), so the settings are already redirected when the first
    // application starts and reads them.
    void initTestCase()
    {
        guitest::isolateSettings();
        QVERIFY(m_dir.isValid());
    }

    // Qt Test calls this before each test and again for each data row, so no row inherits a
    // window, a hook or an open model from the one before.
    void init() { QVERIFY(startApp({1000, 700})); }

    void cleanup() { stopApp(); }

    void interruptedCalculationShowsNoTemperatures_data()
    {
        QTest::addColumn<bool>("duringSetUp");
        QTest::newRow("set-up") << true;
        QTest::newRow("iteration") << false;
    }
    void interruptedCalculationShowsNoTemperatures()
    {
        QFETCH(bool, duringSetUp);
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("esc.vdt")), 60, 40, 30)));
        ModelStore& s = *m_app->context().store;
        s.settings.mxdt = s.settings.mxod = s.settings.mxnd = 0;  // only Escape ends it
        s.settings.iter = 100000000;
        m_window->hooks().calculationWindow = [duringSetUp](SolveProgressDialog& d) {
            if (duringSetUp) {
                d.requestInterruption();  // Escape before the first poll of the set-up
                return;
            }
            QObject::connect(&d, &SolveProgressDialog::progressShown, &d, [&d] {
                if (!d.shownText(QStringLiteral("iteration")).isEmpty()) d.requestInterruption();
            });
        };
        m_window->action(CmdSolve)->trigger();
        QVERIFY(s.field == nullptr);
        QVERIFY(!s.fieldPresent);
        QCOMPARE(int(m_window->graphView()->displayMode()), int(DisplayMode::Materials));
        QVERIFY(!m_window->action(CmdShowTemperatures)->isEnabled());
        QLabel* pane = m_window->statusPanes().calculationPane();
        QCOMPARE(pane->text(), QStringLiteral("Berekening onderbroken"));
        QVERIFY(pane->isVisible());
        QVERIFY(m_app->sink().recorded.empty());
        // Saved now, the model gets no results file.
        QVERIFY(m_window->fileSave());
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("esc.sol"))));
        QFile::remove(m_dir.filePath(QStringLiteral("esc.vdt")));
    }

    void iterationLimitIsShownAsNotConverged()
    {
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("limit.vdt")), 8, 3, 2)));
        ModelStore& s = *m_app->context().store;
        s.settings.mxdt = s.settings.mxod = s.settings.mxnd = 0;
        s.settings.iter = 2;
        QString shownInWindow;
        bool keptOpen = false;
        m_window->hooks().calculationWindow = [&](SolveProgressDialog& d) {
            QObject::connect(&d, &SolveProgressDialog::calculationEnded, &d, [&] {
                auto* state = d.findChild<QLabel*>(QStringLiteral("calculationState"));
                shownInWindow = state && state->isVisible() ? state->text() : QString();
                // The window waits for the user.
                QTimer::singleShot(50, &d, [&] {
                    keptOpen = d.isVisible();
                    d.closeButton()->click();
                });
            });
        };
        m_window->action(CmdSolve)->trigger();
        QVERIFY(keptOpen);
        QVERIFY2(shownInWindow.contains(QStringLiteral("niet geconvergeerd")), qPrintable(shownInWindow));
        QVERIFY(m_window->statusPanes().calculationPane()->text().contains(QStringLiteral("niet geconvergeerd")));
        // The field is still the result the user asked for.
        QVERIFY(s.fieldPresent);
        QCOMPARE(int(m_window->graphView()->displayMode()), int(DisplayMode::Temperatures));
        // Saved and opened again, the results are still shown as not converged.
        QVERIFY(m_window->fileSave());
        QVERIFY(m_window->openPath(m_dir.filePath(QStringLiteral("limit.vdt"))));
        QVERIFY(s.fieldPresent);
        QVERIFY(m_window->statusPanes().calculationPane()->text().contains(QStringLiteral("niet geconvergeerd")));
        // An edit leaves nothing to say about the calculation.
        m_window->document().setTitle("Anders");
        QVERIFY(m_window->statusPanes().calculationPane()->text().isEmpty());
        QVERIFY(!m_window->statusPanes().calculationPane()->isVisible());

        // A converged calculation closes its window by itself and says nothing.
        s.settings = CalculationSettings{};
        bool ended = false;
        m_window->hooks().calculationWindow = [&ended](SolveProgressDialog& d) {
            guitest::capCalculationWindow(d);
            QObject::connect(&d, &SolveProgressDialog::calculationEnded, &d, [&ended] { ended = true; });
        };
        m_window->action(CmdSolve)->trigger();
        QVERIFY(ended);
        QVERIFY(m_window->statusPanes().calculationPane()->text().isEmpty());
    }

    void viewsLeaveTheStoreToTheCalculation()
    {
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("busy.vdt")), 40, 20, 10)));
        ModelStore& s = *m_app->context().store;
        s.settings.iter = 200;
        s.settings.mxdt = s.settings.mxod = s.settings.mxnd = 0;
        GraphView* g = m_window->graphView();
        bool busy = false, updates = true, drawn = false;
        m_window->hooks().calculationWindow = [&](SolveProgressDialog& d) {
            QObject::connect(&d, &SolveProgressDialog::progressShown, &d, [&] {
                if (busy) return;
                busy = g->storeBusy();
                updates = m_window->mdiArea()->updatesEnabled();
                // A paint now (the window exposed) draws the snapshot without touching the store.
                const QImage picture = g->grabFramebuffer();
                drawn = picture.pixelColor(picture.width() / 2, picture.height() / 2) != QColor(Qt::white);
            });
            QObject::connect(&d, &SolveProgressDialog::calculationEnded, &d, [&d] {
                if (d.closeButton()->isVisible()) d.closeButton()->click();
            });
        };
        m_window->action(CmdSolve)->trigger();
        QVERIFY(busy);
        QVERIFY(!updates);
        QVERIFY(drawn);
        QVERIFY(!g->storeBusy());
        QVERIFY(m_window->mdiArea()->updatesEnabled());
        // The rebuilds asked for meanwhile have run: the view shows the new temperatures.
        QCOMPARE(int(g->displayMode()), int(DisplayMode::Temperatures));
    }

    void statusTipsLeaveThePanesInPlace()
    {
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("tips.vdt")), 6, 3, 2)));
        m_window->hooks().calculationWindow = guitest::capCalculationWindow;
        m_window->action(CmdSolve)->trigger();
        GraphView* g = m_window->graphView();
        QCOMPARE(int(g->displayMode()), int(DisplayMode::Temperatures));
        g->readoutAt(QPoint(g->width() / 2, g->height() / 2));
        const QString reading = m_window->statusPane()->text();
        QVERIFY2(reading.endsWith(QStringLiteral("°C")), qPrintable(reading));

        // The pointer on a menu entry or a toolbar button shows its tip in pane 0 ...
        QAction* solve = m_window->action(CmdSolve);
        solve->showStatusText(m_window->findChild<QToolBar*>());
        QCOMPARE(m_window->statusPane()->text(), QStringLiteral("Oplossen Stelsel"));
        QVERIFY(m_window->statusPane()->isVisible());
        QVERIFY(m_window->statusBar()->currentMessage().isEmpty());
        // ... and leaving it brings the readout back.
        QStatusTipEvent leave{QString()};
        QCoreApplication::sendEvent(m_window, &leave);
        QCOMPARE(m_window->statusPane()->text(), reading);
        // A temporary message cannot hide the panes either.
        m_window->statusBar()->showMessage(QStringLiteral("tijdelijk"));
        QVERIFY(m_window->statusPane()->isVisible());
    }

    // No command brings the commands up to date by hand: each state below reaches them through
    // a signal of the document, the child area or the 3D view. A state whose signal is missing
    // leaves a command in its old state.
    void commandsFollowTheState()
    {
        struct Expected {
            Command command;
            bool enabled;
        };
        auto check = [this](const char* state, std::initializer_list<Expected> expected) {
            for (const Expected& e : expected)
                QVERIFY2(m_window->action(e.command)->isEnabled() == e.enabled,
                         qPrintable(QStringLiteral("%1: %2 should be %3")
                                        .arg(QLatin1String(state), m_window->action(e.command)->text(),
                                             e.enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"))));
        };
        const std::initializer_list<Command> withModel = {
            CmdClose,           CmdSave,       CmdSaveAs,      CmdTitle,       CmdGridPlanes,  CmdReportOptions,
            CmdGraphicalOutput, CmdTextOutput, CmdZoomNumbers, CmdShowColours, CmdShowSection, CmdRotate};
        auto model = [&](const char* state, bool enabled) {
            for (Command c : withModel) check(state, {{c, enabled}});
        };
        model("no model", false);
        check("no model", {{CmdOpenNext, false}, {CmdUndo, false}, {CmdSolve, false}, {CmdAccuracy, false}});

        // A file that cannot be opened is where Open Next goes on from.
        QVERIFY(!m_window->openPath(m_dir.filePath(QStringLiteral("missing.vdt"))));
        model("failed open", false);
        check("failed open", {{CmdOpenNext, true}, {CmdOpenPrevious, true}});

        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("states.vdt")), 6, 3, 2)));
        model("model open", true);
        check("model open", {{CmdUndo, false},
                             {CmdRedo, false},
                             {CmdSolve, true},
                             {CmdAccuracy, true},
                             {CmdShowTemperatures, false},
                             {CmdTemperatureRange, false},
                             {CmdNoCut, false},
                             {CmdZoomOut, false}});

        m_window->hooks().titleDialog = [](QDialog& d) { d.accept(); };  // undo shows the title it brings back
        m_window->document().setTitle("Gewijzigd");
        check("unsaved changes", {{CmdUndo, true}, {CmdRedo, false}});
        m_window->action(CmdUndo)->trigger();
        check("undone", {{CmdUndo, false}, {CmdRedo, true}});
        m_window->action(CmdRedo)->trigger();
        check("redone", {{CmdUndo, true}, {CmdRedo, false}});

        // The calculation clears the history before its window runs.
        bool watched = false;
        m_window->hooks().calculationWindow = [&](SolveProgressDialog& d) {
            check("calculation running", {{CmdUndo, false}, {CmdRedo, false}, {CmdClose, true}});
            watched = true;
            guitest::capCalculationWindow(d);
        };
        m_window->action(CmdSolve)->trigger();
        QVERIFY(watched);
        GraphView* g = m_window->graphView();
        QCOMPARE(int(g->displayMode()), int(DisplayMode::Temperatures));
        check("results present", {{CmdUndo, false}, {CmdShowTemperatures, false}, {CmdTemperatureRange, true}});
        QVERIFY(m_window->action(CmdShowTemperatures)->isChecked());

        // The 3D view's own changes: display mode, outline, navigation, and a zoom window dragged
        // with the mouse, which takes the camera off the centre.
        g->setDisplayMode(DisplayMode::Materials);
        check("materials shown",
              {{CmdShowTemperatures, true}, {CmdTemperatureRange, false}, {CmdShowMaterials, false}});
        g->setOutlineHidden(true);
        QVERIFY(m_window->action(CmdHideOutline)->isChecked());
        g->setNavigation(NavigationMode::ZoomWindow);
        QVERIFY(m_window->action(CmdZoomWindow)->isChecked());
        const QPoint from = g->rect().center() - QPoint(30, 20), to = from + QPoint(60, 40);
        QTest::mousePress(g, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, g->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g, &move);
        QTest::mouseRelease(g, Qt::LeftButton, {}, to);
        check("zoomed in", {{CmdZoomOut, true}, {CmdZoomTotal, true}, {CmdPreviousView, true}, {CmdMove, true}});

        QVERIFY(m_window->document().setCutBox(CutBox{1, m_app->context().store->nx(), 0, 3, 0, 2}));
        check("cut", {{CmdNoCut, true}, {CmdUndo, true}});

        m_window->action(CmdClose)->trigger();
        model("closed", false);
        check("closed", {{CmdUndo, false}, {CmdSolve, false}, {CmdOpenNext, false}, {CmdNoCut, false}});
    }

    void disabledSolveSaysWhy()
    {
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("why.vdt")), 4)));
        QAction* solve = m_window->action(CmdSolve);
        QVERIFY(solve->isEnabled());
        QCOMPARE(solve->statusTip(), QStringLiteral("Oplossen Stelsel"));
        ModelStore& s = *m_app->context().store;
        // Changed as the colours table changes them, which the document then announces.
        for (int c : {1, 2}) s.colours[size_t(c)].type = ColourType::Material;
        m_window->document().afterModelEdit(HistoryColours, 1, 2);
        QVERIFY(!solve->isEnabled());
        QVERIFY2(solve->statusTip().contains(QStringLiteral("geen randvoorwaarde")), qPrintable(solve->statusTip()));
        QCOMPARE(solve->toolTip(), solve->statusTip());
        // In the menu the reason shows in the status bar when the mouse or the keyboard reaches
        // the command, as the status tips of the other commands do.
        QMenu* menu = nullptr;
        for (QObject* o : solve->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o)) menu = m;
        QVERIFY(menu);
        const QString viewText = m_window->statusPane()->text();
        menu->popup(m_window->mapToGlobal(QPoint(250, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseMove(menu, menu->actionGeometry(solve).center());
        QTRY_COMPARE(m_window->statusPane()->text(), solve->statusTip());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(solve).center());
        QCOMPARE(m_window->statusPane()->text(), solve->statusTip());
        menu->hide();
        QTRY_COMPARE(m_window->statusPane()->text(), viewText);
        menu->popup(m_window->mapToGlobal(QPoint(250, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key_Down);
        QTRY_COMPARE(m_window->statusPane()->text(), solve->statusTip());
        menu->hide();
        for (int c : {1, 2}) s.colours[size_t(c)].type = ColourType::Boundary;
        for (int c : {10, 11}) s.colours[size_t(c)].type = ColourType::Boundary;
        m_window->document().afterModelEdit(HistoryColours, 1, 2);
        QVERIFY(solve->statusTip().contains(QStringLiteral("geen materiaal")));
    }

    /// "Zoomgetallen" starts from the camera, aiming at the centre, and sets what is typed; a
    /// view angle of 0 keeps a thousandth of a degree.
    void zoomNumbersSetTheCamera()
    {
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("zoom.vdt")), 4)));
        GraphView* g = m_window->graphView();
        QVERIFY(g);
        const ModelStore& s = *m_app->context().store;
        QStringList shown;
        // The dialog blocks trigger() in its own event loop, so the timer is set first and fires
        // inside that loop, when the dialog is the active modal widget.
        QTimer::singleShot(0, m_window, [&shown] {
            auto* d = qobject_cast<CameraNumbersDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Zoomgetallen"));
            for (int i = 0; i < 6; ++i) shown << d->field(i)->text();
            // As the checks below show, fields 0 to 2 are azimuth, altitude and view angle, and
            // fields 3 and 5 are the X and Z of the target.
            const char* typed[6] = {"45", "20", "0", "10", "5", "1"};
            for (int i = 0; i < 6; ++i) d->field(i)->setText(QString::fromLatin1(typed[i]));
            d->accept();
        });
        m_window->action(CmdZoomNumbers)->trigger();
        QCOMPARE(shown.mid(0, 3), (QStringList{"30", "30", "60"}));
        QCOMPARE(shown[3].toDouble(), double(s.extents.centre[0]));
        QCOMPARE(shown[5].toDouble(), double(s.extents.centre[2]));
        const ViewState& v = g->camera().state;
        QCOMPARE(v.azimuth, 45.0f);
        QCOMPARE(v.altitude, 20.0f);
        QCOMPARE(v.viewAngle, 0.001f);
        QCOMPARE(v.target[0], 10.0f);
        QCOMPARE(v.target[2], 1.0f);
        // Once a target has been typed the camera must stop aiming at the centre, or the typed
        // point would be overridden.
        QVERIFY(!v.aimAtCentre);
    }

    /// Started as the program starts, the window fills the screen's work area even where no
    /// window manager maximises it, and the file's child windows are arranged in that size.
    void startFillsTheScreenAndArrangesTheFileInIt()
    {
        // init() has already shown a window at a fixed size. This test needs the real start, so it
        // replaces that application in the same members, and cleanup() stops the new one.
        stopApp();
        m_app = std::make_unique<VeldaApplication>(guitest::programFolder());
        QVERIFY(m_app->ready());
        // Recording goes on before start(), so that a message raised while the file opens is
        // caught by the last check.
        m_app->sink().setRecording(true);
        m_window = &m_app->window();
        m_app->start({writeWall(m_dir.filePath(QStringLiteral("start.vdt")), 4)});
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTRY_VERIFY(m_window->document().isOpen());
        QVERIFY(m_window->windowState() & Qt::WindowMaximized);
        const QRect work = m_window->screen()->availableGeometry();
        QTRY_COMPARE(m_window->frameGeometry().united(m_window->geometry()).size(), work.size());
        OpenViews open{};
        // childRectangle() arranges the views according to which of them are open, so the expected
        // rectangles are worked out from the frames actually present.
        for (ViewKind k : {ViewKind::Graph, ViewKind::Dimensions, ViewKind::Colours, ViewKind::Results})
            open[size_t(k)] = m_window->frame(k) != nullptr;
        const QSize client = m_window->mdiArea()->viewport()->size();
        // Guards against a layout that is consistent but made for a smaller window: on a work area
        // 1920 wide the client must exceed 1728.
        QVERIFY(client.width() > work.width() * 9 / 10);
        for (ViewKind k : {ViewKind::Graph, ViewKind::Colours, ViewKind::Results})
            QCOMPARE(m_window->frame(k)->geometry(), childRectangle(k, open, client));
        QVERIFY(m_app->sink().recorded.empty());
    }

    void windowKeepsItsStateAndChildrenFollowIt()
    {
        // Opening the first model puts OpenGL into the window: the native window must stay the
        // same, or the window manager's maximised state is lost.
        m_window->showMaximized();
        QTest::qWait(50);
        const WId before = m_window->winId();
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("size.vdt")), 4)));
        QTest::qWait(50);
        QCOMPARE(m_window->winId(), before);
        QVERIFY(m_window->windowState() & Qt::WindowMaximized);
        m_window->showNormal();
        // The tables a model opens with go: the 3D view alone fills the window.
        for (ViewKind k : {ViewKind::Dimensions, ViewKind::Colours, ViewKind::Results})
            if (QMdiSubWindow* t = m_window->frame(k)) t->close();
        // A closed frame goes away through the event loop, so this waits for all three before the
        // layout is judged.
        QTRY_VERIFY(!m_window->frame(ViewKind::Dimensions) && !m_window->frame(ViewKind::Colours) &&
                    !m_window->frame(ViewKind::Results));
        QMdiSubWindow* frame = m_window->frame(ViewKind::Graph);
        QWidget* client = m_window->mdiArea()->viewport();
        auto fills = [&] { return frame->geometry() == QRect(QPoint(0, 0), client->size()); };
        m_window->resize(1100, 760);
        QTRY_VERIFY(fills());
        // The window started 1000 wide, so a frame wider than that proves the resize to 1100 has
        // arrived; fills() alone could also hold at the old size.
        QVERIFY(frame->width() > 1000);
        // Hiding the toolbar and the status bar leaves no strip.
        const int height = frame->height();
        m_window->action(CmdToolbar)->trigger();
        m_window->action(CmdStatusBar)->trigger();
        // Both commands toggle, so the first pair of triggers hides the bars and the second shows
        // them again. The height must grow as well, since fills() would also hold if nothing had
        // been hidden.
        QTRY_VERIFY(frame->height() > height && fills());
        m_window->action(CmdToolbar)->trigger();
        m_window->action(CmdStatusBar)->trigger();
        QTRY_VERIFY(fills());
    }

    void minimisedViewComesBack_data()
    {
        // The command travels as an int, a type Qt Test can store in a column without
        // registration, and is turned back into a Command when triggered.
        QTest::addColumn<int>("command");
        QTest::newRow("Afbeelding") << int(CmdShowGraph);
        QTest::newRow("Trapsgewijs") << int(CmdCascade);
        QTest::newRow("Naast Elkaar") << int(CmdTile);
    }
    void minimisedViewComesBack()
    {
        QFETCH(int, command);
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("min.vdt")), 4)));
        QMdiSubWindow* frame = m_window->frame(ViewKind::Graph);
        frame->showMinimized();
        QVERIFY(frame->isMinimized());
        m_window->action(Command(command))->trigger();
        QVERIFY(!frame->isMinimized());
        QVERIFY(frame->isVisible());
    }

    void qtTextsAreDutch()
    {
        QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuleren"));
        QCOMPARE(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Opslaan"));
        // Either text being translated is enough, because a Qt translation need not contain both.
        QVERIFY(QFileDialog::tr("&Open") != QStringLiteral("&Open") ||
                QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
        // The 3D view's system menu: Dutch, and its Close greyed.
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("nl.vdt")), 2)));
        const QString close = QCoreApplication::translate("QMdiSubWindow", "&Close");
        // The search below goes by the translated text. Were it still the English one, the loop
        // would find the entry and prove nothing about the language.
        QVERIFY(close != QStringLiteral("&Close"));
        bool found = false;
        for (QAction* a : m_window->frame(ViewKind::Graph)->systemMenu()->actions())
            if (a->text() == close) {
                found = true;
                QVERIFY(!a->isEnabled());
            }
        QVERIFY(found);
    }

    void openCancelKeepsThePathAndUpperCaseNamesOpen()
    {
        QTemporaryDir folder;
        const QString a = writeWall(folder.filePath(QStringLiteral("a.vdt")), 2);
        const QString upper = writeWall(folder.filePath(QStringLiteral("B.VDT")), 2);
        const QString bad = folder.filePath(QStringLiteral("c.vdt"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kapot\r\n");
        f.close();
        QVERIFY(!m_window->openPath(bad));
        // Open, then Annuleren: Open Next still goes on from the failed file.
        m_window->hooks().openPath = [](const QString&) { return std::optional<QString>(); };
        m_window->fileOpen();
        QVERIFY(m_window->action(CmdOpenNext)->isEnabled());
        QCOMPARE(m_window->document().path(), bad);

        // A name chosen in the open dialog opens as it is written.
        OpenModelDialog d(m_app->context(), folder.path(), m_window);
        d.selectFile(upper);
        QCOMPARE(d.chosenPath(), upper);
        QVERIFY(m_window->openPath(d.chosenPath()));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - B.vdt"));
        // Open Next from it moves on in the folder.
        m_window->action(CmdOpenNext)->trigger();
        QVERIFY(m_window->document().isOpen());
        QVERIFY(m_window->document().path() != upper);
        Q_UNUSED(a);
    }

    void saveAsAddsTheNewNameToTheRecentFiles()
    {
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("old.vdt")), 2)));
        const QString renamed = m_dir.filePath(QStringLiteral("new.vdt"));
        m_window->hooks().savePath = [renamed](const QString&) { return std::optional<QString>(renamed); };
        QVERIFY(m_window->fileSaveAs());
        QCOMPARE(m_window->recentFiles().entries().first(), renamed);
    }

    void failedSaveSaysSavingFailedAndWhy()
    {
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("save.vdt")), 2)));
        m_window->document().setTitle("Gewijzigd");
        const QString nowhere = m_dir.filePath(QStringLiteral("geen-map/save.vdt"));
        m_window->hooks().savePath = [nowhere](const QString&) { return std::optional<QString>(nowhere); };
        m_app->sink().clearRecorded();
        QVERIFY(!m_window->fileSaveAs());
        QCOMPARE(m_app->sink().recordedIds, std::vector<int>{MsgSaveFileFailed});
        const QString shown = QString::fromStdString(m_app->sink().recorded.front());
        QVERIFY2(shown.startsWith(QStringLiteral("Opslaan bestand ")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("bestaat niet")), qPrintable(shown));
        QVERIFY(!shown.contains(QStringLiteral("Openen")));
        // The changes are kept for another try, under the model's own name.
        QVERIFY(m_window->document().isModified());
        QCOMPARE(m_window->document().path(), m_dir.filePath(QStringLiteral("save.vdt")));
    }

    void titleDialogLeavesAnUneditedTitleAlone_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("lone LF") << QByteArray("Wand\nmet LF");
        QTest::newRow("lone CR") << QByteArray("Wand\rmet CR");
        QTest::newRow("CR LF") << QByteArray("Wand\r\nmet CR LF");
        QTest::newRow("trailing LF") << QByteArray("Wand\n");
    }
    void titleDialogLeavesAnUneditedTitleAlone()
    {
        QFETCH(QByteArray, title);
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("title.vdt")), 2)));
        ModelStore& s = *m_app->context().store;
        s.title = title.toStdString();
        m_window->hooks().titleDialog = [](QDialog& d) { d.accept(); };
        m_window->editTitle();
        QCOMPARE(QByteArray::fromStdString(s.title), title);
        QVERIFY(!s.modified);
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());
    }

    void readoutFollowsTheActiveChildWindow()
    {
        QVERIFY(m_window->openPath(writeWall(m_dir.filePath(QStringLiteral("active.vdt")), 6, 3, 2)));
        m_window->hooks().calculationWindow = guitest::capCalculationWindow;
        m_window->action(CmdSolve)->trigger();
        GraphView* g = m_window->graphView();
        QVERIFY(g->isActiveView);
        QVERIFY(g->isActiveView());
        const QPoint centre(g->width() / 2, g->height() / 2);
        // Another program has the focus: the 3D view is still the window's active child, and reads.
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!m_window->isActiveWindow());
        QVERIFY(g->isActiveView());
        QTest::mouseMove(g, centre);
        QTRY_VERIFY(g->statusText().endsWith(QStringLiteral("°C")));
        QApplication::setActiveWindow(m_window);
        // Another child window active: the 3D view does not read.
        auto* other = m_window->mdiArea()->addSubWindow(new QLabel(QStringLiteral("ander")));
        other->show();
        m_window->mdiArea()->setActiveSubWindow(other);
        QVERIFY(!g->isActiveView());
        QMouseEvent away(QEvent::MouseMove, QPointF(2, 2), g->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(g, &away);
        QVERIFY(g->statusText().endsWith(QStringLiteral("°C")));  // unchanged: it did not read
        delete other;
    }

private:
};

// Supplies main() with a QApplication and runs the private slots. The class is declared in a
// source file, so its generated moc code has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
