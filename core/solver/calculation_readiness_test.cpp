// The rule that lets a model be calculated, and the reason given when it cannot.
#include "core/solver/calculation_readiness.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/solver/solver_test_support.h"

namespace velda::test {
namespace {

// Two colours and the refusal they must lead to; `secondUsed` false leaves the second with its
// type but out of use.
struct ReadinessCase {
    const char* name;
    ColourType first, second;
    bool secondUsed;
    const char* reasonPart;  ///< empty: the model can be calculated
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const ReadinessCase& c, std::ostream* os) { *os << c.name; }

class CalculationReadiness : public ::testing::TestWithParam<ReadinessCase> {};

TEST_P(CalculationReadiness, NeedsAMaterialAndAnEnvironmentAmongTheUsedColours)
{
    const ReadinessCase& c = GetParam();
    ModelStore s;
    s.resetModel(ParameterSet{});
    // Clears whatever resetModel left in use, so that colours 3 and 7 alone decide the outcome.
    for (ColourEntry& e : s.colours) e.used = false;
    s.colours[3].used = true;
    s.colours[3].type = c.first;
    s.colours[7].used = c.secondUsed;
    s.colours[7].type = c.second;
    const std::string reason = calculationRefusal(s);
    EXPECT_EQ(canCalculate(s), reason.empty());
    if (std::string(c.reasonPart).empty()) {
        EXPECT_EQ(reason, "");
    } else {
        // rfind from position 0 can match only at the start, so this checks the prefix; the reason
        // itself may stand anywhere.
        EXPECT_EQ(reason.rfind("Berekening niet mogelijk: ", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
    }
}

// Cavity serves as the material beside ZoneBoundary, yet beside Material it is no environment,
// hence that refusal. The names become test name suffixes, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Colours, CalculationReadiness,
    ::testing::Values(
        ReadinessCase{"MaterialAndBoundary", ColourType::Material, ColourType::Boundary, true, ""},
        ReadinessCase{"CavityAndZone", ColourType::Cavity, ColourType::ZoneBoundary, true, ""},
        ReadinessCase{"OnlyMaterials", ColourType::Material, ColourType::Cavity, true, "geen randvoorwaarde"},
        ReadinessCase{"OnlyEnvironments", ColourType::Boundary, ColourType::ZoneBoundary, true, "geen materiaal"},
        // An environment that is defined but not painted does not count.
        ReadinessCase{"UnusedEnvironment", ColourType::Material, ColourType::Boundary, false, "geen randvoorwaarde"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no colour in use both kinds are missing; comparing the whole sentence also fixes how the
// two reasons are joined.
TEST(CalculationReadiness, AnEmptyModelLacksBoth)
{
    ModelStore s;
    s.resetModel(ParameterSet{});
    for (ColourEntry& c : s.colours) c.used = false;
    EXPECT_EQ(calculationRefusal(s),
              "Berekening niet mogelijk: het model heeft geen materiaal en geen randvoorwaarde.");
}

}  // namespace
}  // namespace velda::test
