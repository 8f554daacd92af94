#include "core/solver/condensation_check.h"

#include <gtest/gtest.h>

namespace velda {
namespace {

TEST(CondensationCheck, SaturationPressureOverWaterAndIce)
{
    EXPECT_NEAR(saturationPressure(0), 610.5, 1e-9);
    EXPECT_NEAR(saturationPressure(20), 2337, 1);  // the familiar 2.34 kPa
    EXPECT_NEAR(saturationPressure(-5), 401.2, 0.1);
    for (double theta : {-30.0, -5.0, -0.1, 0.0, 3.6, 15.7, 20.0, 35.0})
        EXPECT_NEAR(saturationTemperature(saturationPressure(theta)), theta, 1e-9) << theta;
}

TEST(CondensationCheck, HumidityClassExcessFallsToZeroAtTwentyDegrees)
{
    EXPECT_DOUBLE_EQ(classVapourExcess(1, -5), 270);
    EXPECT_DOUBLE_EQ(classVapourExcess(5, 0), 1350);
    EXPECT_DOUBLE_EQ(classVapourExcess(3, 10), 405);
    EXPECT_DOUBLE_EQ(classVapourExcess(3, 20), 0);
    EXPECT_DOUBLE_EQ(classVapourExcess(4, 25), 0);
}

// January in De Bilt (3.6 °C, 88 %), humidity class 3, 20 °C inside, by hand:
//   psat(3.6) = 610.5·exp(17.269·3.6/240.9) = 790.2 Pa, pe = 0.88·790.2 = 695.4 Pa
//   Δp = 1.10 · 810·(1 − 3.6/20) = 730.6 Pa, pi = 1426.0 Pa
//   mould: psat,min = pi/0.8 = 1782.5 Pa, θsi,min = 15.70 °C, fRsi,min = 12.10/16.4 = 0.738
//   condensation: psat,min = pi, θsi,min = 12.26 °C, fRsi,min = 0.528
TEST(CondensationCheck, AMonthWorkedByHand)
{
    const CondensationAssessment a = assessCondensation(0.70, 0.65, deBiltClimate(), InnerClimate{20, 3, {}});
    const MonthAssessment& jan = a.months[0];
    EXPECT_NEAR(jan.outerPressure, 695.4, 0.05);
    EXPECT_NEAR(jan.vapourExcess, 730.6, 0.05);
    EXPECT_NEAR(jan.innerPressure, 1426.0, 0.05);
    EXPECT_NEAR(jan.mouldSurface, 15.70, 0.005);
    ASSERT_TRUE(jan.mouldFactor);
    EXPECT_NEAR(*jan.mouldFactor, 0.738, 0.0005);
    EXPECT_NEAR(jan.condensationSurface, 12.26, 0.005);
    EXPECT_NEAR(*jan.condensationFactor, 0.528, 0.0005);
    // December (4.2 °C, 90 %) needs a little more than January: it is the critical month of De
    // Bilt at class 3. f 0.70 meets the requirement, not the mould criterion, and does meet the
    // condensation criterion.
    ASSERT_TRUE(a.mould && a.condensation);
    EXPECT_EQ(a.mould->month, 11);
    for (const MonthAssessment& m : a.months) EXPECT_LE(*m.mouldFactor, a.mould->limit);
    EXPECT_NEAR(a.mould->limit, 0.741, 0.0005);
    EXPECT_TRUE(a.required.passes());
    EXPECT_NEAR(a.required.margin, 0.05, 1e-12);
    EXPECT_FALSE(a.mould->passes());
    EXPECT_NEAR(a.mould->margin, 0.700 - 0.741, 1e-12);
    EXPECT_TRUE(a.condensation->passes());
    EXPECT_FALSE(a.passes());
}

TEST(CondensationCheck, GivenExcessMonthsWithoutHeatingAndEqualFigures)
{
    MonthlyClimate warm = deBiltClimate();
    warm.months[6].temperature = 22;  // warmer than inside: nothing to assess in July
    InnerClimate inner{20, 3, 500.0};
    const CondensationAssessment a = assessCondensation(0.6504, 0.65, warm, inner);
    EXPECT_DOUBLE_EQ(a.months[0].vapourExcess, 500);  // as given, without margin
    EXPECT_FALSE(a.months[6].mouldFactor);
    EXPECT_TRUE(a.months[5].mouldFactor);
    // 0.6504 shows as 0.650: it meets a requirement of 0.650 with margin 0.000.
    EXPECT_TRUE(a.required.passes());
    EXPECT_DOUBLE_EQ(a.required.margin, 0);
    // No month below the inner temperature: no monthly verdicts.
    MonthlyClimate hot = deBiltClimate();
    for (MonthClimate& m : hot.months) m.temperature = 25;
    const CondensationAssessment h = assessCondensation(0.5, 0.65, hot, inner);
    EXPECT_FALSE(h.mould);
    EXPECT_FALSE(h.condensation);
    EXPECT_FALSE(h.passes());
}

}  // namespace
}  // namespace velda
