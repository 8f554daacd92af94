#include "core/solver/balance_evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/solver/discretisation.h"
#include "core/solver/incomplete_cholesky.h"
#include "core/solver/parallel.h"
#include "core/solver/pcg_solver.h"
#include "core/solver/solver_test_support.h"
#include "core/solver/system_matrix.h"

namespace velda {
namespace {

TEST(HeatBalance, DivergencesOfAFieldSetByHand)
{
    // One material cell of 1 m (λ 1) between 20 °C on −X and 0 °C on +X, both h = 10: quarter
    // faces K = 2.5 W/K, edge conductances 0.25 W/K. The warm face's nodes at 14 °C and the cold
    // face's at 5 °C.
    ModelStore s;
    s.resetModel(ParameterSet{});
    s.grun = 1;
    test::setWidths(s, {1, 1, 1}, {1}, {1});
    test::environment(s, 1, 20, 10);
    test::environment(s, 2, 0, 10);
    test::material(s, 5, 1);
    test::addBlock(s, 1, 0, 1, 0, 1, 0, 1);
    test::addBlock(s, 5, 1, 2, 0, 1, 0, 1);
    test::addBlock(s, 2, 2, 3, 0, 1, 0, 1);
    s.recomputeDerived();
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    ASSERT_EQ(numberNodes(s), 8);
    SystemMatrix m;
    buildPattern(s, m);
    assemble(s, m);
    std::vector<double> x(8);
    auto node = [&](int i, int j, int k) { return size_t(std::max(0, s.nodeGrid->at(i, j, k))); };
    for (int j = 0; j <= 1; ++j)
        for (int k = 0; k <= 1; ++k) {
            x[node(1, j, k)] = 14;
            x[node(2, j, k)] = 5;
        }
    BalanceEvaluation balance(m);
    std::vector<float> flows(size_t(m.nc), -1.0f);
    const BalanceMeasures measures = balance.evaluate(x.data(), ParallelSettings{}, flows.data());
    // In: 4 · 2.5 · (20 − 14) = 60 W; out: 4 · 2.5 · 5 = 50 W. Object: 200 · |60 − 50| / 110.
    EXPECT_NEAR(measures.objectDivergence, 200.0 * 10 / 110, 1e-4);
    // A warm node takes 15 W from outside and passes 0.25 · 9 = 2.25 W on: 12.75 of 17.25 W
    // unbalanced; a cold node 10.25 of 14.75 W. The worst, times 200.
    EXPECT_NEAR(measures.nodeDivergence, 200.0 * 12.75 / 17.25, 1e-4);
    for (int j = 0; j <= 1; ++j)
        for (int k = 0; k <= 1; ++k) {
            EXPECT_NEAR(flows[node(1, j, k)], 15, 1e-5);
            EXPECT_NEAR(flows[node(2, j, k)], -12.5, 1e-5);
        }
    // The solution: R = 0.1 + 1 + 0.1 m².K/W, 20 / 1.2 W through the square metre; the warm
    // face at 20 − 16.667 · 0.1 °C. Both divergences then vanish.
    bool present = false;
    IncompleteCholesky factor(m);
    factor.setup();
    PcgSolver solver(m, factor);
    IterationState state;
    const CycleResult r = solver.iterate(x.data(), present, s.settings, state, {});
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(x[node(1, 0, 0)], 20 - 20 / 1.2 * 0.1, 1e-4);
    EXPECT_LT(state.objectDivergence, s.settings.mxod);
    EXPECT_LT(state.nodeDivergence, s.settings.mxnd);
}

}  // namespace
}  // namespace velda
