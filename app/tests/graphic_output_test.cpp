// The graphical output window as a user drives it: the same pixels as velda-cli, the commands'
// enable and tick rules, zooming and panning by mouse and keys, Escape, the choices kept between
// openings, the ranges reaching the 3D view, saving bitmaps and printing to PDF.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/app_context.h"
#include "app/camera_numbers_dialog.h"
#include "app/graphic_output_dialog.h"
#include "app/line_styles_dialog.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/number_form_dialog.h"
#include "app/output_windows.h"
#include "app/temperature_range_dialog.h"
#include "app/velda_application.h"
#include "app_fixture.h"
#include "core/model/model_store.h"
#include "graphics/pattern_source.h"
#include "gui_test_support.h"
#include "views/scene/graph_view.h"
#include "views/tables/cut_object_table_view.h"

using namespace velda;
using G = GraphicOutputDialog;

namespace {

/// Patterns that hold the drawing pass at its first pattern fill until released, so that a test
/// can press Escape while a picture is being drawn.
class HeldPatterns final : public PatternSource {
public:
    // Atomic because the drawing pass sets it while the test thread polls it, and mutable because
    // brush() is const.
    mutable std::atomic<bool> entered{false};
    // Set once by the test and not reset, so after the release later brush() calls return without
    // waiting and further pictures draw normally.
    std::atomic<bool> released{false};
    bool brush(int, PatternBrush& out) const override
    {
        // Announced before the wait, so a test that sees the flag knows the pass is inside a fill
        // and cannot finish until released is set.
        entered = true;
        while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The pattern number is ignored: whatever fill is asked for gets a default brush and
        // counts as found.
        out = PatternBrush{};
        return true;
    }
};

/// Runs velda-cli with `args`; its exit code.
int runCli(const QStringList& args, QString* err = nullptr)
{
    // VELDA_CLI is a macro that has to expand to a string literal, the path of the program to run.
    QProcess p;
    p.start(QStringLiteral(VELDA_CLI), args);
    // A program that does not start, or runs longer than two minutes, gives -1 and leaves err
    // untouched. Callers compare with 0, so neither can pass for success.
    if (!p.waitForFinished(120000)) return -1;
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

/// Number of pixels that differ, and the first of them.
int differingPixels(const QImage& a, const QImage& b, QPoint* first)
{
    // Pictures of different size give -1 rather than a count, and first stays as it was. An image
    // file that could not be loaded has size 0x0 and ends here too, so 0 does mean equal pictures.
    if (a.size() != b.size()) return -1;
    // Both are brought to one format without alpha, so that pixel() compares colours and not the
    // way each image happens to be stored.
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    int n = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i)
            if (x.pixel(i, j) != y.pixel(i, j)) {
                // The postfix increment makes the test true for the first hit alone. The scan goes
                // row by row, so this is the leftmost difference in the topmost differing row.
                if (n++ == 0 && first) *first = QPoint(i, j);
            }
    return n;
}

}  // namespace

namespace {

// Returns what the tool wrote to standard output. A tool that cannot be started gives an empty
// array, on which the callers' page-size match or image count fails.
QByteArray runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

}  // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around it and around each
// row of a _data slot. Every test thus gets a freshly started application, while the files in
// m_dir are shared by the whole run. AppFixture supplies m_app, m_window and m_dir.
class GraphicOutputTest : public QObject, private guitest::AppFixture {
    Q_OBJECT
private slots:
    // Runs once, before the first init(). The settings are isolated before any application is
    // started.
    void initTestCase()
    {
        guitest::isolateSettings();
        QVERIFY(m_dir.isValid());
        // Each results file is copied beside its model under the same base name, which is how the
        // model gets its field when opened. writeUnsolved() relies on the reverse: a model under
        // another name has none.
        m_model = guitest::copyInto(m_dir, QStringLiteral("cli/tests/data/balcony.vdt"));
        guitest::copyInto(m_dir, QStringLiteral("cli/tests/data/balcony.sol"));
        m_flat = guitest::copyInto(m_dir, QStringLiteral("cli/tests/data/floor_junction.vdt"));
        guitest::copyInto(m_dir, QStringLiteral("cli/tests/data/floor_junction.sol"));
    }

    void init() { QVERIFY(startApp({900, 640})); }

    void cleanup() { stopApp(); }

    /// Opens the window, runs `steps` in it, closes it.
    void withWindow(const std::function<void(G&)>& steps)
    {
        // The hook takes the place of running the window modally. The command creates the dialog
        // and hands it over, so the steps run inside trigger() below and the dialog must not be
        // used after that.
        OutputWindows& o = m_window->outputWindows();
        // A failing QVERIFY inside the lambda returns from the lambda alone. This flag tells the
        // outer function whether the window was really opened and the steps were reached.
        bool ran = false;
        o.hooks().graphicalOutput = [&](G& d) {
            d.show();
            // The view has its final size only once the window is exposed. The redraw after it
            // makes sure the picture under test was drawn at that size.
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.redraw();
            d.pictureView()->waitForPicture();
            // A check that fails inside steps returns from steps, not from here, so the window is
            // still stopped and closed properly and the failure stays recorded.
            steps(d);
            ran = true;
            // Drawing goes on in the background, so it is ended before the dialog closes.
            d.pictureView()->stop();
            d.done(QDialog::Rejected);
        };
        // Triggering a disabled QAction does nothing, so this check tells a disabled command apart
        // from a hook that was not called.
        QVERIFY(m_window->action(CmdGraphicalOutput)->isEnabled());
        m_window->action(CmdGraphicalOutput)->trigger();
        QVERIFY(ran);
        // The hook refers to local variables of this call and must not outlive it.
        o.hooks().graphicalOutput = nullptr;
    }

