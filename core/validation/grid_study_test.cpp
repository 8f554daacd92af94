#include "core/validation/grid_study.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/model_store.h"
#include "core/validation/validation_report.h"

namespace velda {
namespace {

TEST(GridStudy, ObservedOrderAndRichardsonEstimate)
{
    // f(h) = 3 + 0.8·h² on h = 1, 1/2, 1/4: order 2, limit 3.
    ConvergenceEstimate e = estimateConvergence({3.8, 3.2, 3.05});
    EXPECT_NEAR(e.order, 2, 1e-12);
    EXPECT_NEAR(e.value, 3, 1e-12);
    EXPECT_TRUE(e.observed);
    // First order from above: 5 + h.
    e = estimateConvergence({6, 5.5, 5.25});
    EXPECT_NEAR(e.order, 1, 1e-12);
    EXPECT_NEAR(e.value, 5, 1e-12);
    // Oscillating values show no order; the estimate assumes the scheme's order 2.
    e = estimateConvergence({1, 2, 1.5});
    EXPECT_TRUE(std::isnan(e.order));
    EXPECT_FALSE(e.observed);
    EXPECT_NEAR(e.value, 1.5 - 0.5 / 3, 1e-12);
    // Two levels: order 2 assumed; one level: nothing.
    e = estimateConvergence({3.8, 3.2});
    EXPECT_NEAR(e.value, 3.0, 1e-12);
    EXPECT_TRUE(std::isnan(estimateConvergence({1}).value));
}

TEST(GridStudy, EveryCaseBuildsAModelThatOpensAndHasItsPointsOnPlanes)
{
    for (const auto& c : iso10211Cases()) {
        for (int level = 0; level < 3; ++level) {
            ModelStore s(validationCapacities());
            c->build(s, level);
            EXPECT_TRUE(s.usable()) << c->number();
            // Within what the program opens with its default capacities.
            const Capacities defaults;
            for (int a = 0; a < 3; ++a) EXPECT_LE(s.axis(a).n, defaults.mcrd) << c->number() << " " << level;
            EXPECT_LE(s.blockCount, defaults.mblk);
        }
    }
}

TEST(GridStudy, TwoDimensionalCasesStandInXAndZ)
{
    // As the other examples: Z up, and a section one cell deep in Y.
    for (const auto& c : iso10211Cases()) {
        ModelStore s(validationCapacities());
        c->build(s, 0);
        const bool flat = c->number() <= 2;
        EXPECT_EQ(s.ny() == 1, flat) << c->number();
        EXPECT_GT(s.nx(), 1) << c->number();
        EXPECT_GT(s.nz(), 1) << c->number();
    }
    // Case 1's warm surface is the top of the column.
    ModelStore s(validationCapacities());
    iso10211Cases()[0]->build(s, 0);
    const Block& warm = s.blocks[1];
    ASSERT_EQ(warm.colour, 1);
    EXPECT_EQ(warm.z2, s.nz());
}

TEST(GridStudy, Case1OnTwoCoarseLevels)
{
    const auto cases = iso10211Cases();
    const CaseResult r = runGridStudy(*cases[0], 2, ParallelSettings{});
    ASSERT_EQ(r.levels.size(), 2u);
    ASSERT_EQ(r.quantities.size(), 28u);
    for (const LevelRun& l : r.levels) EXPECT_TRUE(l.converged) << l.level;
    EXPECT_EQ(r.levels[1].cells[0], 2 * r.levels[0].cells[0] - 1);  // halved, one environment cell
    for (const QuantityResult& q : r.quantities) {
        ASSERT_EQ(q.values.size(), 2u);
        EXPECT_NEAR(q.values[1], q.quantity.reference, 0.3) << q.quantity.name;
    }
    ValidationRun run;
    run.program = "velda-cli test";
    run.build = "test";
    run.levels = 2;
    run.cases.push_back(r);
    const std::string text = validationText(run);
    EXPECT_NE(text.find("Geval 1: halve vierkante kolom"), std::string::npos) << text;
    EXPECT_NE(text.find("θ(250, 1750)"), std::string::npos) << text;
    EXPECT_NE(validationMarkdown(run).find("| Grootheid | Eenheid | Referentie | Niveau 1 | Niveau 2 |"),
              std::string::npos);
}

}  // namespace
}  // namespace velda
