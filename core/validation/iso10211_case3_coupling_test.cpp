// EN ISO 10211 case 3 has three environments: its coupling coefficients by superposition give
// back the calculated heat flows and the standard's.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/parameter_set.h"
#include "core/solver/coupling_matrix.h"
#include "core/solver/heat_flows.h"
#include "core/solver/model_save.h"
#include "core/solver/results_file.h"
#include "core/solver/solve_driver.h"
#include "core/validation/iso10211_cases.h"

namespace velda {
namespace {

TEST(Iso10211Case3Coupling, MatrixGivesTheCalculatedAndTheStandardFlows)
{
    const auto c3 = makeIso10211Case3();
    ModelStore s;
    c3->build(s, 0);
    s.settings.iter = 3000;  // far more than the coarsest grid needs; a broken solve fails fast
    ASSERT_TRUE(needsSuperposition(s));
    CalculationOptions o;
    o.useStoredSolution = false;
    const auto start = std::chrono::steady_clock::now();
    const CalculationResult r = runCalculation(s, nullptr, nullptr, o);
    ASSERT_TRUE(r.succeeded()) << r.message;
    ASSERT_TRUE(r.converged);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 60);
    const CouplingCoefficients& c = s.coupling;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_FALSE(c.twoDimensional);
    // Environments by rising temperature: γ 0 °C (colour 2), β 15 °C (3), α 20 °C (1).
    EXPECT_EQ(c.environments[0].colours, std::vector<int>{2});
    EXPECT_EQ(c.environments[1].colours, std::vector<int>{3});
    EXPECT_EQ(c.environments[2].colours, std::vector<int>{1});
    for (size_t i = 0; i < 3; ++i) {
        double row = 0;
        for (size_t j = 0; j < 3; ++j) {
            row += c.at(i, j);
            if (i != j) {
                EXPECT_GT(c.at(i, j), 0) << i << " " << j;
                EXPECT_DOUBLE_EQ(c.at(i, j), c.at(j, i));
            }
        }
        EXPECT_NEAR(row, 0, 1e-12);
        // The flows of the actual temperatures equal the superposition's to the stop criteria.
        EXPECT_NEAR(c.flowFromMatrix(i), c.environments[i].flow, 1e-3 * std::fabs(c.environments[i].flow)) << i;
    }
    // The standard's flows: Φα 46.09 W, Φβ 13.89 W, Φγ −59.98 W (leaving), within 1 % on the
    // coarsest grid, the grid error of this model.
    EXPECT_NEAR(c.flowFromMatrix(2), 46.09, 0.01 * 46.09);
    EXPECT_NEAR(c.flowFromMatrix(1), 13.89, 0.01 * 13.89);
    EXPECT_NEAR(c.flowFromMatrix(0), -59.98, 0.01 * 59.98);
    // The factors g at the lowest surface points of the rooms sum to 1 and give the temperature
    // found there.
    ASSERT_EQ(c.weightings.size(), 2u);
    for (const TemperatureWeighting& w : c.weightings) {
        double sum = 0, theta = 0;
        for (size_t j = 0; j < 3; ++j) {
            sum += w.g[j];
            theta += w.g[j] * c.environments[j].temperature;
            EXPECT_GE(w.g[j], -1e-6);
        }
        EXPECT_NEAR(sum, 1, 1e-12);
        EXPECT_NEAR(theta, temperatureAt(s, w.at[0], w.at[1], w.at[2]), 2e-3) << w.colour;
    }
    // The store keeps the calculation's field and heat flows, not a unit solve's.
    EXPECT_EQ(s.colours[1].temp, 20);
    EXPECT_NEAR(double(s.colours[1].heatIn) - s.colours[1].heatOut, c.environments[2].flow, 1e-9);

    // Saved and opened again, as the program and velda-cli report open a model: the same L_ij
    // and factors, bit for bit.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velda-case3-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string model = (dir / "case3.vdt").string();
    ASSERT_TRUE(saveModelFiles(s, model).succeeded());
    ModelStore opened;
    const ParameterSet params;
    ASSERT_TRUE(readModelFile(opened, params, model, false));
    const FileResult results = readResultsFile(opened, model);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(results.ok()) << results.text();
    const CouplingCoefficients& back = opened.coupling;
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back.L, c.L);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.environments[i].colours, c.environments[i].colours);
        EXPECT_EQ(back.flowFromMatrix(i), c.flowFromMatrix(i));
    }
    ASSERT_EQ(back.weightings.size(), c.weightings.size());
    for (size_t w = 0; w < c.weightings.size(); ++w) EXPECT_EQ(back.weightings[w].g, c.weightings[w].g);
}

}  // namespace
}  // namespace velda
