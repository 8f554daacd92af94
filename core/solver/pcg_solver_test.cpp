#include "core/solver/pcg_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "core/solver/balance_schedule.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/discretisation.h"
#include "core/solver/heat_flows.h"
#include "core/solver/incomplete_cholesky.h"
#include "core/solver/preconditioner.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"
#include "core/solver/system_matrix.h"

namespace velda {
namespace {

using test::Layer;

TEST(LayeredSlab, LinearProfileAndKnownHeatFlow)
{
    ModelStore s;
    // 100 mm concrete (2.0) + 50 mm insulation (0.04); Rsi 0.13, Rse 0.04.
    test::makeLayeredWall(s, {{5, 2.0f, 100, 10}, {6, 0.04f, 50, 5}}, 1 / 0.13f, 25, 2, 2);
    const CalculationResult r = test::cappedCalculation(s);
    ASSERT_TRUE(r.succeeded()) << r.message;
    const double R = 0.13 + 0.1 / 2.0 + 0.05 / 0.04 + 0.04;
    const double q = 20 / R;  // W/m²
    const double area = 0.2 * 0.2;
    EXPECT_NEAR(s.summary.heat, q * area, 1e-3 * q * area);
    EXPECT_NEAR(s.summary.dtie, 20, 1e-6);
    // Surface and interface temperatures along the X axis.
    const double tsi = 20 - q * 0.13;
    const double tint = tsi - q * 0.1 / 2.0;
    EXPECT_NEAR(temperatureAt(s, 1, 1, 1), tsi, 1e-3);
    EXPECT_NEAR(temperatureAt(s, 11, 0, 2), tint, 1e-3);
    EXPECT_NEAR(temperatureAt(s, 16, 2, 0), q * 0.04, 1e-3);
    // Linear within a layer.
    for (int i = 1; i <= 11; ++i)
        EXPECT_NEAR(temperatureAt(s, i, 1, 1), tsi - (tsi - tint) * (i - 1) / 10.0, 1e-3) << i;
    EXPECT_NEAR(s.summary.tfac, (tsi - 0) / 20.0, 1e-4);
    EXPECT_EQ(s.summary.cltf, 1);
    EXPECT_TRUE(s.fieldPresent);
}

/// z := r / diag(A): the simplest preconditioner, for the loop alone.
class DiagonalPreconditioner final : public Preconditioner {
public:
    explicit DiagonalPreconditioner(const SystemMatrix& m) : m_a(m) {}
    void setup(InterruptionPoll*) override {}
    double apply(const double* r, double* z) const override
    {
        ++applications;
        double rz = 0;
        for (int32_t i = 0; i < m_a.n; ++i) {
            z[i] = r[i] / m_a.diag[size_t(i)];
            rz += r[i] * z[i];
        }
        return rz;
    }
    size_t bytes() const override { return 0; }
    mutable int applications = 0;

private:
    const SystemMatrix& m_a;
};

/// A wall with a steel bar through its insulation, assembled.
void wallWithSteelBar(ModelStore& s, SystemMatrix& m)
{
    test::makeLayeredWall(s, {{5, 2.0f, 100, 6}, {6, 0.04f, 50, 4}}, 8, 25, 6, 5);
    test::material(s, 7, 50);
    test::addBlock(s, 7, 4, 11, 2, 4, 1, 3);
    s.recomputeDerived();
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    numberNodes(s);
    buildPattern(s, m);
    assemble(s, m);
}

TEST(PcgSolver, TheLoopTakesAnyPreconditioner)
{
    // A wall with a steel bar through its insulation, iterated by the same loop and stop test
    // with the diagonal and with the incomplete Cholesky factor: both meet the criteria and give
    // the same field within them, the weaker preconditioner in more iterations, each applied
    // once per iteration.
    ModelStore s;
    SystemMatrix m;
    wallWithSteelBar(s, m);
    IncompleteCholesky factor(m);
    factor.setup();
    DiagonalPreconditioner diagonal(m);
    struct Run {
        std::vector<double> x;
        CycleResult cycle;
        IterationState state;
    };
    auto run = [&](Preconditioner& preconditioner) {
        Run out;
        out.x.assign(size_t(m.n), 0.0);
        bool present = false;
        PcgSolver solver(m, preconditioner);
        out.cycle = solver.iterate(out.x.data(), present, s.settings, out.state, {});
        EXPECT_TRUE(present);
        return out;
    };
    const Run ic = run(factor);
    const Run jacobi = run(diagonal);
    for (const Run* r : {&ic, &jacobi}) {
        EXPECT_TRUE(r->cycle.converged);
        EXPECT_LT(r->state.maxDeltaT, s.settings.mxdt);
        EXPECT_LT(r->state.objectDivergence, s.settings.mxod);
        EXPECT_LT(r->state.nodeDivergence, s.settings.mxnd);
    }
    EXPECT_EQ(diagonal.applications, jacobi.cycle.iterations);
    EXPECT_GT(jacobi.cycle.iterations, ic.cycle.iterations);
    double worst = 0;
    for (size_t i = 0; i < ic.x.size(); ++i) worst = std::max(worst, std::fabs(ic.x[i] - jacobi.x[i]));
    std::printf("iterations IC(0) %d, diagonal %d, largest difference %.3g K\n", ic.cycle.iterations,
                jacobi.cycle.iterations, worst);
    EXPECT_LT(worst, 1e-3);
}

TEST(PcgSolver, MaxDeltaTIsTheLargestChangeOfAllNodes)
{
    // One iteration from x = 0, so that every node's change is its new temperature. The largest
    // is at the first node, which a wrongly compiled max reduction left out; on one thread and
    // with the parallel loops forced on.
    ModelStore s;
    SystemMatrix m;
    wallWithSteelBar(s, m);
    CalculationSettings once = s.settings;
    once.iter = 1;
    for (int threads : {1, 4}) {
        ParallelSettings par;
        par.threads = threads;
        par.threshold = 0;
        IncompleteCholesky factor(m, par);
        factor.setup();
        PcgSolver solver(m, factor, par);
        std::vector<double> x(size_t(m.n), 0.0);
        bool present = false;
        IterationState state;
        ASSERT_EQ(solver.iterate(x.data(), present, once, state, {}).iterations, 1);
        size_t at = 0;
        for (size_t i = 0; i < x.size(); ++i)
            if (std::fabs(x[i]) > std::fabs(x[at])) at = i;
        ASSERT_EQ(at, 0u);  // the case that shows the fault
        EXPECT_EQ(state.maxDeltaT, float(std::fabs(x[0]))) << threads;
    }
}

TEST(BalanceSchedule, EveryTenthOnceMoreWhenTheChangeComesCloseThenEveryIteration)
{
    // The iterations after which the balance is due, for a largest change that halves each
    // iteration (criterion 1e-4, so "close" below 1e-3) and a caller that asks for every
    // iteration from a given one on (when the divergences are close too; 0: never).
    struct Case {
        const char* what;
        double first, factor;
        int everyFrom;
        std::vector<int> due;
    };
    const Case cases[] = {
        {"never close", 1, 1, 0, {10, 20, 30}},
        {"close at 7, divergences too", 0.05, 0.5, 7, {7, 8, 9, 10, 11, 12, 13}},
        // The extra evaluation must not put the tenth off: the divergences may come close later.
        {"close at 7, divergences at 10", 0.05, 0.5, 10, {7, 10, 11, 12}},
        {"close at 7, divergences never", 0.05, 0.5, 0, {7, 10, 20, 30}},
        {"close at 10 itself", 0.4, 0.5, 0, {10, 20, 30}},
        {"close at 12", 1.6, 0.5, 0, {10, 12, 20, 30}},
    };
    for (const Case& c : cases) {
        BalanceSchedule schedule;
        std::vector<int> due;
        double change = c.first;
        for (int k = 1; k <= 32 && due.size() < c.due.size(); ++k, change *= c.factor) {
            if (schedule.due(change, 1e-4)) due.push_back(k);
            if (c.everyFrom > 0 && k >= c.everyFrom && schedule.interval > 1) schedule.everyIteration();
        }
        EXPECT_EQ(due, c.due) << c.what;
    }
}

}  // namespace
}  // namespace velda
