// Defining in the program what a calculation is judged by: the flanking elements typed into
// their table, picked in the 3D view or taken over from the proposal, and the report options;
// each edit one undo state, the calculated field kept, and the file keys as a shipped model has them.
#include <QFile>
#include <QMdiSubWindow>
#include <QTableView>
#include <QtTest>
#include <cmath>

#include "app/app_context.h"
#include "app/flanking_commands.h"
#include "app_fixture.h"
#include "core/model/flanking.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/solver/model_save.h"
#include "core/solver/results_file.h"
#include "core/solver/thermal_quantities.h"
#include "grid_typing.h"
#include "views/scene/graph_view.h"
#include "views/tables/flanking_table_view.h"
#include "views/tables_model/flanking_table_model.h"

using namespace velda;
using guitest::typeInto;

class FlankingElementsTest : public QObject, private guitest::AppFixture {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        guitest::isolateSettings();
        QVERIFY(m_dir.isValid());
        // The shipped example's quantities, which the other functions compare with: each function
        // also runs alone (a CTest entry of its own).
        init();
        shippedQuantities();
        cleanup();
    }

    void init()
    {
        QVERIFY(startApp(QSize(1200, 800)));
        // Declined unless a test says otherwise: the proposal never changes a model unasked.
        m_window->flankingCommands().confirmProposal = [this](const std::vector<FlankingElement>&) {
            ++m_offers;
            return false;
        };
        m_offers = 0;
    }
    void cleanup() { stopApp(); }

    /// The shipped example calculated: the quantities the program shows for it, by id.
    void shippedQuantities()
    {
        QVERIFY(m_window->openPath(guitest::copyInto(m_dir, QStringLiteral("examples/floor_junction.vdt"))));
        m_window->action(CmdSolve)->trigger();
        QVERIFY(store().fieldPresent);
        QCOMPARE(m_offers, 0);  // the example has its elements
        m_shipped = quantities();
        QVERIFY(m_shipped.count(ResultPsi));
        QVERIFY(m_shipped[ResultPsi] != 0);
        m_shippedStore = std::make_unique<ModelStore>();
        QVERIFY(readModelFile(*m_shippedStore, ParameterSet{},
                              std::string(VELDA_SOURCE_DIR) + "/examples/floor_junction.vdt", false));
    }

    void typedElementsReachThePsiOfTheShippedModel()
    {
        QVERIFY(m_window->openPath(writeBare()));
        QCOMPARE(m_app->context().results.count, 0);  // no report option: the results table is empty
        m_window->action(CmdSolve)->trigger();
        QVERIFY(store().fieldPresent);
        QCOMPARE(m_offers, 1);  // offered once, declined: nothing changed
        for (const FlankingElement& f : store().flanking) QVERIFY(!f.areaDefined() && !f.ulineDefined());

        // "Rapportage...": the shipped options, one undo state; the field stays.
        m_window->flankingCommands().askReportOptions = [this](const ReportOptions&) {
            return std::optional<ReportOptions>(m_shippedStore->report);
        };
        QVERIFY(m_window->action(CmdReportOptions)->isEnabled());
        m_window->action(CmdReportOptions)->trigger();
        QCOMPARE(store().report, m_shippedStore->report);
        QVERIFY(store().fieldPresent);
        QVERIFY(quantities().count(ResultPsi));
        QCOMPARE(quantities()[ResultPsi], 0.0f);  // no elements yet

        // The elements typed cell by cell, as the shipped file has them.
        FlankingTableView* t = table();
        QVERIFY(t);
        for (int e = 0; e < 2; ++e) {
            const FlankingElement& f = m_shippedStore->flanking[size_t(e)];
            for (int k = 0; k < 6; ++k) {
                if (f.area[size_t(k)] != 0)
                    typeInto(t->grid(), e + 1, FlankingTableModel::kFirstAreaColumn + 2 * k,
                             QString::number(f.area[size_t(k)]));
                if (f.uline[size_t(k)] != 0)
                    typeInto(t->grid(), e + 1, FlankingTableModel::kFirstLineColumn + 2 * k,
                             QString::number(f.uline[size_t(k)]));
            }
        }
        for (int e = 0; e < kFlankingCount; ++e) {
            QCOMPARE(store().flanking[size_t(e)].area, m_shippedStore->flanking[size_t(e)].area);
            QCOMPARE(store().flanking[size_t(e)].uline, m_shippedStore->flanking[size_t(e)].uline);
        }
        QVERIFY(store().fieldPresent);
        QCOMPARE(int(m_window->graphView()->displayMode()), int(DisplayMode::Temperatures));
        compareWithShipped();
        QVERIFY(t->statusText().startsWith(QStringLiteral("Element ")));

        // Each typed index is one undo state: undo takes the last one back, redo brings it again.
        // The last was z2 of element 2's box.
        const std::array<uint16_t, 6> area2 = store().flanking[1].area;
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(store().flanking[1].area[5], uint16_t(0));
        QCOMPARE(store().flanking[1].A, 0.0);
        QVERIFY(quantities()[ResultPsi] != m_shipped[ResultPsi]);
        QVERIFY(store().fieldPresent);
        m_window->action(CmdRedo)->trigger();
        QCOMPARE(store().flanking[1].area, area2);
        compareWithShipped();

        // Saved, the model file holds the keys of the shipped file.
        QVERIFY(m_window->fileSave());
        const QStringList saved = flankingLines(QString::fromStdString(store().documentPath));
        QCOMPARE(saved, flankingLines(QStringLiteral(VELDA_SOURCE_DIR "/examples/floor_junction.vdt")));
        QVERIFY(saved.size() == 9);
    }

    void anInvalidLineIsShownWithItsReasonNotRefused()
    {
        QVERIFY(m_window->openPath(writeBare()));
        FlankingTableView* t = table();
        QVERIFY(t);
        typeInto(t->grid(), 1, FlankingTableModel::kFirstLineColumn + 1 * 2, QString::number(6));  // x2 only
        typeInto(t->grid(), 1, FlankingTableModel::kFirstLineColumn + 5 * 2, QString::number(5));  // z2: two extents
        QCOMPARE(store().flanking[0].uline, (std::array<uint16_t, 6>{0, 6, 0, 0, 0, 5}));
        QVERIFY(t->statusText().contains(QStringLiteral("niet recht")));
        typeInto(t->grid(), 1, FlankingTableModel::kFirstLineColumn + 5 * 2, QString::number(99));  // beyond Z
        QCOMPARE(store().flanking[0].uline[5], uint16_t(5));  // refused: the stored value again
        QCOMPARE(t->grid().cell(1, FlankingTableModel::kFirstLineColumn + 10).text, QStringLiteral("5"));
        // Ctrl+Delete clears the element, one undo state.
        t->grid().setFocusCell(1, 1);
        QVERIFY(t->clearElement());
        QVERIFY(!store().flanking[0].ulineDefined());
        m_window->action(CmdUndo)->trigger();
        QCOMPARE(store().flanking[0].uline[5], uint16_t(5));
    }

    void theProposalTakenOverGivesTheShippedPsi()
    {
        QVERIFY(m_window->openPath(writeBare()));
        m_window->flankingCommands().confirmProposal = [this](const std::vector<FlankingElement>& p) {
            ++m_offers;
            return p.size() == 2;
        };
        store().report = m_shippedStore->report;  // as if set before: the proposal keeps options set
        m_window->action(CmdSolve)->trigger();
        QCOMPARE(m_offers, 1);
        QVERIFY(m_window->frame(ViewKind::Flanking));
        for (int e = 0; e < 2; ++e)
            QCOMPARE(store().flanking[size_t(e)].area, m_shippedStore->flanking[size_t(e)].area);
        compareWithShipped();
        // One undo state: undo leaves the model as calculated, without elements.
        m_window->action(CmdUndo)->trigger();
        QVERIFY(!store().flanking[0].areaDefined());
        QVERIFY(!store().modified);
        QVERIFY(store().fieldPresent);
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());
        m_window->action(CmdRedo)->trigger();
        compareWithShipped();
        // Not offered again after the next calculation: the model has its elements.
        m_window->action(CmdSolve)->trigger();
        QCOMPARE(m_offers, 1);
    }

    void aULineAndAnAreaArePickedInTheGraphView()
    {
        QVERIFY(m_window->openPath(writeBare()));
        store().report = m_shippedStore->report;
        m_window->action(CmdSolve)->trigger();
        FlankingTableView* t = table();
        QVERIFY(t);
        GraphView* g = m_window->graphView();
        QVERIFY(g);
        t->grid().setFocusCell(1, 1);
        // The model's viewpoint looks at the section's face y = 0; the points lie just inside the
        // wall's faces, near the grid points wanted.
        QVERIFY(t->pickInGraphView(FlankingPart::ULine));
        QVERIFY(g->pickingGridPoints());
        QVERIFY(g->pickGridPointAt(pixelOf(205, 0, 3165)));  // the brick's outer face at the top: (2, 0, 32)
        QVERIFY(g->pickingGridPoints());
        QVERIFY(g->pickGridPointAt(pixelOf(535, 0, 3165)));  // the inner leaf's inner face: (6, 0, 32)
        QVERIFY(!g->pickingGridPoints());
        QCOMPARE(store().flanking[0].uline, (std::array<uint16_t, 6>{2, 6, 0, 0, 32, 32}));
        QCOMPARE(store().flanking[0].U, m_shippedStore->flanking[0].U);

        QVERIFY(t->pickInGraphView(FlankingPart::Area));
        QVERIFY(g->pickGridPointAt(pixelOf(535, 0, 1775)));
        QVERIFY(g->pickGridPointAt(pixelOf(535, 0, 3165)));
        QCOMPARE(store().flanking[0].area, m_shippedStore->flanking[0].area);  // one cell deep through Y
        QCOMPARE(store().flanking[0].A, m_shippedStore->flanking[0].A);

        // Two points not on one grid edge set nothing and say why; Escape ends a pick.
        QVERIFY(t->pickInGraphView(FlankingPart::ULine));
        QVERIFY(g->pickGridPointAt(pixelOf(205, 0, 3165)));
        QVERIFY(g->pickGridPointAt(pixelOf(535, 0, 1775)));
        QVERIFY(t->statusText().contains(QStringLiteral("niet op één rasterlijn")));
        QCOMPARE(store().flanking[0].uline, (std::array<uint16_t, 6>{2, 6, 0, 0, 32, 32}));
        QVERIFY(t->pickInGraphView(FlankingPart::Area));
        QTest::keyClick(g, Qt::Key_Escape);
        QVERIFY(!g->pickingGridPoints());

        // A table closed during a pick takes the pick with it.
        QVERIFY(t->pickInGraphView(FlankingPart::ULine));
        QVERIFY(g->pickGridPointAt(pixelOf(205, 0, 3165)));
        m_window->frame(ViewKind::Flanking)->close();
        QTest::qWait(0);
        QVERIFY(!m_window->frame(ViewKind::Flanking));
        QVERIFY(g->pickGridPointAt(pixelOf(535, 0, 1775)));
        QCOMPARE(store().flanking[0].uline, (std::array<uint16_t, 6>{2, 6, 0, 0, 32, 32}));

        // Each pick one undo state.
        m_window->action(CmdUndo)->trigger();
        QVERIFY(!store().flanking[0].areaDefined());
        QVERIFY(store().flanking[0].ulineDefined());
        m_window->action(CmdUndo)->trigger();
        QVERIFY(!store().flanking[0].ulineDefined());
        QVERIFY(store().fieldPresent);
    }

    void commandsAndShortcuts()
    {
        QCOMPARE(m_window->action(CmdShowFlanking)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
        QVERIFY(!m_window->action(CmdShowFlanking)->isEnabled());
        QVERIFY(!m_window->action(CmdReportOptions)->isEnabled());
        QVERIFY(m_window->openPath(writeBare()));
        QVERIFY(m_window->action(CmdShowFlanking)->isEnabled());
        // Unchanged options record nothing.
        m_window->flankingCommands().askReportOptions = [](const ReportOptions& o) {
            return std::optional<ReportOptions>(o);
        };
        QVERIFY(!m_window->flankingCommands().editReportOptions());
        QVERIFY(!m_window->action(CmdUndo)->isEnabled());

        // The table's "Voorstel..." at any time: declined, nothing changes; taken, one undo state.
        FlankingTableView* t = table();
        QVERIFY(t);
        std::vector<FlankingElement> shown;
        t->confirmProposal = [&shown](const std::vector<FlankingElement>& p) {
            shown = p;
            return false;
        };
        QVERIFY(!t->propose());
        QCOMPARE(shown.size(), size_t(2));
        QVERIFY(!store().flanking[0].areaDefined());
        QVERIFY(proposalText(shown).startsWith(QStringLiteral("Element 1: vlak x 6-6, y 0-1, z 18-32 (A = 1.400 m²)")));
        t->confirmProposal = [](const std::vector<FlankingElement>&) { return true; };
        QVERIFY(t->propose());
        QCOMPARE(store().flanking[1].area, shown[1].area);
        QCOMPARE(store().report.rptp, 1);  // no option was set: f and psi are reported
        m_window->action(CmdUndo)->trigger();
        QVERIFY(!store().flanking[0].areaDefined());
        QCOMPARE(store().report.rptp, 0);
    }

private:
    ModelStore& store() { return *m_app->context().store; }

    std::map<int, float> quantities()
    {
        std::map<int, float> q;
        const ResultList& l = m_app->context().results;
        for (int i = 0; i < l.count; ++i) q[l[i].id] = l[i].value;
        return q;
    }

    void compareWithShipped()
    {
        const std::map<int, float> q = quantities();
        for (int id : {int(ResultPsi), int(ResultLength1), ResultLength1 + 1, int(ResultTransmittance1),
                       ResultTransmittance1 + 1, int(ResultNamedU), int(ResultEquivalentU)}) {
            QVERIFY2(q.count(id), qPrintable(QString::number(id)));
            QVERIFY2(std::abs(q.at(id) - m_shipped.at(id)) <= 1e-6f * std::abs(m_shipped.at(id)),
                     qPrintable(QStringLiteral("%1: %2 against %3").arg(id).arg(q.at(id)).arg(m_shipped.at(id))));
        }
    }

    /// A copy of the shipped example without its flanking elements and report options.
    QString writeBare()
    {
        const QString path = m_dir.filePath(QStringLiteral("bare.vdt"));
        ModelStore s;
        if (!readModelFile(s, ParameterSet{}, std::string(VELDA_SOURCE_DIR) + "/examples/floor_junction.vdt", false))
            qFatal("cannot read the example");
        for (FlankingElement& f : s.flanking) f = FlankingElement{};
        s.report = ReportOptions{};
        QFile::remove(path);
        QFile::remove(QString::fromStdString(resultsFilePath(path.toStdString())));
        if (!saveModelFiles(s, path.toStdString()).succeeded()) qFatal("cannot write the copy");
        return path;
    }

    /// The area, uval and report lines of a model file.
    static QStringList flankingLines(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines;
        for (const QByteArray& l : f.readAll().split('\n')) {
            const QByteArray t = l.trimmed();
            for (const char* key : {"area=", "uval=", "rpt", "naue="})
                if (t.startsWith(key)) lines << QString::fromLatin1(t);
        }
        return lines;
    }

    FlankingTableView* table()
    {
        m_window->action(CmdShowFlanking)->trigger();
        QMdiSubWindow* f = m_window->frame(ViewKind::Flanking);
        return f ? qobject_cast<FlankingTableView*>(f->widget()) : nullptr;
    }

    QPoint pixelOf(double x, double y, double z)
    {
        const GraphView* g = m_window->graphView();
        const auto w = g->camera().windowMatrix(store().extents).apply(x, y, z);
        return QPoint(int(std::lround(w[0] / w[3])), int(std::lround(w[1] / w[3])));
    }

    std::map<int, float> m_shipped;
    std::unique_ptr<ModelStore> m_shippedStore;
    int m_offers = 0;
};

QTEST_MAIN(FlankingElementsTest)
#include "flanking_elements_test.moc"
