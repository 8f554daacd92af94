/*
 * Checks the grid-convergence arithmetic on short made-up sequences whose answers follow by hand,
 * then whole studies on small models. The table rows go straight to `gridConvergence`, with no
 * model behind them. The study tests fill a local store, turn it into model file text and let
 * `runConvergenceStudy` solve that text level by level, after which `quantity` picks a result by
 * name. The two model builders complement each other: the composite section has a discretisation
 * error that must shrink, the layered wall has none. Tests share no mutable state, so their order
 * does not matter.
 */
#include "core/validation/model_convergence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/model/grid_grading.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/solver/memory_estimate.h"
#include "core/solver/thermal_quantities.h"
#include "core/validation/convergence_report.h"
#include "core/validation/validation_case.h"
#include "core/validation/validation_model.h"

namespace velda {
namespace {

// The estimate of one quantity from its values on refined grids.
struct ConvergenceCase {
    // Becomes part of the generated test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Coarsest level first and paired by index with `factors`; factor k stands for a cell size of
    // 1/k.
    std::vector<double> values;
    std::vector<int> factors;
    ConvergenceKind kind;
    // The band is absolute, in the unit of the values and not in per cent: 5.5 and 5.25 at order 1
    // and ratio 2 give 1.25 × 0.25 / (2 − 1) = 0.3125.
    double order, estimate, gci;  // NaN: not given
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; a failure then shows the row's name instead of its raw bytes.
void PrintTo(const ConvergenceCase& c, std::ostream* os) { *os << c.name; }

class GridConvergenceCases : public testing::TestWithParam<ConvergenceCase> {};

// A pure error term added to a known limit, so order and limit can be recovered exactly. Factors
// 1, 2 and 3 give 3.8, 3.2 and 3.0889 here, with limit 3 and a band of 1.25 × 0.1111 / 1.25 =
// 0.1111.
double f2(double h) { return 3 + 0.8 * h * h; }
double f1(double h) { return 5 + h; }
// NaN compares unequal even to itself, so the checks on it below go through std::isnan.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Rows without a usable observed order expect the band at an assumed order 2 with factor 3 in
// place of 1.25. The oscillating row gives 3 × 0.5 / (1.5² − 1) = 1.2; the two-level row gives the
// estimate 3.2 − 0.6 / 3 = 3.0 and the band 3 × 0.6 / 3 = 0.6.
const ConvergenceCase kConvergenceCases[] = {
    // Second order on the factors 1, 2, 3 (unequal ratios 2 and 1.5): order and limit exact;
    // the band is 1.25 |f3 − f2| / (1.5² − 1).
    {"SecondOrderOnOneTwoThree",
     {f2(1), f2(0.5), f2(1.0 / 3)},
     {1, 2, 3},
     ConvergenceKind::Observed,
     2,
     3,
     1.25 * std::fabs(f2(1.0 / 3) - f2(0.5)) / 1.25},
    {"FirstOrderOnOneTwoFour", {f1(1), f1(0.5), f1(0.25)}, {1, 2, 4}, ConvergenceKind::Observed, 1, 5, 1.25 * 0.25},
    // Only the three finest count.
    {"FourLevelsUseTheFinestThree",
     {100, f2(1), f2(0.5), f2(1.0 / 3)},
     {1, 2, 4, 6},
     ConvergenceKind::Observed,
     2,
     3,
     nan},
    // h⁴ shows order 4, beyond what the scheme can show: no estimate, the two-level band.
    {"OrderFourIsOutOfRange",
     {1 + 1.0, 1 + 1.0 / 16, 1 + 1.0 / 81},
     {1, 2, 3},
     ConvergenceKind::OrderOutOfRange,
     4,
     nan,
     3 * (1.0 / 16 - 1.0 / 81) / 1.25},
    {"OscillatingIsNotMonotone", {1, 2, 1.5}, {1, 2, 3}, ConvergenceKind::NotMonotone, nan, nan, 3 * 0.5 / 1.25},
    {"TwoLevelsAssumeOrderTwo", {3.8, 3.2}, {1, 2}, ConvergenceKind::TwoLevels, nan, 3.0, 3 * 0.6 / 3},
    {"EqualEverywhereIsExact", {2.5, 2.5, 2.5}, {1, 2, 3}, ConvergenceKind::Exact, nan, 2.5, 0},
    {"EqualWithinFloatNoiseIsExact",
     {2.5, 2.5 * (1 + 3e-7), 2.5 * (1 - 2e-7)},
     {1, 2, 3},
     ConvergenceKind::Exact,
     nan,
     nan,
     0},
    {"LastTwoEqual", {2, 2.5, 2.5}, {1, 2, 3}, ConvergenceKind::LastTwoEqual, nan, nan, 0},
    {"OneLevelTellsNothing", {2.5}, {1}, ConvergenceKind::TooFewLevels, nan, 2.5, nan},
};

TEST_P(GridConvergenceCases, OrderEstimateAndBand)
{
    const ConvergenceCase& c = GetParam();
    const GridConvergence g = gridConvergence(c.values, c.factors);
    EXPECT_EQ(g.kind, c.kind);
    // For the order, NaN in a row is a demand: the result must be NaN too. OrderOutOfRange is
    // exempt, because there an order was computed and merely rejected; its row gives 4 and so
    // takes the second branch.
    if (std::isnan(c.order) && c.kind != ConvergenceKind::OrderOutOfRange) {
        EXPECT_TRUE(std::isnan(g.order)) << g.order;
    } else if (!std::isnan(c.order)) {
        EXPECT_NEAR(g.order, c.order, 1e-6);
    }
    // For the estimate and the band, NaN in a row only switches the comparison off; the kinds that
    // must yield NaN are checked separately by kind.
    if (!std::isnan(c.estimate)) {
        EXPECT_NEAR(g.estimate, c.estimate, 1e-9);
    }
    // An estimate from an order that cannot be trusted would mean nothing.
    if (c.kind == ConvergenceKind::OrderOutOfRange || c.kind == ConvergenceKind::NotMonotone) {
        EXPECT_TRUE(std::isnan(g.estimate));
    }
    if (!std::isnan(c.gci)) {
        EXPECT_NEAR(g.gci, c.gci, 1e-9);
    }
    // One level has no difference to judge by. A band of 0 would read as an exact result, so it
    // has to be NaN.
    if (c.kind == ConvergenceKind::TooFewLevels) {
        EXPECT_TRUE(std::isnan(g.gci));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridConvergenceCases, testing::ValuesIn(kConvergenceCases),
                         [](const testing::TestParamInfo<ConvergenceCase>& info) { return info.param.name; });

TEST(GridConvergence, DifferenceOfTheFinestTwoInPerCent)
{
    // The difference is taken relative to the finest value: 0.1 / 9.9 is 1.0101 %, not the 1 %
    // that dividing by 10 would give.
    EXPECT_NEAR(gridConvergence({10, 9.9}, {1, 2}).differencePercent, 100 * 0.1 / 9.9, 1e-9);
    // With three levels only the last two count, and negative values still give a positive
    // percentage: 0.1 / 9.8 is 1.0204 %.
    EXPECT_NEAR(gridConvergence({-10, -9.9, -9.8}, {1, 2, 3}).differencePercent, 100 * 0.1 / 9.8, 1e-9);
    // Two zeros must give 0 and not the NaN of 0 / 0.
    EXPECT_EQ(gridConvergence({0, 0}, {1, 2}).differencePercent, 0);
}

TEST(ConvergenceStudyFactors, RefusesWhatCannotMakeLevels)
{
    EXPECT_EQ(convergenceFactorsRefusal({1, 2, 3}), "");
    EXPECT_EQ(convergenceFactorsRefusal({1, 3}), "");
    // A list may start above 1 as far as this check goes; what counts is at least two strictly
    // ascending factors.
    EXPECT_EQ(convergenceFactorsRefusal({2, 4}), "");
    // In turn: too few factors, none at all, a repeat, a zero, a descending step, a repeat at the
    // end and a negative factor.
    for (const std::vector<int>& bad :
         std::vector<std::vector<int>>{{1}, {}, {1, 1}, {1, 0}, {1, 3, 2}, {1, 2, 2}, {1, -2}})
        EXPECT_NE(convergenceFactorsRefusal(bad), "") << bad.size();
}

/// The composite section of EN ISO 10211 case 2 on a grid graded from `fine` mm at the key
/// points by `ratio` up to `coarse` mm: Φ = 9.5 W/m.
std::string case2Model(double fine, double ratio, double coarse, int iterations = 100000)
{
    ModelStore s(validationCapacities());
    // 500 is an end plane but not a key point, so the cells grow towards it; the fine cells gather
    // around the aluminium and the wood at 0 to 15 mm.
    std::vector<double> x = gradedPlanes({0, 1.5, 15, 500}, {0, 1.5, 15}, fine, ratio, coarse);
    std::vector<double> z = gradedPlanes({0, 6, 11, 12.5, 46, 47.5}, {0, 6, 11, 12.5, 46, 47.5}, fine, ratio, coarse);
    // The environments need cells of their own, so a 10 mm layer is added on either side after
    // grading, which keeps it out of the refinement.
    z.insert(z.begin(), -10);
    z.push_back(57.5);
    ValidationModel m(s, "geval 2", {x, {0, 1000}, z});
    // The film coefficients are the reciprocals of the surface resistances 0.11 and 0.06 m²K/W.
    // The section is 1000 mm deep in y, so a heat flow in W reads directly as W/m.
    m.environment(1, "Binnen", 20, float(1 / 0.11), 255, 120, 120);
    m.environment(2, "Buiten", 0, float(1 / 0.06), 120, 160, 255);
    m.material(5, "Beton", 1.15f, 150, 150, 150, 3);
    m.material(6, "Hout", 0.12f, 190, 140, 90, 7);
    m.material(7, "Aluminium", 230, 210, 210, 230, 1);
    m.material(8, "Isolatie", 0.029f, 255, 240, 120, 9);
    m.block(2, 0, 500, 0, 1000, -10, 0);
    m.block(1, 0, 500, 0, 1000, 47.5, 57.5);
    m.block(5, 0, 500, 0, 1000, 0, 6);
    // The insulation fills the whole 6 to 46 mm first, and the wood and aluminium are laid over
    // part of it afterwards, so the order of these calls matters.
    m.block(8, 0, 500, 0, 1000, 6, 46);
    m.block(6, 0, 15, 0, 1000, 6, 11);
    m.block(7, 0, 15, 0, 1000, 11, 12.5);
    m.block(7, 0, 1.5, 0, 1000, 12.5, 46);
    m.block(7, 0, 500, 0, 1000, 46, 47.5);
    CalculationSettings st;
    // A parameter so that a test can set the limit low enough for a fine level to miss
    // convergence.
    st.iter = iterations;
    st.mxdt = 1e-6f;
    st.mxod = 1e-4f;
    st.mxnd = 0.1f;
    m.finish(st, ReportOptions{1, 0, 0, 0, "Ufloor"});
    return modelFileText(s);
}

// The reference points into `s`, so the study must outlive it; do not pass a temporary. An unknown
// name throws, which fails the test instead of comparing against a made-up value.
const ConvergenceQuantity& quantity(const ConvergenceStudy& s, const std::string& name)
{
    for (const ConvergenceQuantity& q : s.quantities)
        if (q.name == name) return q;
    throw std::runtime_error("no quantity " + name);
}

ParameterSet studyParams()
{
    ParameterSet p;
    // The same capacities as the stores that wrote the models, so that what was written also fits
    // when the study reads it back.
    p.capacities = validationCapacities();
    return p;
}

TEST(ModelConvergence, Case2HeatFlowLiesInTheBandThatShrinksWithAFinerStart)
{
    double band[2] = {};
    int run = 0;
    for (const auto& [fine, ratio, coarse] : {std::array<double, 3>{4, 2, 200}, std::array<double, 3>{1.5, 1.5, 60}}) {
        // The model text is a temporary behind a string_view. It lives until the end of this
        // statement, and the returned study holds its own strings and vectors.
        const ConvergenceStudy s = runConvergenceStudy(case2Model(fine, ratio, coarse), studyParams(), {});
        ASSERT_EQ(s.refusal, "");
        ASSERT_EQ(s.levels.size(), 3u);
        for (const ConvergenceLevel& l : s.levels) EXPECT_EQ(l.status, LevelStatus::Solved) << l.message;
        // 2D: the levels cost 4 and 9 times the nodes, about.
        EXPECT_GT(s.levels[2].nodes, 6 * s.levels[0].nodes);
        const ConvergenceQuantity& q = quantity(s, "Q");
        ASSERT_EQ(q.values.size(), 3u);
        // The band must cover the true error, not just look small: the finest value may be off
        // from 9.5 by no more than the band claims.
        EXPECT_LE(std::fabs(q.values[2] - 9.5), q.convergence.gci + 1e-9)
            << "start " << fine << ": " << q.values[0] << " " << q.values[1] << " " << q.values[2] << " band "
            << q.convergence.gci << " " << convergenceNote(q);
        band[run++] = q.convergence.gci;
        EXPECT_TRUE(std::isfinite(quantity(s, "tmin").values[2]));
    }
    EXPECT_LT(band[1], band[0]);
}

/// A wall of two layers between two environments, `cells` cells across each layer: a
/// one-dimensional field, exact on any grid.
std::string wallModel(int cells)
{
    ModelStore s(validationCapacities());
    std::vector<double> x{-10};
    // This loop starts at 0 and the next at 1, so the shared plane at 100 occurs once. Two cells
    // per layer give -10, 0, 50, 100, 125, 150, 160.
    for (int n = 0; n <= cells; ++n) x.push_back(100.0 * n / cells);
    for (int n = 1; n <= cells; ++n) x.push_back(100 + 50.0 * n / cells);
    x.push_back(160);
    ValidationModel m(s, "wand", {x, {0, 1000}, {0, 1000}});
    // The resistances add up to 1/7.69 + 0.1/2 + 0.05/0.04 + 1/25 = 1.47 m²K/W, so 20 K drives
    // about 13.6 W through the 1 m² face, whatever the grid.
    m.environment(1, "Binnen", 20, 7.69f, 255, 120, 120);
    m.environment(2, "Buiten", 0, 25, 120, 160, 255);
    m.material(5, "Beton", 2.0f, 150, 150, 150, 3);
    m.material(8, "Isolatie", 0.04f, 255, 240, 120, 9);
    m.block(2, -10, 0, 0, 1000, 0, 1000);
    m.block(5, 0, 100, 0, 1000, 0, 1000);
    m.block(8, 100, 150, 0, 1000, 0, 1000);
    m.block(1, 150, 160, 0, 1000, 0, 1000);
    CalculationSettings st;
    st.iter = 10000;
    st.mxdt = 1e-7f;
    st.mxod = 1e-5f;
    st.mxnd = 0.01f;
    m.finish(st, ReportOptions{1, 0, 0, 0, "Ufloor"});
    return modelFileText(s);
}

TEST(ModelConvergence, AOneDimensionalWallIsExactOnEveryLevel)
{
    const ConvergenceStudy s = runConvergenceStudy(wallModel(2), studyParams(), {});
    ASSERT_EQ(s.refusal, "");
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(s.quantities.empty());
    for (const ConvergenceQuantity& q : s.quantities) {
        EXPECT_EQ(q.convergence.kind, ConvergenceKind::Exact)
            << q.name << " " << q.values[0] << " " << q.values[1] << " " << q.values[2];
        EXPECT_TRUE(std::isnan(q.convergence.order)) << q.name;
        EXPECT_EQ(q.convergence.gci, 0) << q.name;
        EXPECT_TRUE(q.converged) << q.name;
    }
    // The words say so, and the JSON has every figure the issue of a report needs.
    const std::string text = convergenceText(s, "wand.vdt");
    EXPECT_NE(text.find("de orde is niet gedefinieerd, de band is 0"), std::string::npos) << text;
    const nlohmann::json j = nlohmann::json::parse(convergenceJson(s, "wand.vdt"));
    ASSERT_EQ(j["levels"].size(), 3u);
    for (const char* key : {"factor", "nodes", "iterations", "seconds", "peakBytes"})
        EXPECT_TRUE(j["levels"][2].contains(key)) << key;
    EXPECT_GT(j["levels"][2]["peakBytes"].get<uint64_t>(), 0u);
    for (const auto& q : j["quantities"]) {
        for (const char* key : {"name", "values", "order", "estimate", "gci", "converged"})
            EXPECT_TRUE(q.contains(key)) << key;
        // JSON has no NaN, so an undefined order has to arrive as null.
        EXPECT_TRUE(q["order"].is_null());
    }
}

TEST(ModelConvergence, AFinerLevelStartsFromTheCoarserField)
{
    // Case 2's finer levels start from the coarser field interpolated: fewer iterations for the
    // same values. The wall's interpolated field is its finer solution already (linear in each
    // layer, every layer boundary a plane of each level): no more iterations than the stop test's
    // first balance needs.
    for (const bool wall : {false, true}) {
        const std::string model = wall ? wallModel(2) : case2Model(4, 2, 200);
        ConvergenceStudyOptions uniform;
        uniform.startFromCoarser = false;
        const ConvergenceStudy from = runConvergenceStudy(model, studyParams(), {});
        const ConvergenceStudy cold = runConvergenceStudy(model, studyParams(), uniform);
        ASSERT_EQ(from.refusal, "");
        ASSERT_EQ(from.levels.size(), 3u);
        // The first level has no coarser field to start from, so both runs must do identical work
        // there.
        EXPECT_EQ(from.levels[0].iterations, cold.levels[0].iterations);
        for (size_t l = 1; l < 3; ++l) {
            ASSERT_EQ(from.levels[l].status, LevelStatus::Solved) << from.levels[l].message;
            if (wall)
                EXPECT_LE(from.levels[l].iterations, cold.levels[l].iterations) << "level " << l;
            else
                EXPECT_LT(from.levels[l].iterations, cold.levels[l].iterations - 5) << "level " << l;
        }
        for (const ConvergenceQuantity& q : from.quantities) {
            const ConvergenceQuantity& c = quantity(cold, q.name);
            // The starting field may change the route but not the answer: 1e-4 relative allows
            // about 0.001 W on a flow of 9.5 W.
            for (size_t l = 0; l < 3; ++l)
                EXPECT_NEAR(q.values[l], c.values[l], 1e-4 * std::fabs(c.values[l])) << q.name << " level " << l;
        }
    }
}

TEST(ModelConvergence, ALevelBeyondMemoryIsRefusedBeforeItIsMadeAndTheOthersStay)
{
    // Enough for the model's own grid, not for sixteen times its nodes.
    ConvergenceStudyOptions options;
    const std::string model = case2Model(4, 2, 200);
    // Runs with the default factors only to learn the cells and nodes of the model's own grid,
    // from which the memory limit is derived.
    const ConvergenceStudy first = runConvergenceStudy(model, studyParams(), options);
    const ConvergenceLevel& own = first.levels[0];
    ASSERT_EQ(own.status, LevelStatus::Solved);
    // Twice the need of the own grid leaves room for level 1, while factor 4 in two dimensions
    // needs about sixteen times as much.
    options.availableMemory = 2 * (gridBytes(own.cells[0], own.cells[1], own.cells[2]) +
                                   calculationBytes(own.nodes, false, false, kPreconditionerIncompleteCholesky));
    options.factors = {1, 4, 8};
    const ConvergenceStudy s = runConvergenceStudy(model, studyParams(), options);
    ASSERT_EQ(s.refusal, "");
    EXPECT_EQ(s.levels[0].status, LevelStatus::Solved);
    EXPECT_EQ(s.levels[1].status, LevelStatus::TooLarge);
    // rfind with position 0 tests for a prefix: the message must begin with these words.
    EXPECT_EQ(s.levels[1].message.rfind("Onvoldoende geheugen", 0), 0u) << s.levels[1].message;
    // A level after one that is too large would be larger still, so it is not attempted.
    EXPECT_EQ(s.levels[2].status, LevelStatus::NotRun);
    EXPECT_EQ(quantity(s, "Q").convergence.kind, ConvergenceKind::TooFewLevels);
}

TEST(ModelConvergence, ALevelThatDoesNotConvergeIsSaidAndLeftOut)
{
    // Few iterations: the coarse grid converges, the finest does not.
    ConvergenceStudyOptions sixfold;
    // The middle level may fall either side of the limit of 60 iterations, so its status is not
    // checked.
    sixfold.factors = {1, 2, 6};
    const ConvergenceStudy s = runConvergenceStudy(case2Model(4, 2, 200, 60), studyParams(), sixfold);
    ASSERT_EQ(s.refusal, "");
    ASSERT_EQ(s.levels.size(), 3u);
    EXPECT_EQ(s.levels[0].status, LevelStatus::Solved) << s.levels[0].iterations;
    EXPECT_EQ(s.levels[2].status, LevelStatus::NotConverged) << s.levels[2].iterations;
    EXPECT_NE(s.levels[2].message.find("niet geconvergeerd"), std::string::npos);
    // The slot stays in place as NaN, so that values and levels keep the same index.
    EXPECT_TRUE(std::isnan(quantity(s, "Q").values[2]));
    // The text counts levels from 1, so index 2 appears as level 3.
    EXPECT_NE(convergenceText(s, "m").find("Niveau 3 (factor 6): niet geconvergeerd"), std::string::npos)
        << convergenceText(s, "m");
}

TEST(ModelConvergence, AModelThatCannotBeCalculatedIsRefused)
{
    ModelStore s(validationCapacities());
    // Only a material block and no environment: nothing sets a temperature, so the refusal must
    // come before any quantity is made.
    ValidationModel m(s, "leeg", {std::vector<double>{0, 100}, {0, 100}, {0, 100}});
    m.material(5, "Beton", 2.0f, 150, 150, 150, 3);
    m.block(5, 0, 100, 0, 100, 0, 100);
    m.finish(CalculationSettings{}, ReportOptions{});
    const ConvergenceStudy study = runConvergenceStudy(modelFileText(s), studyParams(), {});
    EXPECT_NE(study.refusal, "");
    EXPECT_TRUE(study.quantities.empty());
}

}  // namespace
}  // namespace velda
