#include "core/solver/coupling_matrix.h"

#include <gtest/gtest.h>

#include "core/model/model_store.h"
#include "core/solver/solver_test_support.h"

namespace velda {
namespace {

// Three environments whose couplings are known: L01 = 1, L02 = 2, L12 = 3 W/K. A unit
// temperature on environment k makes the flow from i ≠ k −L_ik and from k the sum of its row.
TEST(CouplingMatrix, UnitFlowsGiveTheSymmetricMatrixAndTheFactors)
{
    CouplingCoefficients c;
    c.environments = {{0, {2}, 0}, {15, {3}, 0}, {20, {1}, 0}};
    c.weightings = {{2, 1, {0, 0, 0}, {}}};
    const std::vector<std::vector<double>> flows = {{3, -1, -2}, {-1, 4, -3}};
    const std::vector<std::vector<double>> points = {{0.2}, {0.3}};
    buildCouplingCoefficients(c, flows, points, 2.0);  // per metre of a 2 m deep model
    const double expected[3][3] = {{-1.5, 0.5, 1}, {0.5, -2, 1.5}, {1, 1.5, -2.5}};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(c.at(i, j), expected[i][j]) << i << j;
    EXPECT_EQ(c.weightings[0].g, (std::vector<double>{0.2, 0.3, 0.5}));
    // From environment 2 (20 °C): 1·(20 − 0) + 1.5·(20 − 15) = 27.5 W/m.
    EXPECT_DOUBLE_EQ(c.flowFromMatrix(2), 27.5);
}

TEST(CouplingMatrix, EnvironmentsAreBoundaryTemperaturesThatTakePart)
{
    ModelStore s;
    test::makeLayeredWall(s, {{5, 1.0f, 100, 4}}, 8, 25);
    EXPECT_FALSE(needsSuperposition(s));
    test::environment(s, 7, 20, 5);  // a second colour at 20 °C: the same environment
    test::environment(s, 8, 10, 0);  // hglo 0: takes no part
    test::environment(s, 9, 0, 4, ColourType::ZoneBoundary);
    EXPECT_FALSE(needsSuperposition(s));
    test::environment(s, 10, 15, 5);
    ASSERT_TRUE(needsSuperposition(s));
    const std::vector<CouplingEnvironment> e = couplingEnvironments(s);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].colours, std::vector<int>{2});
    EXPECT_EQ(e[1].colours, std::vector<int>{10});
    EXPECT_EQ(e[2].colours, (std::vector<int>{1, 7}));
    {
        UnitTemperatures unit(s, e, 2);
        EXPECT_EQ(s.colours[1].temp, 1);
        EXPECT_EQ(s.colours[7].temp, 1);
        EXPECT_EQ(s.colours[10].temp, 0);
    }
    EXPECT_EQ(s.colours[10].temp, 15);
    EXPECT_EQ(s.colours[7].temp, 20);
}

}  // namespace
}  // namespace velda
