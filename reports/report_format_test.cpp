/*
 * Checks fixed-point fields against snprintf with the same width and decimals, and integer and
 * text padding against written-out results.
 */
#include "reports/report_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace velda {
namespace {

TEST(ReportFormat, FixedFieldsMatchPrintfInTheCLocale)
{
    struct Case {
        double v;
        int width, decimals;
    };
    // Covers negative zero, exact ties (0.125 at two decimals, 2.5 and 3.5 at none), a number
    // wider than its field (123456.789 in 5) and floats widened to double.
    const Case cases[] = {{0.0, 10, 3},       {-0.0, 10, 3}, {1.0005, 10, 3}, {0.125, 8, 2},    {-3.14159, 8, 1},
                          {123456.789, 5, 2}, {2.5, 0, 0},   {3.5, 0, 0},     {-0.0004, 10, 3}, {1e20, 10, 9},
                          {19.999999, 10, 2}, {7.7f, 8, 2},  {0.1f, 10, 9}};
    for (const Case& c : cases) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%*.*f", c.width, c.decimals, c.v);
        EXPECT_EQ(fixedField(c.v, c.width, c.decimals), buf) << c.v;
    }
    // printf treats a negative precision as left out, which means six decimals: 1.500000.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", -1, 1.5);
    EXPECT_EQ(fixedText(1.5, -1), buf);
}

TEST(ReportFormat, IntegersAndPaddedTexts)
{
    EXPECT_EQ(intField(7, 3), "  7");
    EXPECT_EQ(intField(1234, 3), "1234");
    EXPECT_EQ(intField(-5, 5), "   -5");
    EXPECT_EQ(padRight("psi", 10), "psi       ");
    // 13 bytes in a field of 10 stay whole, while cutAndPad below cuts at its width.
    EXPECT_EQ(padRight("Ubovenvloer12", 10), "Ubovenvloer12");
    EXPECT_EQ(cutAndPad("Beton", 15), "Beton          ");
    EXPECT_EQ(cutAndPad("Gewapend beton C30/37", 15), "Gewapend beton ");
    EXPECT_EQ(cutAndPad("", 3), "   ");
}

}  // namespace
}  // namespace velda
