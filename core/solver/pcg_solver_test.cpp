#include "core/solver/pcg_solver.h"

#include <gtest/gtest.h>

#include "core/model/model_store.h"
#include "core/model/temperature_field.h"
#include "core/solver/heat_flows.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"

namespace velda {
namespace {

using test::Layer;

TEST(LayeredSlab, LinearProfileAndKnownHeatFlow)
{
    ModelStore s;
    // 100 mm concrete (2.0) + 50 mm insulation (0.04); Rsi 0.13, Rse 0.04.
    test::makeLayeredWall(s, {{5, 2.0f, 100, 10}, {6, 0.04f, 50, 5}}, 1 / 0.13f, 25, 2, 2);
    const CalculationResult r = runCalculation(s);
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

}  // namespace
}  // namespace velda
