#include "reports/block_intervals.h"

#include <gtest/gtest.h>

#include "reports/report_test_support.h"

namespace velda {
namespace {

TEST(BlockIntervals, BlockPlanesSplitTheCellsAndTheEndsNever)
{
    ModelStore s;
    test::makeFloorDetail(s);
    const auto iv = blockIntervals(s);
    EXPECT_EQ(iv[0], (std::vector<double>{100, 200, 150, 110}));
    EXPECT_EQ(iv[1], (std::vector<double>{1000}));
    EXPECT_EQ(iv[2], (std::vector<double>{100, 300, 200}));

    // Without blocks each axis is one interval; a block plane beyond the axis splits nothing.
    s.blockCount = 1;
    s.blocks[0] = Block{5, 0, 40, 0, 1, 2, 9};
    const auto one = blockIntervals(s);
    EXPECT_EQ(one[0], (std::vector<double>{560}));
    EXPECT_EQ(one[2], (std::vector<double>{400, 200}));
}

}  // namespace
}  // namespace velda
