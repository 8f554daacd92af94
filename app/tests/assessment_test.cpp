// The assessment of a detail in the program, on the shipped floor junction: the colours table's
// "h voor f" as a user types it, the results table's assessment rows after a calculation with
// it, and the requirement and humidity class set in "Rapportage...", each an undo state that
// keeps the calculated field while the assessment follows.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QtTest>

#include "app/app_context.h"
#include "app/flanking_commands.h"
#include "app/report_options_dialog.h"
#include "app/status_panes.h"
#include "app_fixture.h"
#include "core/model/model_store.h"
#include "core/model/undo_history.h"
#include "core/solver/detail_assessment.h"
#include "grid_typing.h"
#include "views/tables/colour_view.h"
#include "views/tables/results_table_view.h"
#include "views/tables_model/colour_table_model.h"

using namespace velda;

class AssessmentTest : public QObject, private guitest::AppFixture {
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
        QVERIFY(colours());
        // Colour 1 "Binnen", the inner environment, is the table's first row.
        QCOMPARE(colours()->colourOfRow(1), 1);
    }
    void cleanup() { stopApp(); }

    void factorCoefficientAsTyped()
    {
        GridCtrl& g = colours()->grid();
        activate(ViewKind::Colours);
        const size_t states = history().size();
        // "r": the rule value for Rsi 0.25 m²·K/W, one undo state.
        guitest::typeInto(g, 1, ColourFactorColumn, QStringLiteral("r"));
        QCOMPARE(store().colours[1].hfrs, 4.0f);
        QCOMPARE(g.text(1, ColourFactorColumn), QStringLiteral("4.00"));
        QCOMPARE(history().size(), states + 1);
        QVERIFY(m_window->windowTitle().endsWith(QStringLiteral(" *")));
        // 0 and below are refused with the reason; nothing changes, no undo state.
        for (const QString& typed : {QStringLiteral("0"), QStringLiteral("-2")}) {
            guitest::typeIntoRefused(g, 1, ColourFactorColumn, typed);
            QCOMPARE(m_window->statusPanes().pane0()->text(),
                     QStringLiteral("Kleur 1, h voor f %1: kies een getal boven 0 (leeg: gelijk aan h)").arg(typed));
            QTest::keyClick(g.editor(), Qt::Key_Escape);
            QCOMPARE(store().colours[1].hfrs, 4.0f);
            QCOMPARE(history().size(), states + 1);
            QCOMPARE(g.text(1, ColourFactorColumn), QStringLiteral("4.00"));
        }
        // Emptied: the same as h again.
        QVERIFY(g.setFocusCell(1, ColourFactorColumn));
        g.tableView()->setFocus();
        QTest::keyClick(g.tableView(), Qt::Key_Return);
        auto* editor = qobject_cast<QLineEdit*>(g.editor());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(store().colours[1].hfrs, 0.0f);
        QCOMPARE(g.text(1, ColourFactorColumn), QString());
        QCOMPARE(history().size(), states + 2);
        // Undo brings the rule value back.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(store().colours[1].hfrs, 4.0f);
    }

    void assessmentRowsAfterACalculationWithTheSecondSet()
    {
        activate(ViewKind::Colours);
        guitest::typeInto(colours()->grid(), 1, ColourFactorColumn, QStringLiteral("r"));
        m_window->action(CmdSolve)->trigger();
        QVERIFY(store().fieldPresent);
        const ResultList& list = m_app->context().results;
        const std::optional<CondensationAssessment> a = assessDetail(store());
        QVERIFY(a && a->mould && a->condensation);
        ResultsTableView* r = results();
        QVERIFY(r);
        GridCtrl& g = r->grid();
        QCOMPARE(g.rowCount(), list.count + 3);
        // The factor's row says that it comes from "h voor f", the others that they come from h.
        const int f = factorRow();
        QVERIFY(f >= 0);
        QCOMPARE(g.text(f, 0), QStringLiteral("f  [-]  h voor f  "));
        QCOMPARE(g.text(f, 1), QString::number(double(store().summary.tfac), 'f', 3));
        for (int row = 0; row < list.count; ++row)
            if (row != f) QVERIFY2(g.text(row, 0).endsWith(QStringLiteral("  h  ")), qPrintable(g.text(row, 0)));
        // The three assessment rows: the requirement, mould and condensation, each with its
        // verdict and its limit.
        const Verdict* verdicts[3] = {&a->required, &*a->mould, &*a->condensation};
        const QString names[3] = {QStringLiteral("fRsi eis"), QStringLiteral("fRsi,min 80%"),
                                  QStringLiteral("fRsi,min 100%")};
        for (int n = 0; n < 3; ++n) {
            const QString caption = g.text(list.count + n, 0);
            QVERIFY2(caption.startsWith(names[n]), qPrintable(caption));
            QVERIFY2(caption.endsWith(verdicts[n]->passes() ? QStringLiteral("  voldoet  ")
                                                            : QStringLiteral("  voldoet niet  ")),
                     qPrintable(caption));
            QCOMPARE(g.text(list.count + n, 1), QString::number(verdicts[n]->limit, 'f', 3));
        }
        QCOMPARE(g.text(list.count, 1), QStringLiteral("0.650"));
        // The status bar explains an assessment row.
        activate(ViewKind::Results);
        QVERIFY(g.setFocusCell(list.count + 1, 1));
        QVERIFY(m_window->statusPanes().pane0()->text().contains(QStringLiteral("schimmel")));
    }

    void requirementAndHumidityClassInTheReportOptions()
    {
        m_window->action(CmdSolve)->trigger();
        QVERIFY(store().fieldPresent);
        const int rows = results()->grid().rowCount();
        const size_t states = history().size();
        QStringList refusals;
        // The real dialog, filled in as a user would: first values it refuses, then good ones.
        m_window->flankingCommands().askReportOptions = [&](const ReportOptions& o) -> std::optional<ReportOptions> {
            ReportOptionsDialog d(o, true, QString(), m_window);
            d.showRefusal = [&refusals](const QString& why) { refusals << why; };
            d.show();
            if (!QTest::qWaitForWindowExposed(&d)) return std::nullopt;
            [&] {
                QCOMPARE(d.requiredFactorEdit()->text(), QStringLiteral("0.65"));
                QCOMPARE(d.humidityClassBox()->currentIndex(), 2);  // class 3
                QCOMPARE(d.humidityClassBox()->count(), 5);
            }();
            for (const QString& typed : {QStringLiteral("1,2"), QStringLiteral("0"), QStringLiteral("x")}) {
                d.requiredFactorEdit()->selectAll();
                QTest::keyClicks(d.requiredFactorEdit(), typed);
                QTest::keyClick(d.requiredFactorEdit(), Qt::Key_Return);
                if (d.result() == QDialog::Accepted || !d.isVisible()) return std::nullopt;
            }
            d.requiredFactorEdit()->selectAll();
            QTest::keyClicks(d.requiredFactorEdit(), QStringLiteral("0,5"));
            d.humidityClassBox()->setCurrentIndex(4);
            QTest::keyClick(d.requiredFactorEdit(), Qt::Key_Return);
            if (d.result() != QDialog::Accepted) return std::nullopt;
            return d.options();
        };
        m_window->action(CmdReportOptions)->trigger();
        QCOMPARE(
            refusals,
            QStringList({QStringLiteral("Vereiste temperatuurfactor 1,2: kies een getal boven 0 en ten hoogste 1"),
                         QStringLiteral("Vereiste temperatuurfactor 0: kies een getal boven 0 en ten hoogste 1"),
                         QStringLiteral("Vereiste temperatuurfactor x: kies een getal boven 0 en ten hoogste 1")}));
        QCOMPARE(store().report.freq, 0.5f);
        QCOMPARE(store().report.vkls, 5);
        // One undo state; the model is modified, the calculated field stays and the assessment
        // follows the new settings.
        QCOMPARE(history().size(), states + 1);
        QVERIFY(m_window->windowTitle().endsWith(QStringLiteral(" *")));
        QVERIFY(store().fieldPresent);
        GridCtrl& g = results()->grid();
        QCOMPARE(g.rowCount(), rows);
        const int first = m_app->context().results.count;
        QCOMPARE(g.text(first, 1), QStringLiteral("0.500"));
        const std::optional<CondensationAssessment> a = assessDetail(store());
        QVERIFY(a && a->mould);
        QCOMPARE(a->inner.humidityClass, 5);
        QCOMPARE(g.text(first + 1, 1), QString::number(a->mould->limit, 'f', 3));
        // Undo: the requirement of the shipped model again, in the table too.
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(store().report.freq, 0.65f);
        QCOMPARE(store().report.vkls, 3);
        QVERIFY(store().fieldPresent);
        QCOMPARE(g.text(first, 1), QStringLiteral("0.650"));
    }

private:
    ModelStore& store() { return *m_app->context().store; }
    UndoHistory& history() { return m_app->context().history; }

    template <class View>
    View* viewOf(ViewKind kind)
    {
        QMdiSubWindow* f = m_window->frame(kind);
        return f ? qobject_cast<View*>(f->widget()) : nullptr;
    }
    ColourView* colours() { return viewOf<ColourView>(ViewKind::Colours); }
    ResultsTableView* results() { return viewOf<ResultsTableView>(ViewKind::Results); }

    void activate(ViewKind kind)
    {
        m_window->mdiArea()->setActiveSubWindow(m_window->frame(kind));
        QApplication::processEvents();
    }

    int factorRow()
    {
        const ResultList& l = m_app->context().results;
        for (int n = 0; n < l.count; ++n)
            if (l[n].id == ResultTemperatureFactor) return n;
        return -1;
    }
};

QTEST_MAIN(AssessmentTest)
#include "assessment_test.moc"
