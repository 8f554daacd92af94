#include "core/solver/thermal_quantities.h"

#include <gtest/gtest.h>

#include "core/model/model_store.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"

namespace velda {
namespace {

/// Environments 1 (20 °C) and 2 (0 °C) with given per-colour results.
void makeResults(ModelStore& s, int nz)
{
    test::makeLayeredWall(s, {{5, 1, 100, 2}}, 8, 25, 2, nz);
    s.colours[1].tmin = 15;
    s.colours[1].tmax = 19;
    s.colours[1].heatIn = 10;
    s.colours[2].heatOut = 12;
}

TEST(ThermalQuantities, StoredResults)
{
    ModelStore s;
    makeResults(s, 2);
    computeStoredResults(s);
    EXPECT_FLOAT_EQ(s.summary.tfac, 0.75f);
    EXPECT_EQ(s.summary.cltf, 1);
    EXPECT_FLOAT_EQ(s.summary.dtie, 20);
    EXPECT_FLOAT_EQ(s.summary.heat, 11);  // the mean of 10 in and 12 out

    // A second colour at the inner temperature whose surface got colder wins.
    test::environment(s, 3, 20, 8).tmin = 12;
    s.colours[3].tmax = 19;
    computeStoredResults(s);
    EXPECT_EQ(s.summary.cltf, 3);
    EXPECT_FLOAT_EQ(s.summary.tfac, 0.6f);

    // One environment temperature only: nothing to derive.
    s.colours[2].temp = 20;
    computeStoredResults(s);
    EXPECT_EQ(s.summary, ResultSummary{});
}

TEST(ThermalQuantities, ListFollowsTheReportOptionsAndTheDimension)
{
    ModelStore s;
    makeResults(s, 2);
    computeStoredResults(s);
    EXPECT_EQ(buildResultList(s).count, 0);
    s.report.rptf = 1;
    ResultList l = buildResultList(s);
    ASSERT_EQ(l.count, 1);
    EXPECT_EQ(l[0].id, ResultTemperatureFactor);
    EXPECT_FLOAT_EQ(l[0].value, 0.75f);

    auto ids = [](const ResultList& list) {
        std::vector<int> v;
        for (int n = 0; n < list.count; ++n) v.push_back(list[n].id);
        return v;
    };
    // Three-dimensional with all options, no flanking elements: A and U are not listed.
    l = buildResultList(s, true);
    EXPECT_EQ(ids(l), (std::vector<int>{0, 1, 16, 8, 9, 10}));
    EXPECT_FLOAT_EQ(l[1].value, 11);
    EXPECT_FLOAT_EQ(l[2].value, 11.0f / 20);
    EXPECT_EQ(l[3].value, 0);  // dL needs a flanking element
    EXPECT_EQ(l[5].value, 0);  // the named value needs A1

    // One cell thick along Z: per metre of the depth (100 mm).
    ModelStore flat;
    makeResults(flat, 1);
    computeStoredResults(flat);
    l = buildResultList(flat, true);
    EXPECT_EQ(ids(l), (std::vector<int>{0, 11, 17, 15, 9, 10}));
    EXPECT_NEAR(l[1].value, 110, 1e-3);
    EXPECT_NEAR(l[2].value, 5.5, 1e-4);
}

TEST(ThermalQuantities, AFactorOfASurfaceWithoutNodesIsNoNumber)
{
    // Only environment cells: nothing conducts, so no surface temperature was ever evaluated.
    ModelStore s;
    s.resetModel(ParameterSet{});
    test::setWidths(s, {100, 100}, {100}, {100});
    test::environment(s, 1, 20, 8);
    test::environment(s, 2, 0, 25);
    test::addBlock(s, 1, 0, 1, 0, 1, 0, 1);
    test::addBlock(s, 2, 1, 2, 0, 1, 0, 1);
    s.recomputeDerived();
    s.report.rptf = 1;
    CalculationOptions o;
    o.useStoredSolution = false;
    const CalculationResult r = test::cappedCalculation(s, o);
    ASSERT_TRUE(r.succeeded()) << r.message;
    EXPECT_EQ(r.variables, 0);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(s.summary.tfac, 0);  // not (9e9 − 0) / 20
    EXPECT_EQ(s.summary.cltf, 1);
    EXPECT_FALSE(temperatureFactorDefined(s));
    ResultList l = buildResultList(s, true);
    ASSERT_GE(l.count, 2);
    EXPECT_EQ(l[0].id, ResultTemperatureFactor);
    EXPECT_FALSE(l[0].defined);
    EXPECT_EQ(l[0].value, 0);
    EXPECT_TRUE(l[1].defined);  // no heat flows through nothing: Q is 0
    EXPECT_EQ(l[1].value, 0);

    // A solved surface defines it; so does a stored summary without per-colour results.
    ModelStore w;
    test::makeLayeredWall(w, {{5, 1, 100, 2}}, 8, 25);
    ASSERT_TRUE(test::cappedCalculation(w, o).succeeded());
    EXPECT_TRUE(temperatureFactorDefined(w));
    s.fieldPresent = false;
    EXPECT_TRUE(temperatureFactorDefined(s));
}

TEST(ThermalQuantities, LabelsAndUnits)
{
    EXPECT_EQ(resultLabel(ResultTemperatureFactor, "Ufloor"), "f  [-]  ");
    EXPECT_EQ(resultLabel(3, "Ufloor"), "A2  [m²]  ");
    EXPECT_EQ(resultLabel(7, "Ufloor"), "U3  [W/(m².K)]  ");
    EXPECT_EQ(resultLabel(ResultNamedU, "Uwand"), "Uwand  [W/(m².K)]  ");
    EXPECT_EQ(resultLabel(14, ""), "l3  [m]  ");
    EXPECT_EQ(resultLabel(ResultPsi, ""), "ψ  [W/(m.K)]  ");
    EXPECT_EQ(resultName(ResultPsi, ""), "psi");
    EXPECT_EQ(resultLabel(ResultCoupling2D, ""), "L2D  [W/(m.K)]  ");
    EXPECT_EQ(resultUnit(ResultHeatFlow2D), "W/m");
}

}  // namespace
}  // namespace velda
