/*
 * Checks the section's rectangles, plane choice, zoom, snapping and edge hits on a grid of two
 * cells per axis. The fixture's transform maps one model unit to one pixel, so the expected
 * numbers can be read as either, apart from y, which runs downwards from 100. Tests that need more
 * blocks or another zoom change their own fixture object or a copy of the transform.
 */
#include "views/section_model/section_model.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

/// An object of X 0 100 300, Y 0 50, Z 0 40 100 with a block over all and one over the
/// right lower cell, behind Y = 50 only the first.
class SectionModelTest : public ::testing::Test {
protected:
    SectionModelTest() : s(Capacities{100, 10, 1000})
    {
        s.resetModel(ParameterSet{});
        test::setWidths(s, {100, 200}, {50, 50}, {40, 60});
        s.recomputeDerived();
        s.blocks[0] = Block{1, 0, 2, 0, 2, 0, 2};
        // After the first value come the index pairs for X, Y and Z: this block spans X planes 1
        // to 2, Y 0 to 1 and Z 0 to 1.
        s.blocks[1] = Block{2, 1, 2, 0, 1, 0, 1};
        s.blockCount = 2;
        t.fit(300, 100, 300, 100, 0);  // one pixel per model unit, v upwards
    }
    ModelStore s;
    SectionTransform t;
};

TEST_F(SectionModelTest, RectanglesOfTheBlocksThatPaintTheDepth)
{
    std::vector<SectionRect> r = sectionRects(s, {AxisY, 0});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].block, 1);
    EXPECT_DOUBLE_EQ(r[1].u0, 100);
    EXPECT_DOUBLE_EQ(r[1].u1, 300);
    EXPECT_DOUBLE_EQ(r[1].v1, 40);
    // Block 1 ends at Y plane 1 and so paints cell 0 only; at depth 1 block 0 is left alone.
    EXPECT_EQ(sectionRects(s, {AxisY, 1}).size(), 1u);
    // The YZ plane draws Y to the right; a depth beyond the axis is its last cell.
    r = sectionRects(s, {AxisX, 7});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_DOUBLE_EQ(r[1].u1, 50);
    EXPECT_EQ(rectAt(r, {10, 10}), 1);  // the later block is on top
    // In this plane block 1 covers u 0..50 and v 0..40, block 0 u 0..100 and v 0..100. A u of 60
    // is past the upper one only, and a v of 200 misses both.
    EXPECT_EQ(rectAt(r, {60, 10}), 0);
    EXPECT_EQ(rectAt(r, {60, 200}), -1);
}

