// "Nauwkeurigheid...": the grid study of the open model run from the Berekening menu in the
// calculation window, one bar per level, Escape keeping the levels done, and the table in its
// result window with the numbers velda-cli gives.
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <cmath>

#include "app/app_context.h"
#include "app/convergence_commands.h"
#include "app_fixture.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/validation/model_convergence.h"

using namespace velda;

class AccuracyTest : public QObject, private guitest::AppFixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        guitest::isolateSettings();
        QVERIFY(m_dir.isValid());
    }
    void init()
    {
        QVERIFY(startApp(QSize(1000, 700)));
        QVERIFY(m_window->openPath(guitest::copyInto(m_dir, QStringLiteral("examples/iso10211-case2.vdt"))));
    }
    void cleanup() { stopApp(); }

    void theMenuCommandShowsTheTableOfTheCliStudy()
    {
        ConvergenceCommands& c = m_window->convergenceCommands();
        c.askLevels = [] { return std::optional<int>(2); };
        std::vector<int> bars;
        m_window->hooks().studyWindow = [&bars](SolveProgressDialog& d) {
            guitest::capCalculationWindow(d);
            QObject::connect(&d, &SolveProgressDialog::calculationEnded, &d, [&] { bars = d.levelBarValues(); });
        };
        const bool fieldBefore = store().fieldPresent;
        // Through the menu, as a user reaches it.
        QAction* item = nullptr;
        for (QAction* menu : m_window->menuBar()->actions())
            if (menu->text() == QStringLiteral("Be&rekening"))
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == QStringLiteral("&Nauwkeurigheid...")) item = a;
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        item->trigger();

        const ConvergenceStudy& s = c.lastStudy();
        QCOMPARE(s.levels.size(), size_t(2));
        for (const ConvergenceLevel& l : s.levels) QCOMPARE(int(l.status), int(LevelStatus::Solved));
        QCOMPARE(bars, (std::vector<int>{100, 100}));
        QVERIFY(c.resultWindow() && c.resultWindow()->isVisible());
        const QString text = c.resultText();
        QVERIFY2(text.contains(QStringLiteral("Q2D")) && text.contains(QStringLiteral("GCI-band")), qPrintable(text));
        // The program's own model is not touched by the study.
        QCOMPARE(store().fieldPresent, fieldBefore);
        QVERIFY(!store().modified);

        // The same figures as velda-cli's study of the file.
        ModelStore own(store().capacities());
        QVERIFY(readModelFile(own, m_app->context().params, store().documentPath, false).ok());
        ConvergenceStudyOptions options;
        options.factors = {1, 2};
        const ConvergenceStudy cli = runConvergenceStudy(modelFileText(own), m_app->context().params, options);
        QCOMPARE(cli.quantities.size(), s.quantities.size());
        for (size_t q = 0; q < s.quantities.size(); ++q)
            for (size_t n = 0; n < 2; ++n) {
                const double a = s.quantities[q].values[n], b = cli.quantities[q].values[n];
                QVERIFY2(std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(b)),
                         qPrintable(QString::fromStdString(s.quantities[q].name)));
            }
    }

    void escapeKeepsTheLevelsDone()
    {
        ConvergenceCommands& c = m_window->convergenceCommands();
        c.askLevels = [] { return std::optional<int>(4); };
        m_window->hooks().studyWindow = [](SolveProgressDialog& d) {
            guitest::capCalculationWindow(d);
            // Escape once the first level is done and the second runs: the first level's bar is
            // full before that level's results are made, so the second's bar must have moved.
            QObject::connect(&d, &SolveProgressDialog::progressShown, &d, [&d] {
                const auto bars = d.levelBarValues();
                if (bars[0] == 100 && bars[1] > 0) QTest::keyClick(&d, Qt::Key_Escape);
            });
        };
        m_window->action(CmdAccuracy)->trigger();
        const ConvergenceStudy& s = c.lastStudy();
        QVERIFY(s.interrupted);
        QCOMPARE(int(s.levels[0].status), int(LevelStatus::Solved));
        QCOMPARE(int(s.levels.back().status), int(LevelStatus::NotRun));
        QVERIFY(c.resultWindow());
        QVERIFY(c.resultText().contains(QStringLiteral("onderbroken")));
    }

private:
    ModelStore& store() { return *m_app->context().store; }
};

QTEST_MAIN(AccuracyTest)
#include "accuracy_test.moc"
