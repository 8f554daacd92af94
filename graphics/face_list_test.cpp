/*
 * Checks the face list on small models whose faces can be counted by hand, and then compares the
 * indexed build with the plain one on random models. The hand-made cases cover colour, list order,
 * splitting, the cut box and the capacity, and several rely on the position of a face in the list.
 * The last test feeds a built list to the outline.
 */
#include "graphics/face_list.h"

#include <gtest/gtest.h>

#include "graphics/test_models.h"

namespace velda {
namespace {

using testing_models::makeModel;

int visible(const FaceList& l)
{
    int n = 0;
    for (const Face& f : l.faces()) n += !f.hidden;
    return n;
}

TEST(FaceList, OneBlockGivesSixVisibleFaces)
{
    ModelStore s;
    makeModel(s, {1, 1}, {1}, {1}, {{3, 0, 2, 0, 1, 0, 1}});
    FaceList l;
    ASSERT_TRUE(l.build(s));
    ASSERT_EQ(l.count(), 6);
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(l[size_t(d)].direction, d);
        EXPECT_FALSE(l[size_t(d)].hidden);
        EXPECT_FALSE(l[size_t(d)].betweenColours);
    }
    // Direction 1 is +X, so the face is flattened onto the block's high X plane, 2.
    EXPECT_EQ(l[1].x1, 2);
    EXPECT_EQ(l[1].x2, 2);
}

TEST(FaceList, SharedFacesByColour)
{
    ModelStore s;
    // Colour 7 differs from the 3 of block 0 and keeps both shared faces; colour 3 equals it and
    // hides both, leaving 12 - 2 = 10.
    for (int second : {7, 3}) {
        makeModel(s, {1, 1}, {1}, {1}, {{3, 0, 1, 0, 1, 0, 1}, {uint8_t(second), 1, 2, 0, 1, 0, 1}});
        FaceList l;
        ASSERT_TRUE(l.build(s));
        const Face& a = l[1];  // +X of block 0
        const Face& b = l[6];  // −X of block 1
        if (second == 7) {
            EXPECT_TRUE(a.betweenColours && b.betweenColours);
            EXPECT_EQ(a.neighbour, 1);
            EXPECT_EQ(b.neighbour, 0);
            EXPECT_EQ(visible(l), 12);
        } else {
            EXPECT_TRUE(a.hidden && b.hidden);
            EXPECT_EQ(visible(l), 10);
        }
    }
}

TEST(FaceList, BlockInsideALaterBlockIsHidden)
{
    ModelStore s;
    // The larger block comes second and so wins the centre cell. Each probe on block 0's own side
    // finds block 1, which hides the face whatever the colours are.
    makeModel(s, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {{2, 1, 2, 1, 2, 1, 2}, {3, 0, 3, 0, 3, 0, 3}});
    FaceList l;
    ASSERT_TRUE(l.build(s));
    for (const Face& f : l.faces()) {
        if (f.block == 0) {
            EXPECT_TRUE(f.hidden);
        }
    }
}

TEST(FaceList, SmallBlockOnTopSplitsTheTopFaceIntoNine)
{
    ModelStore s;
    for (int colour : {4, 2}) {
        // The small block's bounds at 1 and 2 cut the 3 by 3 top face on both axes, giving 3 x 3 =
        // 9 pieces. The middle one starts at (1, 1) and is the only one with material above it.
        makeModel(s, {1, 1, 1}, {1, 1, 1}, {1, 1}, {{2, 0, 3, 0, 3, 0, 1}, {uint8_t(colour), 1, 2, 1, 2, 1, 2}});
        FaceList l;
        ASSERT_TRUE(l.build(s));
        int pieces = 0, under = 0, shown = 0;
        for (const Face& f : l.faces())
            if (f.block == 0 && f.direction == 5) {
                ++pieces;
                if (f.x1 == 1 && f.y1 == 1) {
                    ++under;
                    EXPECT_EQ(f.hidden, colour == 2);
                    EXPECT_EQ(f.betweenColours, colour == 4);
                } else {
                    shown += !f.hidden;
                }
            }
        EXPECT_EQ(pieces, 9);
        EXPECT_EQ(under, 1);
        EXPECT_EQ(shown, 8);
    }
}

TEST(FaceList, CutPlaneFaceIsVisible)
{
    ModelStore s;
    makeModel(s, {1, 1}, {1}, {1}, {{2, 0, 2, 0, 1, 0, 1}});
    // The cut runs through the block, so its cells on both sides have one colour. The +X face at
    // plane 1 is visible only because the probe beyond it falls outside the cut box and finds no
    // block.
    s.cutBox.xmax = 1;
    FaceList l;
    ASSERT_TRUE(l.build(s));
    ASSERT_EQ(l.count(), 6);
    EXPECT_EQ(l[1].x1, 1);
    EXPECT_FALSE(l[1].hidden);
}

TEST(FaceList, CapacityExceededLeavesNoList)
{
    ModelStore s;
    makeModel(s, {1, 1}, {1}, {1}, {{3, 0, 1, 0, 1, 0, 1}, {7, 1, 2, 0, 1, 0, 1}});
    // Two blocks need 12 sides, so the twelfth no longer fits; the eleven already added must be
    // gone as well.
    FaceList l(11);
    EXPECT_FALSE(l.build(s));
    EXPECT_EQ(l.count(), 0);
    // The message names the capacity and its key, as the other capacity messages do.
    EXPECT_EQ(l.capacityMessages(),
              (std::vector<Message>{{MsgTooManyFaces, "Max. aantal vlakken te laag"},
                                    {MsgFacesBeyondCapacity,
                                     "Het object heeft meer vlakken dan de 11 die mfac in Kerno.prm toestaat."}}));
}

TEST(FaceList, IndexesGiveTheSameListAsVisitingEveryBlock)
{
    // Random overlapping blocks of a few colours, with and without a cut box.
    uint32_t seed = 12345;
    // The fixed seed repeats the same models on each run. The low 8 bits are dropped because they
    // have short periods in a generator of this kind. The result lies in 0 to n - 1, so n must be
    // at least 1.
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int round = 0; round < 40; ++round) {
        ModelStore s;
        // With 3 to 10 cells along X there are 4 to 11 planes, hence one or two buckets, so both
        // ways through the candidate lookup can occur.
        const int n[3] = {3 + next(8), 3 + next(8), 1 + next(8)};
        std::vector<float> w[3];
        for (int a = 0; a < 3; ++a) w[a].assign(size_t(n[a]), 1.0f);
        makeModel(s, w[0], w[1], w[2], {});
        s.blockCount = uint16_t(1 + next(20));
        for (int b = 0; b < s.blockCount; ++b) {
            uint16_t lo[3], hi[3];
            for (int a = 0; a < 3; ++a) {
                lo[a] = uint16_t(next(n[a]));
                // n - lo is at least 1, so hi lies between lo + 1 and n and no block is empty or
                // leaves the grid.
                hi[a] = uint16_t(lo[a] + 1 + next(n[a] - lo[a]));
            }
            s.blocks[size_t(b)] = Block{uint8_t(2 + next(3)), lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]};
        }
        if (round % 2) {
            s.cutBox.xmin = uint16_t(next(n[0]));
            s.cutBox.xmax = uint16_t(s.cutBox.xmin + 1 + next(n[0] - s.cutBox.xmin));
            s.cutBox.zmax = uint16_t(1 + next(n[2]));
        }
        // The capacity is far above what these small grids need, so a failed build cannot hide a
        // difference.
        FaceList fast(100000), slow(100000);
        slow.setUseIndexes(false);
        ASSERT_TRUE(fast.build(s));
        ASSERT_TRUE(slow.build(s));
        // This compares order and flags as well as rectangles, so the indexes must also lead to
        // the same sequence of cuts.
        ASSERT_EQ(fast.faces(), slow.faces()) << "round " << round;
    }
}

TEST(SelectionOutline, SingleBoxHasTwelveEdges)
{
    ModelStore s;
    makeModel(s, {1, 1, 1}, {1, 1}, {1}, {{2, 0, 3, 0, 2, 0, 1}, {5, 1, 2, 0, 1, 0, 1}});
    FaceList l;
    ASSERT_TRUE(l.build(s));
    SelectionOutline o;
    // The block of colour 5 has six visible faces with 4 edges each. Of these 24 edges each occurs
    // twice, which leaves 12.
    o.compute(s, l, 5);
    EXPECT_EQ(o.edges().size(), 12u);
}

}  // namespace
}  // namespace velda
