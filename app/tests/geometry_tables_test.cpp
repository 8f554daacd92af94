// The geometry and results tables in the program: the first views of a model, editing widths and
// the cut box through the grid as a user types, refused input, undo and redo bringing the edit
// back into view, the commands that swap the geometry tables, the status texts and what the 3D
// view highlights. One end-to-end run on the floor junction example.
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <cmath>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/message_box_sink.h"
#include "app/solve_progress_dialog.h"
#include "app/status_panes.h"
#include "app/velda_application.h"
#include "app_fixture.h"
#include "core/model/model_store.h"
#include "grid_typing.h"
#include "gui_test_support.h"
#include "views/scene/graph_view.h"
#include "views/tables/colour_view.h"
#include "views/tables/cut_object_table_view.h"
#include "views/tables/dimensions_table_view.h"
#include "views/tables/flanking_table_view.h"
#include "views/tables/plane_table_view.h"
#include "views/tables/results_table_view.h"
#include "views/tables_model/colour_table_model.h"
#include "views/tables_model/flanking_table_model.h"

using namespace velda;
using guitest::typeInto;
using guitest::typeIntoRefused;

namespace {

template <class View>
View* viewOf(MainWindow& w, ViewKind kind)
{
    QMdiSubWindow* f = w.frame(kind);
    return f ? qobject_cast<View*>(f->widget()) : nullptr;
}

}  // namespace

