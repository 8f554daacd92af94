#include "core/solver/surface_coefficient_sets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "core/model/model_store.h"
#include "core/model/temperature_field.h"
#include "core/solver/interruption.h"
#include "core/solver/results_file.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"
#include "core/solver/thermal_quantities.h"

namespace velda {
namespace {

/// A 200 mm wall of λ 1.0 (R 0.2 m²·K/W), 100 × 100 mm: h 7.7 inside and 25 outside for the heat
/// flow, Rsi 0.25 (h 4) inside for the temperature factor.
void twoSetWall(ModelStore& s)
{
    test::makeLayeredWall(s, {{5, 1.0f, 200, 8}}, 7.7f, 25);
    s.colours[1].hfrs = kFactorRuleCoefficient;
    s.settings.mxdt = 1e-7f;
    s.settings.iter = 500;  // a few dozen suffice; a broken assembly fails fast
}

CalculationResult solve(ModelStore& s, InterruptionPoll* poll = nullptr)
{
    CalculationOptions o;
    o.useStoredSolution = false;
    return runCalculation(s, nullptr, poll, o);
}

// In a one-dimensional wall both answers follow from the resistances exactly: the heat flow from
// Rsi 1/7.7, R 0.2, Rse 1/25, and the temperature factor 1 − Rsi·U from Rsi 0.25.
TEST(SurfaceCoefficientSets, OneDimensionalWallGivesBothSetsExactly)
{
    ModelStore s;
    twoSetWall(s);
    ASSERT_TRUE(hasFactorCoefficientSet(s));
    const CalculationResult r = solve(s);
    ASSERT_TRUE(r.succeeded());
    EXPECT_TRUE(r.converged);
    EXPECT_TRUE(r.factorSetSolved);
    EXPECT_GT(r.factorSetIterations, 0);
    const double area = 0.1 * 0.1;
    const double u1 = 1 / (1 / 7.7 + 0.2 + 1 / 25.0), u2 = 1 / (0.25 + 0.2 + 1 / 25.0);
    EXPECT_NEAR(s.summary.heat, u1 * 20 * area, 1e-5);
    EXPECT_NEAR(s.summary.tfac, 1 - 0.25 * u2, 1e-5);
    EXPECT_EQ(s.summary.cltf, 1);
    // The store keeps the first set: its coefficients, its field and its surface temperatures.
    EXPECT_EQ(s.colours[1].hglo, 7.7f);
    EXPECT_NEAR(s.colours[1].tmin, 20 - 20 * u1 / 7.7, 1e-4);
    EXPECT_NEAR(s.colours[1].tminF, 20 - 20 * u2 * 0.25, 1e-4);
    EXPECT_EQ(s.colours[1].tminFAt[0], 1);  // the inner surface plane
    const ResultList list = buildResultList(s, true);
    EXPECT_STREQ(coefficientSetName(true, s), "h voor f");
    EXPECT_STREQ(coefficientSetName(false, s), "h");
    ASSERT_GT(list.count, 0);
    EXPECT_NEAR(list[0].value, 1 - 0.25 * u2, 1e-5);

    // Without the second coefficient the model is one calculation with the first set's factor.
    s.colours[1].hfrs = 0;
    const CalculationResult one = solve(s);
    EXPECT_FALSE(one.factorSetSolved);
    EXPECT_NEAR(s.summary.tfac, 1 - u1 / 7.7, 1e-5);
    EXPECT_FALSE(s.colours[1].tminF < kNoLowestTemperature);
}

// The second set's lowest temperatures go with the field to the results file and come back.
TEST(SurfaceCoefficientSets, ResultsFileKeepsTheSecondSet)
{
    const auto dir = std::filesystem::temp_directory_path() / ("velda_sets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string model = (dir / "wall.vdt").string();
    ModelStore s;
    twoSetWall(s);
    ASSERT_TRUE(solve(s).succeeded());
    ASSERT_TRUE(writeResultsFile(s, model).ok());
    const float tminF = s.colours[1].tminF;
    s.colours[1].tminF = kNoLowestTemperature;
    ASSERT_TRUE(readResultsFile(s, model).ok());
    EXPECT_NEAR(s.colours[1].tminF, tminF, 1e-5);
    EXPECT_TRUE(temperatureFactorDefined(s));
    // A model without a second set writes no such record.
    s.colours[1].hfrs = 0;
    ASSERT_TRUE(solve(s).succeeded());
    ASSERT_TRUE(writeResultsFile(s, model).ok());
    std::string bytes;
    {
        FILE* f = std::fopen(resultsFilePath(model).c_str(), "rb");
        ASSERT_TRUE(f);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
    }
    EXPECT_EQ(bytes.find("\nF "), std::string::npos);
    std::filesystem::remove_all(dir);
}

// An interruption in the second solve keeps the first set's whole field, without a summary, and
// puts the coefficients back.
TEST(SurfaceCoefficientSets, InterruptedSecondSolveKeepsTheFirstField)
{
    ModelStore reference;
    twoSetWall(reference);
    reference.colours[1].hfrs = 0;
    ASSERT_TRUE(solve(reference).succeeded());

    ModelStore s;
    twoSetWall(s);
    // The poll asks to stop once the second set's coefficients are in place.
    class SecondSolvePoll final : public InterruptionPoll {
    public:
        explicit SecondSolvePoll(const ModelStore& store) : m_store(store) {}
        bool interruptRequested() override { return m_store.colours[1].hglo == kFactorRuleCoefficient; }

    private:
        const ModelStore& m_store;
    } poll(s);
    const CalculationResult r = solve(s, &poll);
    EXPECT_TRUE(r.interrupted);
    EXPECT_FALSE(r.factorSetSolved);
    EXPECT_EQ(s.colours[1].hglo, 7.7f);
    EXPECT_EQ(s.summary, ResultSummary{});
    ASSERT_TRUE(s.field);
    for (int32_t v = 0; v < s.field->size(); ++v)
        EXPECT_NEAR((*s.field)[size_t(v)], (*reference.field)[size_t(v)], 1e-6);
    EXPECT_FALSE(s.colours[1].tminF < kNoLowestTemperature);
}

}  // namespace
}  // namespace velda
