/*
 * Tests adding and reshaping drawn blocks through cell counts, the plane indices stored in the
 * blocks and the recorded messages. Each test starts from the fixture's new store with one cell
 * per axis, so the expected counts follow from the planes that test inserts. Boxes go in as model
 * units and are checked as indices, or back in units through blockBox.
 */
#include "core/model/drawn_block.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/block.h"
#include "core/model/grid_planes.h"
#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

using test::RecordingSink;

/// An object of 1000 × 500 × 100 model units, one cell per axis, capacity 6 planes and 3 blocks.
class DrawnBlockTest : public ::testing::Test {
protected:
    DrawnBlockTest() : s(Capacities{6, 3, 1000})
    {
        s.resetModel(ParameterSet{});
        test::setWidths(s, {1000}, {500}, {100});
        s.recomputeDerived();
        // Only colours 1 and 2 are marked used here; the refusal case with colour 7 relies on
        // that.
        for (int c : {1, 2}) s.colours[size_t(c)].used = true;
    }
    // Y always spans the whole object, so these boxes need new planes on X and Z only.
    static DrawnBox box(double x1, double x2, double z1, double z2) { return {{x1, 0, z1}, {x2, 500, z2}}; }
    ModelStore s;
    RecordingSink sink;
};

TEST_F(DrawnBlockTest, InsertsTheMissingPlanesAndAppendsTheBlock)
{
    int index = -1;
    ASSERT_TRUE(addDrawnBlock(s, box(200, 700, 0, 100), 1, sink, &index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(int(s.nx()), 3);
    EXPECT_EQ(int(s.ny()), 1);
    EXPECT_EQ(int(s.nz()), 1);
    // The X planes are now 0, 200, 700 and 1000, so 200 to 700 lies between planes 1 and 2.
    EXPECT_EQ(s.blocks[0], (Block{1, 1, 2, 0, 1, 0, 1}));
    // A second block on an existing plane (700) and a new one (450) splits the first's cells;
    // the first keeps its extent in model units.
    ASSERT_TRUE(addDrawnBlock(s, box(450, 700, 20, 100), 2, sink, &index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(int(s.nx()), 4);
    EXPECT_EQ(int(s.nz()), 2);
    // Plane 450 pushes 700 from index 2 to 3, so the first block's upper index must shift with it
    // to keep its extent.
    const DrawnBox first = blockBox(s, s.blocks[0]);
    EXPECT_DOUBLE_EQ(first.lo[0], 200);
    EXPECT_DOUBLE_EQ(first.hi[0], 700);
    EXPECT_DOUBLE_EQ(first.hi[2], 100);
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_TRUE(s.modified);
}

TEST_F(DrawnBlockTest, CoordinatesWithinTheToleranceOfAPlaneUseIt)
{
    // A millionth of the axis is 0.001 on X and 0.0001 on Z. The offsets of 0.0001 and 0.00005
    // stay below that, even where they fall just outside the object.
    ASSERT_TRUE(addDrawnBlock(s, box(0.0001, 999.9999, -0.00005, 100.00005), 1, sink));
    EXPECT_EQ(int(s.nx()), 1);
    EXPECT_EQ(int(s.nz()), 1);
    EXPECT_EQ(s.blocks[0], (Block{1, 0, 1, 0, 1, 0, 1}));
}

TEST_F(DrawnBlockTest, RefusalsChangeNothing)
{
    // Leaves X with planes 0, 100, 200 and 1000, which is 3 cells.
    ASSERT_TRUE(addDrawnBlock(s, box(100, 200, 0, 100), 1, sink));
    struct Case {
        const char* what;
        DrawnBox box;
        uint8_t colour;
        int message;
    };
    const Case cases[] = {
        {"zero width", box(300, 300, 0, 50), 1, MsgDrawnBlockNoSize},
        {"reversed", box(400, 300, 0, 50), 1, MsgDrawnBlockNoSize},
        {"beyond the object", box(900, 1200, 0, 50), 1, MsgDrawnBlockOutside},
        {"below zero", box(-10, 50, 0, 50), 1, MsgDrawnBlockOutside},
        {"not a number", box(std::nan(""), 50, 0, 50), 1, MsgDrawnBlockOutside},
        {"unused colour", box(300, 400, 0, 50), 7, MsgColourNotUsed},
        // 4 planes on X now; 3 more would pass the capacity of 6 cells.
        {"beyond mcrd", {}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint16_t nx = s.nx(), nz = s.nz(), blocks = s.blockCount;
        // The sink collects ids across cases, and each case compares the whole list, so it must
        // start empty.
        sink.ids.clear();
        // A negative message marks the capacity case, which ignores the box in the table and goes
        // through reshapeDrawnBlock instead.
        if (c.message < 0) {
            // Fill X up to its capacity, then one more plane is refused as a whole.
            ASSERT_TRUE(insertPlane(s, 0, 300, sink));
            ASSERT_TRUE(insertPlane(s, 0, 350, sink));
            const uint16_t full = s.nx();
            // X has 5 cells by now and the new box needs planes at both 500 and 600. That would
            // make 7 cells against a capacity of 6, so neither plane may stay behind.
            EXPECT_FALSE(reshapeDrawnBlock(s, 0, DrawnBox{{500, 0, 0}, {600, 500, 100}}, sink));
            EXPECT_EQ(s.nx(), full);
            EXPECT_EQ(sink.ids, std::vector<int>{MsgTooManyCells});
            continue;
        }
        EXPECT_FALSE(addDrawnBlock(s, c.box, c.colour, sink));
        EXPECT_EQ(sink.ids, std::vector<int>{c.message});
        EXPECT_EQ(s.nx(), nx);
        EXPECT_EQ(s.nz(), nz);
        EXPECT_EQ(s.blockCount, blocks);
    }
}

TEST_F(DrawnBlockTest, BeyondMblkIsRefused)
{
    // Identical boxes are not merged: each takes a place of its own until the capacity of 3 is
    // reached.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(addDrawnBlock(s, box(0, 1000, 0, 100), 1, sink));
    EXPECT_FALSE(addDrawnBlock(s, box(0, 1000, 0, 100), 1, sink));
    EXPECT_EQ(sink.ids, std::vector<int>{MsgTooManyBlocks});
    EXPECT_EQ(s.blockCount, 3);
}

TEST_F(DrawnBlockTest, ReshapeMovesTheBlockAndKeepsItsPlaceAndColour)
{
    ASSERT_TRUE(addDrawnBlock(s, box(0, 1000, 0, 100), 1, sink));
    ASSERT_TRUE(addDrawnBlock(s, box(100, 200, 0, 50), 2, sink));
    ASSERT_TRUE(reshapeDrawnBlock(s, 1, box(300, 400, 50, 100), sink));
    const DrawnBox b = blockBox(s, s.blocks[1]);
    EXPECT_DOUBLE_EQ(b.lo[0], 300);
    EXPECT_DOUBLE_EQ(b.hi[0], 400);
    EXPECT_DOUBLE_EQ(b.lo[2], 50);
    EXPECT_EQ(s.blocks[1].colour, 2);
    // The first block still covers the whole object, so its upper indices must equal the cell
    // counts after the new planes came in.
    EXPECT_EQ(s.blocks[0], (Block{1, 0, uint16_t(s.nx()), 0, 1, 0, uint16_t(s.nz())}));
    // Index 2 is one past the last of the two blocks.
    EXPECT_FALSE(reshapeDrawnBlock(s, 2, box(0, 10, 0, 10), sink));
}

}  // namespace
}  // namespace velda