    // Runs a command as the menu would and returns when the picture it caused is finished, so that
    // the next step sees settled state. A disabled command fails the test here, but the calling
    // steps go on.
    static void trigger(G& d, G::Cmd c)
    {
        QAction* a = d.action(c);
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        a->trigger();
        d.pictureView()->waitForPicture();
    }

    // The commands are toggled in the window in the listed order, and the options must ask
    // velda-cli for the same picture. A new row has to keep the two in step.
    void pictureEqualsVeldaCli_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("projection");
        QTest::addColumn<QList<int>>("commands");
        QTest::addColumn<QStringList>("cliOptions");
        QTest::newRow("perspective, materials") << QStringLiteral("balcony") << 0 << QList<int>{} << QStringList{};
        QTest::newRow("section Xmin, temperatures and isotherms")
            << QStringLiteral("balcony") << 1 << QList<int>{G::FillTemperatures, G::Isotherms}
            << QStringList{QStringLiteral("--fill"), QStringLiteral("temperatures"), QStringLiteral("--isotherms")};
        // Legend is a toggle that starts switched on, so triggering it once hides the legend and
        // corresponds to --no-legend.
        QTest::newRow("flat section, heat-flow lines, raster, no legend")
            << QStringLiteral("floor_junction") << 5 << QList<int>{G::FluxLines, G::RasterLines, G::Legend}
            << QStringList{QStringLiteral("--flux-lines"), QStringLiteral("--raster"), QStringLiteral("--no-legend")};
    }

    // Draws the picture in the window first, then has velda-cli draw the same model at exactly the
    // size the window used, and requires every pixel to agree.
    void pictureEqualsVeldaCli()
    {
        QFETCH(QString, model);
        QFETCH(int, projection);
        QFETCH(QList<int>, commands);
        QFETCH(QStringList, cliOptions);
        const QString path = m_dir.filePath(model + QStringLiteral(".vdt"));
        QVERIFY(m_window->openPath(path));
        QImage shown;
        withWindow([&](G& d) {
            // Projection 0 is the one the window opens in, and the action of the current
            // projection is disabled, so trigger() would fail on it. The others are reached by
            // counting on from Proj0: projection 5 gives Proj5.
            if (projection != 0) trigger(d, G::Cmd(G::Proj0 + projection));
            for (int c : commands) trigger(d, G::Cmd(c));
            QVERIFY(d.pictureView()->pictureComplete());
            // Copied out because the dialog is closed by the time withWindow() returns.
            shown = d.pictureView()->picture();
        });
        // Stops here when the steps ended early, before a null picture's size is passed on to
        // velda-cli.
        QVERIFY(!shown.isNull());
        const QString out = m_dir.filePath(QStringLiteral("cli.png"));
        // The size comes from the picture just shown: one of 640 by 480 pixels gives "--size
        // 640x480". The font size is passed too, since the text in the picture has to match to the
        // pixel.
        QStringList args{QStringLiteral("picture"),      path,
                         QStringLiteral("-o"),           out,
                         QStringLiteral("--projection"), QString::number(projection),
                         QStringLiteral("--size"),       QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height()),
                         QStringLiteral("--font-size"),  QStringLiteral("8")};
        args += cliOptions;
        QString err;
        QCOMPARE(runCli(args, &err), 0);
        QPoint first;
        // Also catches a picture that is missing or has another size: n is then -1, and the
        // message reports -1 pixels at 0,0.
        const int n = differingPixels(shown, QImage(out), &first);
        QVERIFY2(n == 0,
                 qPrintable(QStringLiteral("%1 pixels differ, first at %2,%3").arg(n).arg(first.x()).arg(first.y())));
    }

    // Follows one window through perspective, section and back. The fill chosen in one projection
    // may not exist in the next, and each switch must land on a fill that does.
    void commandsFollowProjectionAndField()
    {
        QVERIFY(m_window->openPath(m_model));
        withWindow([](G& d) {
            // The perspective of a three-dimensional model.
            QVERIFY(d.action(G::Proj0)->isChecked());
            // The current projection is shown as checked and cannot be chosen again;
            // pictureEqualsVeldaCli() has to allow for this.
            QVERIFY(!d.action(G::Proj0)->isEnabled());
            QVERIFY(d.action(G::Rotate)->isEnabled());
            QVERIFY(!d.action(G::FillPatterns)->isEnabled());
            QVERIFY(d.action(G::FillFluxes)->isEnabled());
            // The text depends on the model: a three-dimensional one speaks of isoflux lines, a
            // flat one of heat flow, as numbersDialogsAndFlatModelRanges() checks. The ampersand
            // marks the x as the shortcut key.
            QCOMPARE(d.action(G::FluxLines)->text(), QStringLiteral("Isoflu&x-lijnen"));
            QVERIFY(!d.action(G::ZoomOut)->isEnabled());  // aimed at the centre
            // Chosen so that the switch to a section has a fill to take away.
            trigger(d, G::FillBoundaries);
            // A section switches the boundary fill off; fluxes are not offered there.
            trigger(d, G::Proj3);
            QVERIFY(d.action(G::FillNone)->isChecked());
            QVERIFY(!d.action(G::FillFluxes)->isEnabled());
            QVERIFY(!d.action(G::FluxLines)->isEnabled());
            QVERIFY(!d.action(G::FillBoundaries)->isEnabled());
            QVERIFY(!d.action(G::Rotate)->isEnabled());
            // A section starts in Zoom Window showing its total window. There is nothing to zoom
            // back to and no earlier window, hence the two disabled commands below.
            QVERIFY(d.action(G::ZoomWindow)->isChecked());
            QVERIFY(!d.action(G::ZoomTotal)->isEnabled());
            QVERIFY(!d.action(G::PreviousView)->isEnabled());
            // Patterns are the mirror case of boundaries: offered in a section, disabled in the
            // perspective.
            trigger(d, G::FillPatterns);
            QVERIFY(d.action(G::FillPatterns)->isChecked());
            // Back in the perspective patterns become materials.
            trigger(d, G::Proj0);
            QVERIFY(d.action(G::FillMaterials)->isChecked());
        });
    }

    void zoomPanPreviousAndArrows()
    {
        QVERIFY(m_window->openPath(m_model));
        withWindow([](G& d) {
            trigger(d, G::Proj1);
            // A copy, since the section's windows change with the steps below.
            const ViewWindow total = d.section().total;
            PictureView* v = d.pictureView();
            const QRect r = v->viewRect();
            // A dragged rectangle becomes the window.
            QTest::mousePress(v, Qt::LeftButton, {}, r.center() - QPoint(40, 30));
            QTest::mouseMove(v, r.center() + QPoint(40, 30));
            QTest::mouseRelease(v, Qt::LeftButton, {}, r.center() + QPoint(40, 30));
            v->waitForPicture();
            const ViewWindow zoomed = d.section().current;
            // In a view 600 pixels wide, 80 pixels are about 0.13 of the width. The limit of one
            // half leaves room for fitting the rectangle to the shape of the view.
            QVERIFY(zoomed.umax - zoomed.umin < 0.5f * (total.umax - total.umin));
            QCOMPARE(d.section().previous, total);
            QVERIFY(d.action(G::ZoomTotal)->isEnabled());
            // "Vorig Zicht" twice comes back.
            trigger(d, G::PreviousView);
            QCOMPARE(d.section().current, total);
            trigger(d, G::PreviousView);
            QCOMPARE(d.section().current, zoomed);
            // Zoom out, then a click at the centre in Zoom In, restores the window.
            trigger(d, G::ZoomOut);
            trigger(d, G::ZoomIn);
            QVERIFY(d.action(G::ZoomIn)->isChecked());
            // The click has to be at the centre: the point clicked becomes the middle of the new
            // window, and any other point would shift it away from the old one.
            QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(r.width() / 2, r.height() / 2));
            v->waitForPicture();
            // Scaling out and in again rounds in float, so the bounds are compared with a
            // tolerance. One bound in each direction is enough to show both place and scale.
            QVERIFY(std::abs(d.section().current.umin - zoomed.umin) < 1e-3f);
            QVERIFY(std::abs(d.section().current.vmax - zoomed.vmax) < 1e-3f);
            // Arrows do nothing in Zoom In, and move the window in Verschuiven.
            const ViewWindow before = d.section().current;
            // The key goes to the dialog and not to the picture view, so this also covers the
            // dialog's own key handling.
            QTest::keyClick(&d, Qt::Key_Left);
            QCOMPARE(d.section().current, before);
            trigger(d, G::Move);
            QTest::keyClick(&d, Qt::Key_Left);
            v->waitForPicture();
            // The Left key raises umin: the window moves towards larger u. A move also records the
            // old window as the previous one.
            QVERIFY(d.section().current.umin > before.umin);
            QCOMPARE(d.section().previous, before);
            trigger(d, G::ZoomTotal);
            QCOMPARE(d.section().current, total);
        });
    }

    void numbersDialogsAndFlatModelRanges()
    {
        QVERIFY(m_window->openPath(m_flat));
        // A reference to the live model, so the checks after the window has closed see what the
        // forms stored.
        ModelStore& s = *m_app->context().store;
        auto& services = m_window->outputWindows().services();
        withWindow([&](G& d) {
            QCOMPARE(d.action(G::FluxRange)->text(), QStringLiteral("&Warmtestroomincrementen..."));
            QCOMPARE(d.action(G::Numbers)->text(), QStringLiteral("&Getallen..."));
            // In a flat model the heat-flow lines are offered in the sections too.
            trigger(d, G::Proj5);
            QVERIFY(d.action(G::FluxLines)->isEnabled());
            QVERIFY(d.action(G::FillFluxes)->isEnabled());
            // The section's numbers are the window as typed; the previous window stays.
            const ViewWindow before = d.section().previous;
            int fields = 0;
            // This hook stands in for running a form: it receives the form, fills it in and must
            // close it itself. The cast is unchecked, so the hook may be in place only for
            // commands that open a NumberFormDialog.
            services.hooks.dialog = [&](QDialog& dlg) {
                auto& f = static_cast<NumberFormDialog&>(dlg);
                fields = int(dlg.findChildren<QLineEdit*>().size());
                // The fields are umin, umax, vmin and vmax, in the order of ViewWindow's members.
                f.field(0)->setText(QStringLiteral("-100"));
                f.field(1)->setText(QStringLiteral("300"));
                f.field(2)->setText(QStringLiteral("-250"));
                f.field(3)->setText(QStringLiteral("50"));
                f.accept();
            };
            trigger(d, G::Numbers);
            QCOMPARE(fields, 4);
            // Exactly the typed numbers, 400 by 300 units, with no fitting to the shape of the
            // view.
            QCOMPARE(d.section().current, (ViewWindow{-100, 300, -250, 50}));
            QCOMPARE(d.section().previous, before);
            // The heat-flow increments: two fields, qin1 and qin2.
            services.hooks.dialog = [&](QDialog& dlg) {
                auto& f = static_cast<NumberFormDialog&>(dlg);
                fields = int(dlg.findChildren<QLineEdit*>().size());
                f.field(0)->setText(QStringLiteral("0.5"));
                f.field(1)->setText(QStringLiteral("2.5"));
                f.accept();
            };
            trigger(d, G::FluxRange);
            QCOMPARE(fields, 2);
            // In the 3D picture (projection 0): the camera's numbers, in the 3D view's form.
            trigger(d, G::Proj0);
            services.hooks.dialog = [&](QDialog& dlg) {
                // The checked cast proves which form opened: in the perspective the same Numbers
                // command must bring up the camera's form, not the one with the four window
                // bounds.
                auto* f = qobject_cast<CameraNumbersDialog*>(&dlg);
                QVERIFY(f);
                f->field(0)->setText(QStringLiteral("75"));
                // Field 2 is the view angle. Zero is typed on purpose, because a camera cannot
                // work with it: the form accepts it and the camera ends up with 0.001.
                f->field(2)->setText(QStringLiteral("0"));
                f->accept();
            };
            trigger(d, G::Numbers);
            // Cleared because the hooks capture local variables by reference.
            services.hooks.dialog = nullptr;
            // The output window has no camera of its own for the perspective. It works on the one
            // of the main window's 3D view, so the change is visible there while the window is
            // still open.
            QCOMPARE(m_window->graphView()->camera().state.azimuth, 75.0f);
            QCOMPARE(m_window->graphView()->camera().state.viewAngle, 0.001f);
        });
        QCOMPARE(s.ranges.qin1, 0.5f);
        QCOMPARE(s.ranges.qin2, 2.5f);
    }

    void perspectiveNavigationActsOnTheThreeDView()
    {
        QVERIFY(m_window->openPath(m_model));
        GraphView* g = m_window->graphView();
        // Copied before the window opens, because the arrow key below changes this same camera.
        const float azimuth = g->camera().state.azimuth;
        withWindow([&](G& d) {
            // Previous View becomes available only after the camera has moved once.
            QVERIFY(!d.action(G::PreviousView)->isEnabled());
            QTest::keyClick(&d, Qt::Key_Right);
            d.pictureView()->waitForPicture();
            QVERIFY(g->camera().state.azimuth != azimuth);
            QVERIFY(d.action(G::PreviousView)->isEnabled());
            // Chosen last, so that it is the mode in force when withWindow() closes the dialog.
            trigger(d, G::ZoomWindow);
        });
        // Closing in the perspective hands the navigation to the 3D view.
        QCOMPARE(g->navigation(), NavigationMode::ZoomWindow);
    }

    void numberDialogsStartAtTheirFirstFieldAndTabThroughTheFields()
    {
        QVERIFY(m_window->openPath(m_model));
        withWindow([&](G& d) {
            OutputWindowServices& services = m_window->outputWindows().services();
            // Filled by the hook for each form and read after trigger() has returned.
            QStringList order;
            services.hooks.dialog = [&](QDialog& dlg) {
                auto& f = static_cast<NumberFormDialog&>(dlg);
                // With the hook in place nobody else shows the form, and the focus can be examined
                // only once it is on screen.
                dlg.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dlg));
                // The first field has the focus with its whole text selected: typing replaces it.
                QCOMPARE(dlg.focusWidget(), static_cast<QWidget*>(f.field(0)));
                QCOMPARE(f.field(0)->selectedText(), f.field(0)->text());
                QTest::keyClicks(f.field(0), QStringLiteral("-3"));
                QCOMPARE(f.field(0)->text(), QStringLiteral("-3"));
                // Tab: the fields in order, then the buttons, then round to the first field.
                order.clear();
                const int fields = int(dlg.findChildren<QLineEdit*>().size());
                const int buttons = int(dlg.findChildren<QPushButton*>().size());
                // One Tab for each field and button goes round exactly once. With four fields and
                // three buttons that is seven steps: "1", "2", "3", three button texts and "0".
                for (int i = 0; i < fields + buttons; ++i) {
                    QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
                    QWidget* w = dlg.focusWidget();
                    if (auto* b = qobject_cast<QPushButton*>(w))
                        order << b->text();
                    else
                        order << QString::number(dlg.findChildren<QLineEdit*>().indexOf(w));
                }
                // Rejected, so the "-3" typed above does not reach the model or the camera.
                dlg.reject();
            };
            trigger(d, G::TemperatureRange);
            // The buttons as they stand from left to right; the style decides their places.
            QCOMPARE(order.mid(0, 3), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
            // Makes sure there are three entries to look at; with fewer, the loop below could pass
            // without checking anything.
            QCOMPARE(order.mid(3, 3).size(), 3);
            for (const QString& b : order.mid(3, 3)) {
                bool field = false;
                // Fields were recorded by their number and buttons by their text, so an entry that
                // converts to an integer is a field in a button's place.
                b.toInt(&field);
                QVERIFY2(!field, qPrintable(order.join(u' ')));  // a button, no field
            }
            QCOMPARE(order.last(), QStringLiteral("0"));
            trigger(d, G::Numbers);
            QCOMPARE(order.mid(0, 3), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
            QCOMPARE(order.last(), QStringLiteral("0"));
            services.hooks.dialog = nullptr;
        });
        // The form made on its own, as the main window makes it.
        DisplayRanges ranges;
        // Gives the first field a known text to find selected.
        ranges.tmin = -10;
        TemperatureRangeDialog f(ranges);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.focusWidget(), static_cast<QWidget*>(f.field(0)));
        QCOMPARE(f.field(0)->selectedText(), QStringLiteral("-10"));
        QTest::keyClick(f.field(0), Qt::Key_Tab);
        QCOMPARE(f.focusWidget(), static_cast<QWidget*>(f.field(1)));
    }

    /// "Temperatuurbereik" is one form in the main window and in this window: the four fields in
    /// °C with the hint of the second increment, and "Standaard", which makes the values the
    /// program's defaults as well; OK changes only the model's.
    void temperatureRangeIsOneFormInBothWindows()
    {
        QVERIFY(m_window->openPath(m_model));
        m_window->action(CmdShowTemperatures)->trigger();
        // Two sets of ranges are watched here: those of the open model and, in params, the
        // program's defaults. "Standaard" writes both, OK just the first.
        ModelStore& s = *m_app->context().store;
        ParameterSet& params = m_app->context().params;
        // The labels and buttons a form shows; then the typed values, closed by "Standaard" or OK.
        auto answer = [](QDialog& dlg, QStringList& shown, const QStringList& typed, bool defaults) {
            // The checked cast is the heart of the test: both windows must open this very class.
            auto* f = qobject_cast<TemperatureRangeDialog*>(&dlg);
            QVERIFY(f);
            // Labels first, then buttons, each in child order. Comparing the two lists at the end
            // therefore compares the order as well as the texts.
            shown.clear();
            for (const QLabel* l : dlg.findChildren<QLabel*>()) shown << l->text();
            for (const QPushButton* b : dlg.findChildren<QPushButton*>()) shown << b->text();
            for (int i = 0; i < typed.size(); ++i) f->field(i)->setText(typed[i]);
            // The button is found by object name, not by its text. The click also closes the form,
            // otherwise the modal call in the main window would not return.
            if (defaults)
                dlg.findChild<QPushButton*>(QStringLiteral("defaults"))->click();
            else
                f->accept();
        };
        QStringList inMain;
        // The main window runs its form modally and trigger() returns only when it is closed. The
        // answer is therefore queued beforehand and runs inside the form's own event loop.
        QTimer::singleShot(0, m_window, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            answer(*d, inMain, {"-2", "30", "2", "10"}, true);
        });
        m_window->action(CmdTemperatureRange)->trigger();
        for (const char* label : {"&Minimum temperatuur [°C]", "Ma&ximum temperatuur [°C]", "&Eerste increment [°C]",
                                  "&Tweede increment\n(veelvoud van 1ste increment) [°C]", "&Standaard"})
            QVERIFY2(inMain.contains(QString::fromUtf8(label)), qPrintable(inMain.join(u'|')));
        // The four fields are tmin, tmax, tin1 and tin2, typed as -2, 30, 2 and 10. Two are
        // checked in the model and the other two in the defaults, so both copies are covered.
        QCOMPARE(s.ranges.tmin, -2.0f);
        QCOMPARE(s.ranges.tin2, 10.0f);
        QCOMPARE(params.ranges.tmax, 30.0f);
        QCOMPARE(params.ranges.tin1, 2.0f);
        QVERIFY(params.changed);
        params.changed = false;  // the test's program folder keeps its file

        QStringList inOutput;
        withWindow([&](G& d) {
            m_window->outputWindows().hooks().dialog = [&](QDialog& dlg) {
                answer(dlg, inOutput, {"-4", "22", "1", "4"}, false);
            };
            trigger(d, G::TemperatureRange);
            m_window->outputWindows().hooks().dialog = nullptr;
            // The window remembers that the range was changed while it was open, separately from
            // the values themselves.
            QVERIFY(d.temperatureRangeChanged());
        });
        QCOMPARE(inOutput, inMain);
        QCOMPARE(s.ranges.tmin, -4.0f);
        QCOMPARE(s.ranges.tin2, 4.0f);
        // Still the -2 stored by "Standaard" above, while the model now has -4.
        QCOMPARE(params.ranges.tmin, -2.0f);  // OK leaves the defaults
        QVERIFY(!params.changed);
    }

    void choicesAreKeptAndRangeReachesThreeDView()
    {
        QVERIFY(m_window->openPath(m_model));
        m_window->action(CmdShowTemperatures)->trigger();
        ModelStore& s = *m_app->context().store;
        withWindow([&](G& d) {
            trigger(d, G::FillTemperatures);
            trigger(d, G::RasterLines);
            m_window->outputWindows().hooks().dialog = [](QDialog& dlg) {
                auto& f = static_cast<NumberFormDialog&>(dlg);
                // The form opens with the present values, so the two increments, left untouched,
                // are accepted as they stand.
                f.field(0)->setText(QStringLiteral("-5"));
                f.field(1)->setText(QStringLiteral("25"));
                f.accept();
            };
            trigger(d, G::TemperatureRange);
            m_window->outputWindows().hooks().dialog = nullptr;
            QVERIFY(d.temperatureRangeChanged());
        });
        QCOMPARE(s.ranges.tmin, -5.0f);
        QCOMPARE(s.ranges.tmax, 25.0f);
        // This is a second dialog object; the fill and the raster it shows as checked must come
        // from choices kept outside the dialog.
        withWindow([](G& d) {
            QVERIFY(d.action(G::FillTemperatures)->isChecked());
            QVERIFY(d.action(G::RasterLines)->isChecked());
        });
        // Without a field the temperature fill falls back to the materials, isotherms off.
        QVERIFY(m_window->openPath(writeUnsolved()));
        withWindow([](G& d) {
            QVERIFY(d.action(G::FillMaterials)->isChecked());
            QVERIFY(!d.action(G::FillTemperatures)->isEnabled());
            QVERIFY(!d.action(G::Isotherms)->isChecked());
        });
    }

    // Each Escape undoes just the innermost activity: first the drag, then the drawing, and with
    // neither going on it closes the window.
    void escapeEndsDragThenPictureThenWindow()
    {
        QVERIFY(m_window->openPath(m_model));
        withWindow([](G& d) {
            trigger(d, G::Proj1);
            PictureView* v = d.pictureView();
            // No release follows, so the drag is still going on when Escape arrives.
            QTest::mousePress(v, Qt::LeftButton, {}, QPoint(20, 20));
            QTest::mouseMove(v, QPoint(60, 60));
            QVERIFY(v->dragging());
            QTest::keyClick(v, Qt::Key_Escape);
            QVERIFY(!v->dragging());
            QVERIFY(d.isVisible());
            // A picture being drawn is abandoned by Escape, which does not close the window.
            d.redraw();
            // A fast machine may have finished the picture already, and Escape would then close
            // the window too early. escapeAbandonsAPictureBeingDrawn() covers this step without
            // depending on speed.
            if (v->drawing()) {
                QTest::keyClick(v, Qt::Key_Escape);
                QVERIFY(!v->drawing());
                QVERIFY(d.isVisible());
            }
            QTest::keyClick(v, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
        });
    }

    void escapeAbandonsAPictureBeingDrawn()
    {
        QVERIFY(m_window->openPath(m_model));
        AppContext& app = m_app->context();
        // The order of these declarations matters: view is destroyed first, then sources, then
        // held, so whatever a drawing pass reads outlives the view that runs it.
        HeldPatterns held;
        PictureSources sources(*app.store, *app.faces, app.scale, &held);
        PictureView view;
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        PictureView::Request r;
        r.sources = &sources;
        // A pattern fill in a section, because the perspective has no patterns and would not call
        // brush() at all.
        r.settings.fill = FillMode::Patterns;
        r.section.setProjection(Projection::SectionYmin, r.settings.fill, *app.store);
        view.redraw(r);
        // Waits with the event loop running until the pass is stuck in its first fill. From here
        // on the picture is certain to be unfinished.
        QTRY_VERIFY(held.entered);
        QVERIFY(view.drawing());
        // abandon() returns only after the pass has stopped, and the pass is held in brush(), so
        // the release must come from another thread. The 30 ms let abandon() ask for the stop
        // first; released earlier, the pass could run on to a complete picture.
        std::thread release([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            held.released = true;
        });
        QVERIFY(view.abandon());
        release.join();
        // The pass stopped at its next poll: the picture is shown as far as it got.
        QVERIFY(!view.drawing());
        QVERIFY(!view.pictureComplete());
        QVERIFY(!view.picture().isNull());
        // The next picture is complete again.
        view.redraw(r);
        view.waitForPicture();
        QVERIFY(view.pictureComplete());
    }

    void cutObjectAndLineStyles()
    {
        QVERIFY(m_window->openPath(m_model));
        ModelStore& s = *m_app->context().store;
        auto& services = m_window->outputWindows().services();
        withWindow([&](G& d) {
            trigger(d, G::Proj5);
            QVERIFY(d.action(G::NoCut)->isChecked());
            // A maximum below its minimum is refused and the dialog stays.
            services.hooks.dialog = [](QDialog& dlg) {
                auto& f = static_cast<NumberFormDialog&>(dlg);
                // Fields 4 and 5 are the lower and upper z bound of the cut: 3 above 2 is refused,
                // 3 and 4 are accepted.
                f.field(4)->setText(QStringLiteral("3"));
                f.field(5)->setText(QStringLiteral("2"));
                // The refusal shows a modal message inside accept(). The key press that closes it
                // has to be queued before the call, or accept() would not return.
                QTimer::singleShot(0, [] {
                    if (QWidget* w = QApplication::activeModalWidget()) QTest::keyClick(w, Qt::Key_Return);
                });
                f.accept();
                QVERIFY(dlg.result() != QDialog::Accepted);
                f.field(5)->setText(QStringLiteral("4"));
                f.accept();
            };
            trigger(d, G::CutObject);
            QCOMPARE(int(s.cutBox.zmin), 3);
            QCOMPARE(int(s.cutBox.zmax), 4);
            QVERIFY(!d.action(G::NoCut)->isChecked());
            // After a cut the section shows its total window again.
            QCOMPARE(d.section().current, d.section().total);
            trigger(d, G::NoCut);
            QCOMPARE(int(s.cutBox.zmin), 0);
            // "Standaard" in the line styles stores them as the defaults as well.
            services.hooks.dialog = [](QDialog& dlg) {
                auto& l = static_cast<LineStylesDialog&>(dlg);
                l.setColour(LineStyleSet::Object, 0x0000FF);
                l.widthField(LineStyleSet::Object)->setValue(3);
                // Stores the styles and closes the form in one step; the checks below look at the
                // model and at the defaults.
                l.findChild<QPushButton*>(QStringLiteral("defaults"))->click();
            };
            trigger(d, G::LineStyles);
            services.hooks.dialog = nullptr;
        });
        QCOMPARE(s.lineStyles.colour[LineStyleSet::Object], 0x0000FFu);
        QCOMPARE(s.lineStyles.width[LineStyleSet::Object], 3);
        QCOMPARE(m_app->context().params.lines.width[LineStyleSet::Object], 3);
        QVERIFY(m_app->context().params.changed);
    }

    // "Niet snijden" in the output window is the edit that "Niet Snijden" of the main window
    // makes: an undo step that leaves the model unmodified with its field, shown in the
    // cut-object table and in the main window's commands.
    void cutBoxEditIsTheMainWindowsEdit_data()
    {
        QTest::addColumn<bool>("inOutputWindow");
        QTest::newRow("main window") << false;
        QTest::newRow("output window") << true;
    }

    void cutBoxEditIsTheMainWindowsEdit()
    {
        // The same checks run for both ways of giving the command, and anything that differs
        // between the two windows fails one of the rows.
        QFETCH(bool, inOutputWindow);
        QVERIFY(m_window->openPath(m_model));
        ModelStore& s = *m_app->context().store;
        // Without a field at the start, the later checks that the edit keeps the field would prove
        // nothing.
        QVERIFY(s.fieldPresent);
        const CutBox whole = s.cutBox;
        // Bounds in the order x, y, z, each minimum before maximum: the whole model less one layer
        // at either end in z. With nz = 10 that is 1 to 9. The cast is needed because nz() - 1 is
        // an int, which braces do not narrow silently.
        const CutBox cut{0, s.nx(), 0, s.ny(), 1, uint16_t(s.nz() - 1)};
        // The first of two undo steps. It gives "Niet snijden" something to remove, and the 1, 3
        // are the pair used below to read the table's cell.
        QVERIFY(m_window->document().setCutBox(cut, 1, 3));
        QVERIFY(m_window->action(CmdNoCut)->isEnabled());
        m_window->showView(ViewKind::Clip);
        auto* table = qobject_cast<CutObjectTableView*>(m_window->frame(ViewKind::Clip)->widget());
        QVERIFY(table);
        // This cell shows the lower z bound: "1" while the cut stands, "0" for the whole model. It
        // must follow edits made in either window.
        QCOMPARE(table->grid().text(1, 3), QStringLiteral("1"));
        const QString title = m_window->windowTitle();

        if (inOutputWindow)
            withWindow([&](G& d) {
                trigger(d, G::NoCut);
                QVERIFY(d.action(G::NoCut)->isChecked());
            });
        else
            m_window->action(CmdNoCut)->trigger();
        QCOMPARE(s.cutBox, whole);
        QCOMPARE(table->grid().text(1, 3), QStringLiteral("0"));
        QVERIFY(!s.modified);
        QVERIFY(s.fieldPresent);
        QCOMPARE(m_window->windowTitle(), title);
        QVERIFY(!m_window->action(CmdNoCut)->isEnabled());
        QVERIFY(m_window->action(CmdNoCut)->isChecked());
        QVERIFY(m_window->action(CmdUndo)->isEnabled());
        // The command may be disabled because temperatures are already being shown, in which case
        // it is checked. Either state means the field can still be used.
        QVERIFY(m_window->action(CmdShowTemperatures)->isEnabled() ||
                m_window->action(CmdShowTemperatures)->isChecked());

        // Takes back "Niet snijden" alone, so the cut set at the start has to reappear.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(s.cutBox, cut);
        QCOMPARE(table->grid().text(1, 3), QStringLiteral("1"));
        QVERIFY(!s.modified);
        QVERIFY(s.fieldPresent);
        QVERIFY(m_window->action(CmdNoCut)->isEnabled());
        QVERIFY(m_window->action(CmdRedo)->isEnabled());
        // One step further back is the model as it was opened.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(s.cutBox, whole);
        // Two edits and two undos: nothing may be left, so opening the model or the output window
        // did not add a step of its own.
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());
    }

    void bitmapSaveProposesTheNextFigureName()
    {
        QVERIFY(m_window->openPath(m_model));
        auto& services = m_window->outputWindows().services();
        // An empty file is enough, since just the name counts: with Fig001 taken, Fig002 must be
        // proposed, without an extension.
        QFile(m_dir.filePath(QStringLiteral("Fig001.bmp"))).open(QIODevice::WriteOnly);
        QString proposed;
        // The extension in capitals checks that the file type is recognised regardless of case.
        const QString target = m_dir.filePath(QStringLiteral("picture.BMP"));
        // Stands in for the file dialog: it notes the proposed path and answers with another one.
        services.hooks.savePath = [&](const QString& p) {
            proposed = p;
            return std::optional<QString>(target);
        };
        services.hooks.dialog = [](QDialog& dlg) {
            auto& f = static_cast<NumberFormDialog&>(dlg);
            // The first field is the width and the second the height, in pixels.
            f.field(0)->setText(QStringLiteral("200"));
            f.field(1)->setText(QStringLiteral("100"));
            f.accept();
        };
        withWindow([](G& d) { trigger(d, G::SaveAs); });
        services.hooks.savePath = nullptr;
        services.hooks.dialog = nullptr;
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("Fig002"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(2), QByteArray("BM"));
        // 100 rows of 200 pixels at one byte each, plus 998 bytes before them, make 20998. The
        // width is a multiple of four, so the rows need no padding.
        QCOMPARE(f.size(), qint64(998 + 100 * 200));
        QCOMPARE(m_window->outputWindows().graphicChoices().bitmap.width, 200);
    }

    void tooLargeBitmapClosesWithMessage290()
    {
        QVERIFY(m_window->openPath(m_model));
        auto& services = m_window->outputWindows().services();
        services.hooks.savePath = [&](const QString&) {
            return std::optional<QString>(m_dir.filePath(QStringLiteral("big.png")));
        };
        services.hooks.dialog = [](QDialog& dlg) {
            auto& f = static_cast<NumberFormDialog&>(dlg);
            f.field(0)->setText(QStringLiteral("1000000"));
            f.field(1)->setText(QStringLiteral("1000000"));
            f.accept();
        };
        // Empties the record of messages, so that the count of one below belongs to this test.
        m_app->sink().clearRecorded();
        withWindow([](G& d) {
            // Triggered directly, not through trigger(), because the command ends the window's
            // work and there is no new picture to wait for.
            d.action(G::SaveAs)->trigger();
            QCOMPARE(d.outcome(), 6);
        });
        services.hooks.savePath = nullptr;
        services.hooks.dialog = nullptr;
        QCOMPARE(m_app->sink().recorded.size(), size_t(1));
        QCOMPARE(m_app->sink().recorded.front(), std::string("Maken van bitmap mislukt.\nBitmap te groot."));
        // The refusal must not leave a file behind, not even an empty one.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("big.png"))));
    }

    void printedAndExportedPictureHaveTheirLegend()
    {
        QVERIFY(m_window->openPath(m_model));
        auto& services = m_window->outputWindows().services();
        const QString printed = m_dir.filePath(QStringLiteral("printed-picture.pdf"));
        const QString exported = m_dir.filePath(QStringLiteral("exported-picture.pdf"));
        // Stands in for the print dialog: the printer is redirected to a PDF file and true lets
        // the printing go ahead.
        services.hooks.print = [&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(printed);
            return true;
        };
        services.hooks.savePath = [&](const QString&) { return std::optional<QString>(exported); };
        m_app->sink().clearRecorded();
        withWindow([](G& d) {
            trigger(d, G::Proj3);
            trigger(d, G::FillTemperatures);
            trigger(d, G::Print);
            trigger(d, G::ExportPdf);
        });
        services.hooks.print = nullptr;
        services.hooks.savePath = nullptr;
        // Neither printing nor exporting may have reported anything.
        QVERIFY(m_app->sink().recorded.empty());
        for (const QString& pdf : {printed, exported}) {
            const QString stem = pdf + QStringLiteral("-page");
            QProcess p;
            // Renders the page to an image at 40 dots per inch. With -singlefile the name is
            // exactly the stem plus ".png", without a page number.
            p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), pdf, stem});
            QVERIFY(p.waitForFinished(60000));
            const QImage page(stem + QStringLiteral(".png"));
            QVERIFY2(!page.isNull(), qPrintable(pdf));
            // The temperature scale of the legend at the right: its red top and blue bottom.
            int red = 0, blue = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = page.width() * 80 / 100; x < page.width(); ++x) {
                    const QColor c = page.pixelColor(x, y);
                    // The limits are loose because rendering at low resolution blends the colours
                    // at the edges of the bands.
                    red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
                    blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
                }
            QVERIFY(red > 5);
            QVERIFY(blue > 5);
            // Across the page, at least 300 dpi, without the loss of JPEG.
            const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
            // A line such as "Page size: 842 x 595 pts" gives 842 and 595; the width must be the
            // larger.
            const QRegularExpressionMatch size =
                QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
            QVERIFY2(size.hasMatch(), qPrintable(info));
            QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(info));
            // The list starts with two heading lines, which mid(2) drops. One line must remain, so
            // the picture is in the page as a single image.
            const QStringList images =
                QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
                    .split(u'\n', Qt::SkipEmptyParts)
                    .mid(2);
            QCOMPARE(images.size(), 1);
            // The columns are padded with varying numbers of spaces; simplified() reduces these to
            // one so that the split gives no empty entries. Counting from 0, "enc" is column 8 and
            // "x-ppi" is column 12, as "object ID" takes two.
            const QStringList f = images[0].simplified().split(u' ');
            // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
            QVERIFY2(f.size() > 13, qPrintable(images[0]));
            QVERIFY2(f[8] != QStringLiteral("jpeg"), qPrintable(images[0]));
            QVERIFY2(f[12].toInt() >= 300, qPrintable(images[0]));
        }
    }

    void greyPrinterGetsTheGreyScale()
    {
        QVERIFY(m_window->openPath(m_model));
        auto& services = m_window->outputWindows().services();
        const QString printed = m_dir.filePath(QStringLiteral("grey.pdf"));
        services.hooks.print = [&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(printed);
            // The colour mode is set on the printer alone, so the printed picture has to take its
            // greys from there.
            p.setColorMode(QPrinter::GrayScale);
            return true;
        };
        withWindow([](G& d) {
            trigger(d, G::Proj3);
            trigger(d, G::FillTemperatures);
            trigger(d, G::Print);
            // The window's own picture keeps its colours.
            const QImage shown = d.pictureView()->picture();
            bool coloured = false;
            // Every fourth pixel in each direction is enough, and both loops stop at the first
            // coloured one.
            for (int y = 0; y < shown.height() && !coloured; y += 4)
                for (int x = 0; x < shown.width() && !coloured; x += 4) {
                    const QColor c = shown.pixelColor(x, y);
                    // In a grey the red and blue parts are equal; a difference above 100 can only
                    // be a strong colour.
                    coloured = std::abs(c.red() - c.blue()) > 100;
                }
            QVERIFY(coloured);
        });
        services.hooks.print = nullptr;
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), printed, printed});
        QVERIFY(p.waitForFinished(60000));
        const QImage page(printed + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // The spread between the largest and the smallest part measures colour: (120, 125,
                // 118) has 7 and passes, (200, 60, 60) has 140 and fails. The margin allows for
                // small deviations from rendering.
                QVERIFY2(std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) < 24,
                         qPrintable(QStringLiteral("colour at %1,%2").arg(x).arg(y)));
                // value() is the largest of the three parts, so this counts pixels that are dark
                // in all of them. A blank white page would pass the check above but not this
                // count.
                dark += c.value() < 128;
            }
        QVERIFY(dark > 20);  // the bands are there, in grey
    }

private:
    /// The balcony without its results file.
    QString writeUnsolved()
    {
        // Copied under a new name rather than removing balcony.sol, which the other tests share.
        return guitest::copyInto(m_dir, QStringLiteral("cli/tests/data/balcony.vdt"), QStringLiteral("unsolved.vdt"));
    }

    // Full paths of the copies, set once in initTestCase() and only read afterwards.
    QString m_model, m_flat;
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(GraphicOutputTest)
#include "graphic_output_test.moc"