class GeometryTablesTest : public QObject, private guitest::AppFixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        guitest::isolateSettings();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        QVERIFY(startApp({1200, 800}));
        QVERIFY(m_window->openPath(guitest::copyInto(m_dir, QStringLiteral("examples/floor_junction.vdt"))));
        m_store = m_app->context().store.get();
    }

    void cleanup() { stopApp(); }

    void aModelOpensWithTheDimensionsAndResultsTables()
    {
        QMdiSubWindow* dims = m_window->frame(ViewKind::Dimensions);
        QVERIFY(dims);
        QCOMPARE(dims->windowTitle(), QStringLiteral("Afmetingen (mm)"));  // the examples are in millimetres
        QCOMPARE(m_window->frame(ViewKind::Results)->windowTitle(), QStringLiteral("Rekenresultaten"));
        auto* d = viewOf<DimensionsTableView>(*m_window, ViewKind::Dimensions);
        // X has six intervals (outside air, outer leaf, cavity, insulation, inner leaf, inside).
        QCOMPARE(d->grid().rowCount(), 6 + 2);
        QCOMPARE(d->grid().text(0, 0), QStringLiteral("          X"));
        QCOMPARE(d->grid().text(4, 0), QStringLiteral("100.000"));
        QCOMPARE(d->grid().text(7, 0), QStringLiteral("1640.000"));
        QCOMPARE(d->grid().focusRow(), 1);
        QCOMPARE(d->grid().focusColumn(), 0);
        // The 3D view at the left over the colours table, the tables at the right.
        const QSize client = m_window->mdiArea()->viewport()->size();
        const int W = client.width(), H = client.height();
        QCOMPARE(m_window->frame(ViewKind::Graph)->geometry(), QRect(0, 0, int(0.7 * W), int(0.75 * H)));
        QCOMPARE(dims->geometry(), QRect(int(0.7 * W), 0, W - int(0.7 * W), int(0.5 * H)));
        QCOMPARE(m_window->frame(ViewKind::Results)->geometry(),
                 QRect(int(0.7 * W), int(0.5 * H), W - int(0.7 * W), H - int(0.5 * H)));
        auto* r = viewOf<ResultsTableView>(*m_window, ViewKind::Results);
        QCOMPARE(r->grid().rowCount(), m_app->context().results.count);
        QCOMPARE(r->grid().focusRow(), 0);
        QCOMPARE(r->grid().focusColumn(), 1);
    }

    void wideningTheInsulationChangesPsiAndUndoBringsItBack()
    {
        auto* d = viewOf<DimensionsTableView>(*m_window, ViewKind::Dimensions);
        auto* r = viewOf<ResultsTableView>(*m_window, ViewKind::Results);
        m_window->action(CmdSolve)->trigger();
        QVERIFY(m_store->fieldPresent);
        const int psiRow = rowOfKind(ResultPsi);
        QVERIFY(psiRow >= 0);
        const QString psi = r->grid().text(psiRow, 1);
        QVERIFY(psi != QStringLiteral("-     "));

        typeInto(d->grid(), 4, 0, QStringLiteral("200"));
        QCOMPARE(m_store->axis(0).length(), 1740.0f);
        QCOMPARE(d->grid().text(4, 0), QStringLiteral("200.000"));
        QCOMPARE(d->grid().text(7, 0), QStringLiteral("1740.000"));
        QVERIFY(!m_store->fieldPresent);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - floor_junction.vdt *"));
        QCOMPARE(r->grid().text(psiRow, 1), QStringLiteral("-     "));

        // Undo: the width and psi are back, and the edited cell is selected.
        d->grid().setFocusCell(1, 1);
        m_window->action(CmdUndo)->trigger();
        d = viewOf<DimensionsTableView>(*m_window, ViewKind::Dimensions);
        QCOMPARE(m_store->axis(0).length(), 1640.0f);
        QCOMPARE(d->grid().text(4, 0), QStringLiteral("100.000"));
        QCOMPARE(d->grid().focusRow(), 4);
        QCOMPARE(d->grid().focusColumn(), 0);
        QCOMPARE(r->grid().text(psiRow, 1), psi);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - floor_junction.vdt"));

        // Redo with the raster table in its place: the dimensions table comes back with the cell.
        m_window->action(CmdShowRaster)->trigger();
        QTRY_VERIFY(!m_window->frame(ViewKind::Dimensions));
        m_window->action(CmdRedo)->trigger();
        QTRY_VERIFY(!m_window->frame(ViewKind::Raster));
        d = viewOf<DimensionsTableView>(*m_window, ViewKind::Dimensions);
        QVERIFY(d);
        QCOMPARE(d->grid().text(4, 0), QStringLiteral("200.000"));
        QCOMPARE(d->grid().focusRow(), 4);
        // A calculation of the wider insulation gives another psi.
        m_window->action(CmdSolve)->trigger();
        const int after = rowOfKind(ResultPsi);
        QVERIFY(after >= 0);
        QVERIFY(r->grid().text(after, 1) != QStringLiteral("-     "));
        QVERIFY2(r->grid().text(after, 1) != psi, qPrintable(psi));
    }

    void refusedWidthsShowTheStoredValueAgain()
    {
        auto* d = viewOf<DimensionsTableView>(*m_window, ViewKind::Dimensions);
        // Refused: the editor opens again with the typed text and the status bar says why;
        // Escape then gives back the stored width.
        m_window->mdiArea()->setActiveSubWindow(m_window->frame(ViewKind::Dimensions));
        auto refused = [&](const QString& typed, const QString& why) {
            typeIntoRefused(d->grid(), 4, 0, typed);
            QCOMPARE(qobject_cast<QLineEdit*>(d->grid().editor())->text(), typed);
            QCOMPARE(m_window->statusPanes().pane0()->text(), why);
            QTest::keyClick(d->grid().editor(), Qt::Key_Escape);
            QCOMPARE(d->grid().text(4, 0), QStringLiteral("100.000"));
            QCOMPARE(m_store->axis(0).length(), 1640.0f);
        };
        refused(QStringLiteral("0"), QStringLiteral("De breedte moet groter dan 0 zijn: 0 is niet opgeslagen."));
        refused(QStringLiteral("."), QStringLiteral("\".\" is geen getal: niet opgeslagen."));
        refused(QStringLiteral("1e"), QStringLiteral("\"1e\" is geen getal: niet opgeslagen."));  // not 1
        refused(QStringLiteral("-5"), QStringLiteral("De breedte mag niet negatief zijn: -5 is niet opgeslagen."));
        typeInto(d->grid(), 4, 0, QStringLiteral("5"));
        QCOMPARE(d->grid().text(4, 0), QStringLiteral("5.000"));
        QCOMPARE(m_store->axis(0).length(), 1545.0f);
        // The same width again, or an edit ended with Escape, records nothing.
        typeInto(d->grid(), 4, 0, QStringLiteral("5"));
        typeInto(d->grid(), 4, 0, QStringLiteral("5"));
        d->grid().setFocusCell(4, 0);
        QTest::keyClick(d->grid().tableView(), Qt::Key_Return);
        QTest::keyClick(d->grid().editor(), Qt::Key_Escape);
        QCOMPARE(d->grid().text(4, 0), QStringLiteral("5.000"));
        // Delete empties the cell: refused as well. Only the one accepted edit can be undone.
        d->grid().setFocusCell(4, 0);
        QTest::keyClick(d->grid().tableView(), Qt::Key_Delete);
        QCOMPARE(d->grid().text(4, 0), QStringLiteral("5.000"));
        m_window->action(CmdUndo)->trigger();
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());
        QCOMPARE(m_store->axis(0).length(), 1640.0f);
        // Read-only rows open no editor.
        d->grid().setFocusCell(7, 0);
        QTest::keyClick(d->grid().tableView(), Qt::Key_Return);
        QVERIFY(!d->grid().isEditing());
    }

    void aWiderCavityTakesItsRuleConductivityAlsoOnRedo()
    {
        // The air cavity (colour 14) by cavity rule 1: heat flow along X, its width along Y.
        m_store->colours[14].rule = 1;
        const float entered = m_store->colours[14].lamb;
        auto* d = viewOf<DimensionsTableView>(*m_window, ViewKind::Dimensions);
        auto* colours = viewOf<ColourView>(*m_window, ViewKind::Colours);
        QVERIFY(colours);
        typeInto(d->grid(), 3, 0, QStringLiteral("80"));
        const float ruled = m_store->colours[14].lamb;
        QVERIFY(ruled != entered);
        const int row = m_store->usedColourRow(14);
        QCOMPARE(colours->grid().text(row, 4), QString::asprintf("%.3f", ruled));
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(m_store->colours[14].lamb, entered);
        m_window->action(CmdRedo)->trigger();
        QCOMPARE(m_store->axis(0).length(), 1680.0f);
        QCOMPARE(m_store->colours[14].lamb, ruled);
        QCOMPARE(colours->grid().text(row, 4), QString::asprintf("%.3f", ruled));
    }

    /// A width typed into the dimensions table and a λ typed into the colours table are edits as
    /// any other: the flanking elements' transmittances and areas follow them, the extents too,
    /// every open view shows them (the flanking elements' table beside), the calculation state
    /// is cleared, and undo brings the old values back.
    void tableEditsRecomputeTheFlankingElements()
    {
        m_window->action(CmdShowFlanking)->trigger();
        auto* flanking = viewOf<FlankingTableView>(*m_window, ViewKind::Flanking);
        QVERIFY(flanking);
        auto shownArea = [&] { return flanking->grid().text(1, FlankingTableModel::kAreaColumn); };
        auto shownU = [&] { return flanking->grid().text(1, FlankingTableModel::kULineColumn); };
        auto modelU = [&] {
            return QString::fromStdString(FlankingTableModel::cell(*m_store, 1, FlankingTableModel::kULineColumn).text);
        };
        const QString areaBefore = shownArea(), uBefore = shownU();
        // A calculation stopped at its iteration limit: the status bar says so until an edit.
        m_store->settings.mxdt = m_store->settings.mxod = m_store->settings.mxnd = 0;
        m_store->settings.iter = 2;
        m_window->hooks().calculationWindow = [](SolveProgressDialog& w) {
            QObject::connect(&w, &SolveProgressDialog::calculationEnded, &w,
                             [&w] { QTimer::singleShot(50, &w, [&w] { w.closeButton()->click(); }); });
        };
        m_window->action(CmdSolve)->trigger();
        QVERIFY(m_window->statusPanes().calculationPane()->text().contains(QStringLiteral("niet geconvergeerd")));
        // Flanking element 1: the wall above the floor, its U line across the layers, its area
        // box over z 18..32 (1.4 m high, 1 m deep).
        const FlankingElement& wall = m_store->flanking[0];
        const double u = wall.U, r = 1 / u;
        QVERIFY(std::abs(u - 0.286071) < 1e-5);
        QVERIFY(std::abs(wall.A - 1.4) < 1e-6);
        auto* d = viewOf<DimensionsTableView>(*m_window, ViewKind::Dimensions);
        // The mineral wool (λ 0.035) from 100 to 200 mm adds 0.1 / 0.035 m²·K/W.
        typeInto(d->grid(), 4, 0, QStringLiteral("200"));
        QVERIFY2(std::abs(wall.U - 1 / (r + 0.1 / 0.035)) < 1e-5, qPrintable(QString::number(wall.U)));
        QCOMPARE(m_store->extents.X, 1740.0f);
        QVERIFY(shownU() != uBefore);
        QCOMPARE(shownU(), modelU());
        QCOMPARE(m_window->statusPanes().calculationPane()->text(), QString());
        // The upper wall from 1400 to 1600 mm high: Z interval 4.
        typeInto(d->grid(), 4, 2, QStringLiteral("1600"));
        QVERIFY2(std::abs(wall.A - 1.6) < 1e-6, qPrintable(QString::number(wall.A)));
        QCOMPARE(m_store->extents.Z, 3370.0f);
        QVERIFY(shownArea() != areaBefore);
        // λ of the wool doubled: its 200 mm resist as the 100 mm did before.
        m_window->action(CmdShowColours)->trigger();
        auto* colours = viewOf<ColourView>(*m_window, ViewKind::Colours);
        QVERIFY(colours);
        typeInto(colours->grid(), m_store->usedColourRow(12), ColourLambdaColumn, QStringLiteral("0.07"));
        QCOMPARE(m_store->colours[12].lamb, 0.07f);
        QVERIFY2(std::abs(wall.U - u) < 1e-5, qPrintable(QString::number(wall.U)));
        QCOMPARE(shownU(), uBefore);
        // Undo, step by step, brings back the values of each state.
        m_window->action(CmdUndo)->trigger();
        QVERIFY(std::abs(wall.U - 1 / (r + 0.1 / 0.035)) < 1e-5);
        m_window->action(CmdUndo)->trigger();
        QVERIFY(std::abs(wall.A - 1.4) < 1e-6);
        m_window->action(CmdUndo)->trigger();
        QVERIFY(std::abs(wall.U - u) < 1e-6);
        QCOMPARE(m_store->extents.X, 1640.0f);
    }

    void cutBoxEditsAreUndoneAndNietSnijdenResetsThem()
    {
        m_window->action(CmdShowClip)->trigger();
        auto* c = viewOf<CutObjectTableView>(*m_window, ViewKind::Clip);
        QVERIFY(c);
        QCOMPARE(c->grid().text(3, 3), QStringLiteral("32"));
        QVERIFY(!m_window->action(CmdNoCut)->isEnabled());
        typeInto(c->grid(), 2, 3, QStringLiteral("10"));
        QCOMPARE(m_store->cutBox.zmax, 10);
        // The model is not modified by a cut.
        QCOMPARE(m_window->windowTitle(), QStringLiteral("VELDA - floor_junction.vdt"));
        QVERIFY(m_window->action(CmdNoCut)->isEnabled());
        typeInto(c->grid(), 1, 3, QStringLiteral("12"));  // past the upper bound: it follows
        QCOMPARE(m_store->cutBox.zmin, 12);
        QCOMPARE(c->grid().text(2, 3), QStringLiteral("13"));
        // Beyond the 17 X cells: refused with a word, the typed text kept until Escape.
        m_window->mdiArea()->setActiveSubWindow(m_window->frame(ViewKind::Clip));
        typeIntoRefused(c->grid(), 2, 1, QStringLiteral("18"));
        QCOMPARE(m_window->statusPanes().pane0()->text(),
                 QStringLiteral("Xmax moet een geheel getal van 1 tot 17 zijn: 18 is niet opgeslagen."));
        QTest::keyClick(c->grid().editor(), Qt::Key_Escape);
        QCOMPARE(c->grid().text(2, 1), QStringLiteral("17"));

        m_window->action(CmdNoCut)->trigger();
        QCOMPARE(m_store->cutBox, (CutBox{0, 17, 0, 1, 0, 32}));
        QCOMPARE(c->grid().text(2, 3), QStringLiteral("32"));
        QVERIFY(!m_window->action(CmdNoCut)->isEnabled());
        // Undo steps back over Niet Snijden, then over the edits, selecting their cells.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(m_store->cutBox.zmin, 12);
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(m_store->cutBox.zmin, 0);
        QCOMPARE(m_store->cutBox.zmax, 10);
        QCOMPARE(c->grid().text(1, 3), QStringLiteral("0"));
        QCOMPARE(c->grid().focusRow(), 1);
        QCOMPARE(c->grid().focusColumn(), 3);
    }

    void geometryTablesTakeTurnsAndShowTheUnit()
    {
        m_window->action(CmdShowRaster)->trigger();
        QTRY_VERIFY(!m_window->frame(ViewKind::Dimensions));
        auto* raster = viewOf<PlaneTableView>(*m_window, ViewKind::Raster);
        QVERIFY(raster);
        QCOMPARE(raster->grid().rowCount(), 32 + 2);
        QCOMPARE(raster->grid().text(33, 0), QStringLiteral("Som"));
        QCOMPARE(m_window->statusPane()->text(), QStringLiteral("Eenheid = 0.001 m"));
        m_window->action(CmdShowCoordinates)->trigger();
        QTRY_VERIFY(!m_window->frame(ViewKind::Raster));
        auto* coords = viewOf<PlaneTableView>(*m_window, ViewKind::Coordinates);
        QCOMPARE(coords->grid().text(33, 0), QStringLiteral("32"));
        QCOMPARE(coords->grid().text(33, 3), QStringLiteral("3170.000"));
        QCOMPARE(coords->grid().text(19, 1), QString());
        m_window->action(CmdShowDimensions)->trigger();
        QTRY_VERIFY(!m_window->frame(ViewKind::Coordinates));
        QVERIFY(m_window->frame(ViewKind::Dimensions));
    }

    void tablesTellTheThreeDViewWhatToHighlight()
    {
        GraphView* g = m_window->graphView();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        auto* d = viewOf<DimensionsTableView>(*m_window, ViewKind::Dimensions);
        m_window->mdiArea()->setActiveSubWindow(m_window->frame(ViewKind::Dimensions));
        d->grid().tableView()->setFocus();
        QTRY_COMPARE(int(g->tableFocus()), int(TableFocus::Dimensions));
        d->grid().setFocusCell(4, 0);
        // The insulation: X planes from the start of the fourth interval to the fifth.
        const PlaneRange r = g->highlight().range;
        QCOMPARE(r.axis, 0);
        QCOMPARE(r.lo, d->model().intervals().lowerPlane(0, 3));
        QCOMPARE(r.hi, d->model().intervals().lowerPlane(0, 4));
        QCOMPARE(g->highlight().boundaries[0].size(), size_t(7));

        auto* results = viewOf<ResultsTableView>(*m_window, ViewKind::Results);
        m_window->mdiArea()->setActiveSubWindow(m_window->frame(ViewKind::Results));
        results->grid().tableView()->setFocus();
        QTRY_COMPARE(int(g->tableFocus()), int(TableFocus::Results));
        const int lRow = rowOfKind(ResultLength1);
        results->grid().setFocusCell(lRow, 1);
        QCOMPARE(g->highlight().resultKind, int(ResultLength1));
        QCOMPARE(m_window->statusPane()->text(), QStringLiteral("Lengte van flankerend element [m]"));
        results->grid().setFocusCell(rowOfKind(ResultPsi), 1);
        QCOMPARE(m_window->statusPane()->text(),
                 QStringLiteral("Lineaire warmtedoorgangscoëfficiënt [W/(m.K)] = Q2D / (ti-te) - U1*l1 - U2*l2"));
        // Closing the table takes its highlight away.
        m_window->frame(ViewKind::Results)->close();
        QTRY_VERIFY(!m_window->frame(ViewKind::Results));
        QCOMPARE(int(g->tableFocus()), int(TableFocus::None));
    }

private:
    int rowOfKind(int kind) const
    {
        const ResultList& l = m_app->context().results;
        for (int i = 0; i < l.count; ++i)
            if (l[i].id == kind) return i;
        return -1;
    }

    ModelStore* m_store = nullptr;
};

QTEST_MAIN(GeometryTablesTest)
#include "geometry_tables_test.moc"