TEST_F(SectionModelTest, PlaneShowingABlockMovesOnlyWhenTheBlockMissesTheDepth)
{
    s.blocks[2] = Block{3, 0, 1, 1, 2, 0, 2};  // only behind Y = 50
    s.blocks[3] = Block{4, 0, 1, 2, 2, 0, 2};  // no cell on Y
    // The count must cover the added entries, because positions from blockCount on are treated as
    // no block.
    s.blockCount = 4;
    struct Case {
        const char* what;
        SectionPlane in;
        int block;
        SectionPlane out;
    };
    // From depth 0, block 2 with Y 1 to 2 pulls the plane up to its lo, 1; from depth 1, block 1
    // with Y 0 to 1 pulls it down to hi - 1, which is 0.
    const Case cases[] = {
        {"a block that paints the depth", {AxisY, 1}, 0, {AxisY, 1}},
        {"the block's nearest cell", {AxisY, 0}, 2, {AxisY, 1}},
        {"from beyond the block", {AxisY, 1}, 1, {AxisY, 0}},
        {"another normal axis", {AxisZ, 1}, 1, {AxisZ, 0}},
        {"a block without cells", {AxisY, 0}, 3, {AxisY, 0}},
        {"no block", {AxisY, 1}, -1, {AxisY, 1}},
        {"a block beyond the list", {AxisY, 1}, 9, {AxisY, 1}},
        {"a depth beyond the axis", {AxisY, 7}, -1, {AxisY, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SectionPlane p = planeShowingBlock(s, c.in, c.block);
        EXPECT_EQ(p.normal, c.out.normal);
        EXPECT_EQ(p.depth, c.out.depth);
        // Block 3 has no cells and can't appear in any plane. For the other listed blocks the
        // plane returned must also yield a rectangle, which ties planeShowingBlock to
        // sectionRects.
        if (c.block >= 0 && c.block < s.blockCount && c.block != 3) {
            const auto r = sectionRects(s, p);
            EXPECT_TRUE(std::any_of(r.begin(), r.end(), [&](const SectionRect& q) { return q.block == c.block; }));
        }
    }
}

TEST_F(SectionModelTest, TransformRoundTripsAndZoomKeepsThePointUnderTheMouse)
{
    EXPECT_DOUBLE_EQ(t.x(0), 0);
    EXPECT_DOUBLE_EQ(t.y(0), 100);
    SectionTransform z = t;
    const SectionPoint before = z.toModel(120, 30);
    // Pixel (120, 30) is model point (120, 70). At scale 2.5 the origins become 120 - 300 = -180
    // and 30 + 175 = 205, which map that point to the same pixel.
    z.zoomAt(120, 30, 2.5);
    const SectionPoint after = z.toModel(120, 30);
    EXPECT_NEAR(after.u, before.u, 1e-9);
    EXPECT_NEAR(after.v, before.v, 1e-9);
    EXPECT_DOUBLE_EQ(z.scale, 2.5);
}

TEST_F(SectionModelTest, SnapsToVerticesThenPlanesThenTheStep)
{
    SnapSettings on;
    on.step = 5;
    on.tolerancePx = 4;
    struct Case {
        const char* what;
        SectionPoint in;
        SnapKind kind;
        SectionPoint out;
    };
    const std::vector<SectionPoint> vertices = {{200, 70}};
    // The reach is 4 units here. (202, 68) is about 2.8 from the vertex; in (102, 63) the u is 2
    // from plane 100, while 63 is 23 from plane 40 and rounds to the step at 65.
    const Case cases[] = {
        {"a vertex within reach", {202, 68}, SnapKind::Vertex, {200, 70}},
        {"a plane corner", {102, 38}, SnapKind::Corner, {100, 40}},
        {"one plane, the step on the other", {102, 63}, SnapKind::Plane, {100, 65}},
        {"the step", {152, 63}, SnapKind::Step, {150, 65}},
        {"clamped into the box", {340, -7}, SnapKind::Step, {300, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SnapResult r = snapPoint(s, {AxisY, 0}, t, c.in, vertices, on);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_DOUBLE_EQ(r.point.u, c.out.u);
        EXPECT_DOUBLE_EQ(r.point.v, c.out.v);
    }
    SnapSettings off = on;
    off.enabled = false;
    // The u of 102.5 lies within reach of plane 100, so it would move if snapping were on; the
    // clamp leaves it alone as it is inside the box.
    const SnapResult r = snapPoint(s, {AxisY, 0}, t, {102.5, 38.5}, vertices, off);
    EXPECT_EQ(r.kind, SnapKind::None);
    EXPECT_DOUBLE_EQ(r.point.u, 102.5);
}

TEST_F(SectionModelTest, EdgesWithinReach)
{
    const SectionRect r = sectionRects(s, {AxisY, 0})[1];  // pixels x 100..300, y 60..100
    EXPECT_EQ(edgeAt(r, t, 102, 80, 4), 0);
    EXPECT_EQ(edgeAt(r, t, 298, 80, 4), 1);
    EXPECT_EQ(edgeAt(r, t, 200, 99, 4), 2);
    EXPECT_EQ(edgeAt(r, t, 200, 61, 4), 3);
    EXPECT_EQ(edgeAt(r, t, 200, 80, 4), -1);
    // The left edge is only 2 pixels away, but y 20 lies above 60 - 4 = 56, where its reach ends,
    // and the top edge is 40 away.
    EXPECT_EQ(edgeAt(r, t, 102, 20, 4), -1);  // beside the edge's line, beyond its end
}

}  // namespace
}  // namespace velda
