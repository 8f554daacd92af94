// The two-dimensional validation cases of EN ISO 10211, solved from the shipped example models.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/parameter_set.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/heat_flows.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"
#include "core/solver/thermal_quantities.h"

namespace velda {
namespace {

void loadExample(ModelStore& s, const std::string& name)
{
    test::RecordingSink sink;
    const std::string path = std::string(VELDA_SOURCE_DIR) + "/examples/" + name;
    ASSERT_TRUE(readModelFile(s, ParameterSet{}, path, false)) << path;
    ASSERT_TRUE(sink.messages.empty());
    s.recomputeDerived();
}

/// The plane of an axis at a coordinate (model units), or −1.
int plane(const ModelStore& s, int axis, float coordinate)
{
    for (int p = 0; p <= s.axis(axis).n; ++p)
        if (std::fabs(s.planeCoordinate(axis, p) - coordinate) < 1e-3f) return p;
    return -1;
}

TEST(Iso10211, Case1HalfSquareColumn)
{
    ModelStore s;
    loadExample(s, "iso10211-case1.vdt");
    CalculationOptions o;
    o.useStoredSolution = false;
    const CalculationResult r = test::cappedCalculation(s, o);
    ASSERT_TRUE(r.succeeded()) << r.message;
    // The section lies in X and Z (the standard's y up), one cell deep in Y.
    const float offset = 10;  // the cold environment cells before x = 0 and y = 0
    const float xs[4] = {250, 500, 750, 1000};
    const float ys[7] = {1750, 1500, 1250, 1000, 750, 500, 250};
    const double expected[7][4] = {{9.7, 13.4, 14.7, 15.1}, {5.3, 8.6, 10.3, 10.8}, {3.2, 5.6, 7.0, 7.5},
                                   {2.0, 3.6, 4.7, 5.0},    {1.3, 2.3, 3.0, 3.2},   {0.7, 1.4, 1.8, 1.9},
                                   {0.3, 0.6, 0.8, 0.9}};
    double worst = 0;
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 4; ++col) {
            const int i = plane(s, 0, xs[col] + offset), k = plane(s, 2, ys[row] + offset);
            ASSERT_GE(i, 0);
            ASSERT_GE(k, 0);
            for (int j = 0; j <= 1; ++j) {
                const double t = temperatureAt(s, i, j, k);
                EXPECT_NEAR(t, expected[row][col], 0.1) << "x=" << xs[col] << " y=" << ys[row];
                worst = std::max(worst, std::fabs(t - expected[row][col]));
            }
        }
    RecordProperty("worst", std::to_string(worst));
    // Well inside the tolerance: the table itself is rounded from the exact solution.
    EXPECT_LT(worst, 0.07);
    // The warm and the cold surfaces meet at the top corner: heat only enters through the warm
    // one and only leaves through the cold one (but for rounding on the cold faces, all at
    // 0 °C), and what enters leaves.
    const ColourEntry& warm = s.colours[1];
    const ColourEntry& cold = s.colours[2];
    EXPECT_GT(warm.heatIn, 0);
    EXPECT_LT(warm.heatOut, 1e-6 * warm.heatIn);
    EXPECT_LT(cold.heatIn, 1e-6 * warm.heatIn);
    EXPECT_NEAR(warm.heatIn, cold.heatOut, 1e-4 * warm.heatIn);
    EXPECT_NEAR(s.summary.heat, warm.heatIn, 1e-4 * warm.heatIn);
}

TEST(Iso10211, Case2CompositeSection)
{
    ModelStore s;
    loadExample(s, "iso10211-case2.vdt");
    CalculationOptions o;
    o.useStoredSolution = false;
    const CalculationResult r = test::cappedCalculation(s, o);
    ASSERT_TRUE(r.succeeded()) << r.message;
    const float offset = 10;  // the exterior environment cells before y = 0, along Z
    struct Point {
        const char* name;
        float x, y;
        double t;
    };
    const Point points[] = {{"A", 0, 0, 7.1},    {"B", 500, 0, 0.8},   {"C", 0, 6, 7.9},
                            {"D", 15, 6, 6.3},   {"E", 500, 6, 0.8},   {"F", 0, 11, 16.4},
                            {"G", 15, 11, 16.3}, {"H", 0, 47.5, 16.8}, {"I", 500, 47.5, 18.3}};
    for (const Point& p : points) {
        const int i = plane(s, 0, p.x), k = plane(s, 2, p.y + offset);
        ASSERT_GE(i, 0) << p.name;
        ASSERT_GE(k, 0) << p.name;
        for (int j = 0; j <= 1; ++j) EXPECT_NEAR(temperatureAt(s, i, j, k), p.t, 0.1) << p.name;
    }
    // Heat flow per metre: the model is one cell of 1 m deep.
    const ResultList list = buildResultList(s, true);
    bool found = false;
    for (int n = 0; n < list.count; ++n)
        if (list[n].id == ResultHeatFlow2D) {
            EXPECT_NEAR(list[n].value, 9.5, 0.1);
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_NEAR(s.summary.heat, 9.5, 0.1);
}

}  // namespace
}  // namespace velda
