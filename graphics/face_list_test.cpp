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
    EXPECT_EQ(l[1].x1, 2);
    EXPECT_EQ(l[1].x2, 2);
}

TEST(FaceList, SharedFacesByColour)
{
    ModelStore s;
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
    FaceList l(11);
    EXPECT_FALSE(l.build(s));
    EXPECT_EQ(l.count(), 0);
}

TEST(SelectionOutline, SingleBoxHasTwelveEdges)
{
    ModelStore s;
    makeModel(s, {1, 1, 1}, {1, 1}, {1}, {{2, 0, 3, 0, 2, 0, 1}, {5, 1, 2, 0, 1, 0, 1}});
    FaceList l;
    ASSERT_TRUE(l.build(s));
    SelectionOutline o;
    o.compute(s, l, 5);
    EXPECT_EQ(o.edges().size(), 12u);
}

}  // namespace
}  // namespace velda
