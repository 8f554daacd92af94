// The shared behaviour of the table views, on a small table over a fake host: creation at the
// first showing, refilling when the model changes, and the after-change steps.
#include <QtTest>
#include <cmath>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/test_support.h"
#include "core/model/undo_history.h"
#include "views/tables/table_host.h"
#include "views/tables/table_view.h"

using namespace velda;

namespace {

class FakeHost : public TableHost {
public:
    ModelStore& store() override { return m_store; }
    GraphView* graphView() override { return nullptr; }
    void recordState(int kind, int row, int column) override { recorded.push_back({kind, row, column}); }
    void afterModelEdit(int kind, int row, int column) override
    {
        recordState(kind, row, column);
        ++recomputed;
        emit modelChanged();
    }
    void afterDefinitionEdit(int kind, int row, int column) override { afterModelEdit(kind, row, column); }
    bool setCutBox(const CutBox& box, int row, int column) override
    {
        m_store.cutBox = box;
        recordState(HistoryCutBox, row, column);
        return true;
    }

    ModelStore m_store;
    std::vector<std::array<int, 3>> recorded;
    int recomputed = 0;
};

/// Rows as many as `rows`, one column of numbers.
class CountingTable : public TableView {
public:
    CountingTable(FakeHost& host) : TableView(host, 10099, TableFocus::Raster) {}
    int rows = 3;
    int fills = 0;
    double scale = 10;

protected:
    void setUpGrid() override
    {
        grid().setColumnCount(2);
        grid().setFixedRowCount(1);
        grid().setFixedColumnCount(1);
        grid().setRowCount(rows + 1);
    }
    void fill() override
    {
        ++fills;
        grid().setText(0, 1, QStringLiteral("Waarde"));
        for (int r = 1; r <= rows; ++r) grid().setText(r, 1, QString::number(r * scale));
    }
    QPoint initialFocus() const override { return {2, 1}; }
};

}  // namespace

class TableViewTest : public QObject {
    Q_OBJECT
private slots:
    void createdAtTheFirstShowing()
    {
        FakeHost host;
        CountingTable t(host);
        // Construction must not fill: the subclass overrides cannot be reached from the base
        // constructor.
        QCOMPARE(t.fills, 0);
        t.resize(200, 150);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QCOMPARE(t.fills, 1);
        QCOMPARE(t.grid().rowCount(), 4);
        QCOMPARE(t.grid().focusRow(), 2);
        QCOMPARE(t.grid().focusColumn(), 1);
        // Holds only if the columns were fitted after the header text was written.
        QVERIFY(t.grid().columnWidth(1) >= QFontMetrics(t.grid().font()).horizontalAdvance(QStringLiteral("Waarde")));
        // A model change refills, keeping the current cell while it exists.
        t.rows = 5;
        // Signal and slot share a thread, so the refill has finished when emit returns and can be
        // checked at once.
        emit host.modelChanged();
        QCOMPARE(t.fills, 2);
        QCOMPARE(t.grid().rowCount(), 6);
        // Row 5 did not exist before the refill; its text is 5 * 10.
        QCOMPARE(t.grid().text(5, 1), QStringLiteral("50"));
        // The refill must not jump back to the initial cell or lose the current one.
        QCOMPARE(t.grid().focusRow(), 2);
        t.selectCell(5, 1);
        QCOMPARE(t.grid().focusRow(), 5);
    }

    void aRefillWithLongerNumbersWidensTheirColumn()
    {
        // Fitted to "Waarde" and "30" at the first showing; a refill brings results of more digits.
        FakeHost host;
        CountingTable t(host);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.scale = -123456.789;
        emit host.modelChanged();
        const QString longest = t.grid().text(3, 1);
        QCOMPARE(longest, QStringLiteral("-370370"));
        QVERIFY(t.grid().columnWidth(1) >= QFontMetrics(t.grid().font()).horizontalAdvance(longest));
    }

    void afterChangeClearsTheResults()
    {
        FakeHost host;
        ModelStore& s = host.store();
        test::makeDetailA(s);
        // The table changed a width: the flanking area box over the whole X-Z face follows it.
        s.flanking[0].area = {0, 3, 0, 0, 0, 2};
        s.axis(0).w[0] = 30;
        int refills = 0;
        connect(&host, &TableHost::modelChanged, [&refills] { ++refills; });
        s.fieldPresent = true;
        s.summary.tfac = 0.7f;
        s.summary.heat = 12;
        s.cellGrid = std::make_unique<CellGrid>(1, 1, 1);
        CountingTable t(host);
        t.afterChange(2, 7, 4);
        QCOMPARE(host.recorded.size(), 1u);
        QCOMPARE(host.recorded[0], (std::array<int, 3>{2, 7, 4}));
        QVERIFY(s.modified);
        QVERIFY(!s.fieldPresent);
        QCOMPARE(s.summary.tfac, 0.0f);
        QCOMPARE(s.summary.heat, 0.0f);
        QVERIFY(!s.cellGrid);
        // What every edit recomputes: coordinates, extents, the flanking elements.
        QCOMPARE(s.extents.X, 60.0f);
        QVERIFY(std::abs(s.flanking[0].A - 0.6 * 0.6) < 1e-6);  // m², grun 0.01 m
        QCOMPARE(host.recomputed, 1);
        QCOMPARE(refills, 1);
    }
};

QTEST_MAIN(TableViewTest)
#include "table_view_test.moc"
