/*
 * Runs one parameterised test over a table of cell texts, each with the rule of a column and
 * either the value it must give or the exact message that refuses it. The rules are shared
 * constants, so the same text can be tried under different kinds.
 */
#include "views/tables_model/cell_number.h"

#include <gtest/gtest.h>

namespace velda {
namespace {

const CellNumberRule kLambda{CellNumberRule::Kind::Positive, "λ"};
const CellNumberRule kCoefficient{CellNumberRule::Kind::NonNegative, "h"};
// The two zeros only fill the range, which this kind does not read, to reach emptyIsZero. It is
// the one rule here that takes a blank text.
const CellNumberRule kTemperature{CellNumberRule::Kind::Any, "θ", 0, 0, true};
const CellNumberRule kPlane{CellNumberRule::Kind::Whole, "x1", 0, 12};

// One text with its expected outcome. The name also becomes the suffix of the test name, so it
// must be unique and made of letters, digits and underscores.
struct Case {
    const char* name;
    const CellNumberRule* rule;
    const char* text;
    double value;  ///< when `message` is empty
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CellNumberCase : public testing::TestWithParam<Case> {};

TEST_P(CellNumberCase, ReadsTheWholeTextOrSaysWhy)
{
    const Case& c = GetParam();
    const CellNumber n = readCellNumber(c.text, *c.rule);
    // An empty message marks a text that must be accepted; value is compared only then, so refused
    // cases just carry 0 there.
    if (*c.message == 0) {
        ASSERT_TRUE(n.value) << n.refusal.text;
        EXPECT_EQ(*n.value, c.value);
    } else {
        EXPECT_FALSE(n.value);
        EXPECT_EQ(n.refusal.text, c.message);
    }
}

// The cases pair the limits: 1e-50 vanishes as a float and counts as 0, while 1e39 overflows a
// float and 1e999 even a double, which take different branches but give the same message. For the
// plane rule 12 is the last value taken and 13 the first refused.
INSTANTIATE_TEST_SUITE_P(
    Rules, CellNumberCase,
    testing::Values(
        Case{"lambda", &kLambda, " 0.035 ", 0.035, ""}, Case{"plus_sign", &kLambda, "+2", 2, ""},
        Case{"exponent", &kLambda, "2e-5", 2e-5, ""},
        Case{"negative_lambda", &kLambda, "-5", 0, "λ mag niet negatief zijn: -5 is niet opgeslagen."},
        Case{"zero_lambda", &kLambda, "0", 0, "λ moet groter dan 0 zijn: 0 is niet opgeslagen."},
        Case{"below_float", &kLambda, "1e-50", 0, "λ moet groter dan 0 zijn: 1e-50 is niet opgeslagen."},
        Case{"empty_lambda", &kLambda, "", 0, "\"\" is geen getal: niet opgeslagen."},
        Case{"trailing_exponent", &kLambda, "1e", 0, "\"1e\" is geen getal: niet opgeslagen."},
        Case{"letters", &kLambda, "12a", 0, "\"12a\" is geen getal: niet opgeslagen."},
        Case{"only_a_sign", &kLambda, "-", 0, "\"-\" is geen getal: niet opgeslagen."},
        Case{"beyond_float", &kLambda, "1e39", 0, "1e39 is te groot voor het modelbestand: niet opgeslagen."},
        Case{"beyond_double", &kLambda, "1e999", 0, "1e999 is te groot voor het modelbestand: niet opgeslagen."},
        Case{"zero_h", &kCoefficient, "0", 0, ""},
        Case{"negative_h", &kCoefficient, "-0.5", 0, "h mag niet negatief zijn: -0.5 is niet opgeslagen."},
        Case{"negative_temperature", &kTemperature, "-12.5", -12.5, ""},
        Case{"empty_temperature", &kTemperature, " ", 0, ""}, Case{"plane", &kPlane, "12", 12, ""},
        Case{"plane_beyond", &kPlane, "13", 0, "x1 moet een geheel getal van 0 tot 12 zijn: 13 is niet opgeslagen."},
        Case{"plane_fraction", &kPlane, "2.5", 0,
             "x1 moet een geheel getal van 0 tot 12 zijn: 2.5 is niet opgeslagen."},
        Case{"plane_negative", &kPlane, "-1", 0, "x1 moet een geheel getal van 0 tot 12 zijn: -1 is niet opgeslagen."}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velda
