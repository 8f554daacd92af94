#include "core/model/unused_planes.h"

#include <gtest/gtest.h>

#include "core/model/cell_grid.h"
#include "core/model/grid_grading.h"
#include "core/model/grid_planes.h"
#include "core/model/line_reader.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

/// X: six cells of widths 0.1 .. 0.6 (planes 0..6); Y: two cells; Z: one. Block 1 covers X
/// planes 0..2, block 2 X 2..6; the cut box ends on X plane 4, flanking element 1's area box
/// lies in X plane 5 and its U line runs along Y plane 1. Unused: X planes 1 and 3.
class UnusedPlanesTest : public ::testing::Test {
protected:
    UnusedPlanesTest() : s(Capacities{20, 10, 1000})
    {
        s.resetModel(ParameterSet{});
        test::setWidths(s, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, {0.7f, 0.9f}, {1});
        s.blockCount = 2;
        s.blocks[0] = Block{3, 0, 2, 0, 2, 0, 1};
        s.blocks[1] = Block{7, 2, 6, 0, 2, 0, 1};
        s.recomputeDerived();
        s.cutBox.xmax = 4;
        s.flanking[0].area = {5, 5, 0, 2, 0, 1};
        s.flanking[0].uline = {0, 6, 1, 1, 0, 0};
        s.modified = false;
    }
    ModelStore s;
};

TEST_F(UnusedPlanesTest, RemovesWhatNothingHoldsAndKeepsTheRestToTheBit)
{
    const float x[] = {s.planeCoordinate(AxisX, 0), s.planeCoordinate(AxisX, 2), s.planeCoordinate(AxisX, 4),
                       s.planeCoordinate(AxisX, 5), s.planeCoordinate(AxisX, 6)};
    const float y1 = s.planeCoordinate(AxisY, 1);
    EXPECT_EQ(usedPlanes(s, AxisX), (std::vector<bool>{true, false, true, false, true, true, true}));
    EXPECT_EQ(removeUnusedPlanes(s), 2);
    ASSERT_EQ(s.nx(), 4);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(s.planeCoordinate(AxisX, i), x[i]) << i;
    EXPECT_EQ(s.ny(), 2);  // the U line holds Y plane 1
    EXPECT_EQ(s.planeCoordinate(AxisY, 1), y1);
    EXPECT_EQ(s.blocks[0], (Block{3, 0, 1, 0, 2, 0, 1}));
    EXPECT_EQ(s.blocks[1], (Block{7, 1, 4, 0, 2, 0, 1}));
    EXPECT_EQ(s.cutBox.xmax, 2);
    EXPECT_EQ(s.flanking[0].area[0], 3);
    EXPECT_EQ(s.flanking[0].area[1], 3);
    EXPECT_EQ(s.flanking[0].uline[1], 4);
    EXPECT_TRUE(s.modified);
    // Nothing left to remove: the second call changes nothing.
    s.modified = false;
    EXPECT_EQ(removeUnusedPlanes(s), 0);
    EXPECT_FALSE(s.modified);
}

TEST_F(UnusedPlanesTest, OnlyTheChosenAxesAndOnlyInnerPlanes)
{
    s.flanking[0].uline = {};
    EXPECT_EQ(removeUnusedPlanes(s, {false, true, false}), 1);
    EXPECT_EQ(s.nx(), 6);
    ASSERT_EQ(s.ny(), 1);
    EXPECT_FLOAT_EQ(s.axis(AxisY).w[0], 1.6f);
    // With no block at all only the outer planes are used.
    s.blockCount = 0;
    s.flanking[0].area = {};
    s.resetCutBox();
    EXPECT_EQ(removeUnusedPlanes(s), 5);
    EXPECT_EQ(s.nx(), 1);
    EXPECT_FLOAT_EQ(s.extents.X, 2.1f);
}

TEST(UnusedPlanes, RefiningAndGradingAreUndoneExactly)
{
    std::string bytes;
    ASSERT_TRUE(readFileBytes(std::string(VELDA_SOURCE_DIR) + "/examples/balcony.vdt", bytes));
    ModelStore plain, refined, graded;
    for (ModelStore* m : {&plain, &refined, &graded})
        ASSERT_TRUE(readModelText(*m, ParameterSet{}, bytes, "balcony.vdt", false));
    test::RecordingSink sink;
    ASSERT_TRUE(refineGrid(refined, 2, {true, true, true}, sink));
    ASSERT_TRUE(gradeGrid(graded, {30, 1.4, 5}, {true, true, true}, sink));
    removeUnusedPlanes(plain);
    EXPECT_GT(removeUnusedPlanes(refined), 0);
    EXPECT_GT(removeUnusedPlanes(graded), 0);
    for (const ModelStore* m : {&refined, &graded}) {
        for (int a = 0; a < 3; ++a) {
            ASSERT_EQ(m->axis(a).n, plain.axis(a).n) << a;
            for (int i = 0; i <= plain.axis(a).n; ++i)
                EXPECT_EQ(m->planeCoordinate(a, i), plain.planeCoordinate(a, i)) << a << ": " << i;
        }
        EXPECT_TRUE(std::equal(m->blockBegin(), m->blockEnd(), plain.blockBegin(), plain.blockEnd()));
        EXPECT_EQ(m->cutBox, plain.cutBox);
        EXPECT_EQ(m->flanking[0].area, plain.flanking[0].area);
        EXPECT_EQ(m->flanking[0].uline, plain.flanking[0].uline);
        EXPECT_DOUBLE_EQ(m->flanking[0].A, plain.flanking[0].A);
    }
}

}  // namespace
}  // namespace velda
