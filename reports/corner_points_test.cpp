/*
 * Checks the corner rule on bit masks alone, without a model store or a cell grid. A table pairs
 * masks of conducting cells, put together with cell(), with the expected answer of
 * isCornerArrangement, and one loop runs through it.
 */
#include "reports/corner_points.h"

#include <gtest/gtest.h>

namespace velda {
namespace {

// Bit dx + 2·dy + 4·dz of the eight cells around a point.
constexpr unsigned cell(int dx, int dy, int dz) { return 1u << (dx + 2 * dy + 4 * dz); }

TEST(CornerTest, ArrangementsOfConductingCells)
{
    struct Case {
        const char* what;
        unsigned mask;
        bool corner;
    };
    // Every count from 0 to 8 cells occurs. Four cells need the most cases, because the count
    // alone does not decide there: the bars along z are bits 0, 4, 3 and 7 (mask 0x99), whose
    // pairs 0-4 and 3-7 differ in both x and y, so the point is no corner.
    const Case cases[] = {
        {"nothing", 0, false},
        {"all eight", 0xFF, false},
        {"one cell", cell(1, 0, 1), true},
        {"two sharing a face", cell(0, 0, 0) | cell(1, 0, 0), false},
        {"two sharing an edge", cell(0, 0, 0) | cell(1, 1, 0), true},
        {"two sharing a point", cell(0, 0, 0) | cell(1, 1, 1), true},
        {"three in an L", cell(0, 0, 0) | cell(1, 0, 0) | cell(0, 1, 0), true},
        {"flat layer under the point", cell(0, 0, 0) | cell(1, 0, 0) | cell(0, 1, 0) | cell(1, 1, 0), false},
        {"flat layer beside the point", cell(1, 0, 0) | cell(1, 1, 0) | cell(1, 0, 1) | cell(1, 1, 1), false},
        {"two diagonal bars along z", cell(0, 0, 0) | cell(0, 0, 1) | cell(1, 1, 0) | cell(1, 1, 1), false},
        {"two diagonal bars along x", cell(0, 0, 0) | cell(1, 0, 0) | cell(0, 1, 1) | cell(1, 1, 1), false},
        {"four in an L with a step", cell(0, 0, 0) | cell(1, 0, 0) | cell(0, 1, 0) | cell(0, 0, 1), true},
        {"four in a skew line", cell(0, 0, 0) | cell(1, 0, 0) | cell(1, 1, 0) | cell(1, 1, 1), true},
        {"four on alternate corners", cell(0, 0, 0) | cell(1, 1, 0) | cell(1, 0, 1) | cell(0, 1, 1), true},
        {"five", 0xFFu & ~(cell(0, 0, 0) | cell(1, 0, 0) | cell(0, 1, 0)), true},
        {"six, the others sharing a face", 0xFFu & ~(cell(0, 0, 0) | cell(0, 0, 1)), false},
        {"six, the others diagonal", 0xFFu & ~(cell(0, 0, 0) | cell(1, 1, 0)), true},
        {"seven: an inner corner", 0xFFu & ~cell(1, 1, 1), true},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed name tells which row
    // failed.
    for (const Case& c : cases) EXPECT_EQ(isCornerArrangement(c.mask), c.corner) << c.what;
}

}  // namespace
}  // namespace velda
