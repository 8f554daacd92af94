/*
 * Checks the parser from both sides: expressions that must give exact values, and a table of
 * faulty ones that must each report the right position. The faulty cases run as separate
 * parameterised tests, named after the entry in the table. No model is involved, because parsing
 * does not touch one.
 */
#include "study/vary_expression.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velda {
namespace {

TEST(VaryExpression, ColourAndWidthWithListsAndRanges)
{
    const Variation c = parseVariation("colour 12 lamb=0.025,0.030,0.035");
    EXPECT_EQ(c.kind, Variation::Kind::Colour);
    EXPECT_EQ(c.colour, 12);
    EXPECT_EQ(c.value, ColourValue::Lambda);
    EXPECT_EQ(c.values, (std::vector<double>{0.025, 0.030, 0.035}));
    EXPECT_EQ(c.label(), "colour 12 lamb");

    const Variation w = parseVariation("  width x 3 = 80:200:20 ");
    // Blanks around the parts and at the end do not count.
    EXPECT_EQ(w.kind, Variation::Kind::Width);
    EXPECT_EQ(w.axis, 0);
    EXPECT_EQ(w.interval, 3);
    EXPECT_EQ(w.values, (std::vector<double>{80, 100, 120, 140, 160, 180, 200}));
    EXPECT_EQ(w.label(), "width x 3");

    // A step that does not land on the end stops before it; the end is exact when it does, even
    // where adding steps would round (0.1 · 3 is not 0.3).
    EXPECT_EQ(parseVariation("width z 1=10:25:10").values, (std::vector<double>{10, 20}));
    EXPECT_EQ(parseVariation("colour 1 temp=0:0.3:0.1").values.back(), 0.3);
    // A range may run downwards and be followed by single values, which need not continue its
    // direction.
    EXPECT_EQ(parseVariation("colour 1 temp=20:10:-5,-3").values, (std::vector<double>{20, 15, 10, -3}));
    EXPECT_EQ(parseVariation("colour 2 hglo=25").values, (std::vector<double>{25}));
}

struct BadCase {
    const char* name;
    const char* text;
    int position;
};

// GoogleTest finds this function by its name and the parameter's namespace, and prints the case
// name instead of the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class VaryExpressionErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(VaryExpressionErrors, NameThePositionOfTheFault)
{
    try {
        parseVariation(GetParam().text);
        // Reached only when the faulty text parses; without it such a case would pass unnoticed.
        FAIL() << "parsed";
    } catch (const VaryExpressionError& e) {
        EXPECT_EQ(e.position(), GetParam().position) << e.what();
        EXPECT_EQ(e.message().id, MsgVarySyntax);
        EXPECT_NE(std::string(e.what()).find("positie " + std::to_string(GetParam().position)), std::string::npos);
    }
}

// Positions count from 1. When something is missing at the end, the position is one past the text:
// "colour 12 lamb=" has 15 characters and reports 16. A bad step is reported at the step, but a
// range that is too long at its start: 0:1:1e-9 would take a thousand million steps and reports
// 11. The names become part of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, VaryExpressionErrors,
    ::testing::Values(BadCase{"Empty", "", 1}, BadCase{"UnknownKind", "colr 12 lamb=1", 1},
                      BadCase{"NoColourNumber", "colour lamb=1", 8}, BadCase{"ColourBeyond255", "colour 300 lamb=1", 8},
                      BadCase{"UnknownValue", "colour 12 rho=1", 11}, BadCase{"NoEquals", "colour 12 lamb 1", 16},
                      BadCase{"NoNumber", "colour 12 lamb=", 16}, BadCase{"TrailingComma", "colour 12 lamb=1,", 18},
                      BadCase{"Garbage", "colour 12 lamb=1;2", 17}, BadCase{"BadAxis", "width w 3=1", 7},
                      BadCase{"IntervalZero", "width x 0=1", 9}, BadCase{"RangeWithoutStep", "width x 3=80:200", 17},
                      BadCase{"ZeroStep", "width x 3=80:200:0", 18}, BadCase{"StepAway", "width x 3=80:200:-20", 18},
                      BadCase{"HugeRange", "width x 3=0:1:1e-9", 11}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velda
