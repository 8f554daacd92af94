#include "views/scene_model/scene_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/model/model_store.h"
#include "graphics/test_models.h"

namespace velda {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

/// The extent of a stroke's segments on each axis, model units.
struct Span {
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
};
Span spanOf(const OverlayStroke& s)
{
    Span r;
    for (const OverlaySegment& g : s.segments)
        for (int a = 0; a < 3; ++a) {
            r.lo[a] = std::min({r.lo[a], g.a[a], g.b[a]});
            r.hi[a] = std::max({r.hi[a], g.a[a], g.b[a]});
        }
    return r;
}

class SceneOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 4 × 3 × 2 cells of 1, 2 and 0.5 model units.
        testing_models::makeModel(s, {1, 1, 1, 1}, {2, 2, 2}, {0.5f, 0.5f}, {{5, 0, 4, 0, 3, 0, 2}});
    }
    std::vector<OverlayStroke> overlay(TableFocus f, PlaneRange r = {}, int kind = -1)
    {
        TableHighlight h;
        h.focus = f;
        h.range = r;
        h.resultKind = kind;
        h.boundaries = boundaries;
        return buildOverlay(s, h);
    }
    ModelStore s;
    std::array<std::vector<int>, 3> boundaries;
};

TEST_F(SceneOverlayTest, RasterDrawsGridLinesTheSlabAndTheTripod)
{
    const auto st = overlay(TableFocus::Raster, {0, 3, 4});
    // Two grid faces, the slab (white, black) and the tripod (white, red, green, blue).
    ASSERT_EQ(st.size(), 8u);
    // X is in the lowest-Z face (X and Y planes) and the lowest-Y face (X and Z planes).
    EXPECT_EQ(st[0].rgb, kGridLineColour);
    EXPECT_EQ(st[0].width, 1);
    EXPECT_EQ(st[0].segments.size(), 5u + 4u);
    EXPECT_EQ(spanOf(st[0]).hi[2], 0);
    EXPECT_EQ(st[1].segments.size(), 5u + 3u);
    EXPECT_EQ(spanOf(st[1]).hi[1], 0);

    EXPECT_EQ(st[2].rgb, kWhite);
    EXPECT_EQ(st[2].width, 3);
    EXPECT_EQ(st[3].rgb, 0u);
    EXPECT_EQ(st[3].width, 1);
    ASSERT_EQ(st[3].segments.size(), 12u);
    const Span slab = spanOf(st[3]);
    EXPECT_EQ(slab.lo[0], 3);
    EXPECT_EQ(slab.hi[0], 4);
    EXPECT_EQ(slab.hi[1], 6);
    EXPECT_EQ(slab.hi[2], 1);

    EXPECT_EQ(st[4].width, 4);
    EXPECT_EQ(st[4].segments.size(), 3u);
    EXPECT_EQ(st[5].rgb, kRed);
    EXPECT_EQ(st[6].rgb, kGreen);
    EXPECT_EQ(st[7].rgb, kBlue);
    EXPECT_EQ(st[7].width, 2);
    EXPECT_EQ(spanOf(st[7]).hi[2], 1);  // the Z leg reaches the far Z plane
}

TEST_F(SceneOverlayTest, TheOverlayFollowsTheCutBox)
{
    s.cutBox.xmin = 1;
    s.cutBox.xmax = 3;
    // A slab outside the cut box has no outline; the tripod starts at the cut box's corner.
    const auto st = overlay(TableFocus::Raster, {0, 3, 4});
    ASSERT_EQ(st.size(), 6u);
    EXPECT_EQ(spanOf(st[2]).lo[0], 1);
    EXPECT_EQ(spanOf(st[2]).hi[0], 3);
    // A slab across the cut plane is clipped to it.
    const auto across = overlay(TableFocus::Raster, {0, 2, 3});
    ASSERT_EQ(across.size(), 8u);
    EXPECT_EQ(spanOf(across[3]).hi[0], 3);
    EXPECT_EQ(spanOf(across[3]).lo[0], 2);
}

TEST_F(SceneOverlayTest, DimensionsDrawGridLinesAtIntervalBoundariesWithinTheCutBox)
{
    boundaries = {std::vector<int>{0, 2, 4}, {0, 3}, {0, 1, 2}};
    s.cutBox.xmax = 3;
    const auto st = overlay(TableFocus::Dimensions, {1, 0, 3});
    // Y lies in the lowest-Z face (X and Y) and the lowest-X face (Y and Z).
    ASSERT_GE(st.size(), 2u);
    EXPECT_EQ(st[0].segments.size(), 2u + 2u);  // X 0, 2 (4 is cut off); Y 0, 3
    EXPECT_EQ(st[1].segments.size(), 2u + 3u);  // Y 0, 3; Z 0, 1, 2
}

TEST_F(SceneOverlayTest, CoordinatesDrawTheReachedCoordinatePlanesAndTheSelectedPlane)
{
    s.cutBox.xmin = 1;
    const auto st = overlay(TableFocus::Coordinates, {2, 0, 1});
    // Grid lines of the two faces holding Z, the planes y = 0 and z = 0 (not x = 0, which the cut
    // box does not reach) with their meeting line, the plane z = 0.5 and the tripod.
    ASSERT_EQ(st.size(), 2u + 1u + 2u + 4u);
    EXPECT_EQ(st[2].rgb, kCoordinatePlaneColour);
    EXPECT_EQ(st[2].segments.size(), 4u + 4u + 1u);
    EXPECT_EQ(spanOf(st[2]).lo[0], 1);
    const Span plane = spanOf(st[4]);
    EXPECT_EQ(plane.lo[2], 0.5f);
    EXPECT_EQ(plane.hi[2], 0.5f);
    // A plane beyond the axis has no outline.
    EXPECT_EQ(overlay(TableFocus::Coordinates, {2, 3, 3}).size(), 2u + 1u + 4u);
}

TEST_F(SceneOverlayTest, ResultsOutlineFlankingElementsThatHaveAValue)
{
    s.flanking[0].area = {0, 4, 0, 3, 2, 2};
    s.flanking[0].A = 1.5;
    s.flanking[0].uline = {0, 4, 1, 1, 0, 0};
    s.flanking[0].U = 0;
    EXPECT_TRUE(overlay(TableFocus::Results, {}, 5).empty());  // U1 is 0
    EXPECT_TRUE(overlay(TableFocus::Results, {}, 3).empty());  // A2 is 0
    s.flanking[0].U = 0.3;
    const auto u = overlay(TableFocus::Results, {}, 5);
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0].width, 4);
    EXPECT_EQ(u[1].width, 2);
    EXPECT_EQ(spanOf(u[1]).lo[1], 2);
    EXPECT_EQ(spanOf(u[1]).hi[1], 2);
    // The area box lies on the top plane: touching the cut box is enough.
    const auto a = overlay(TableFocus::Results, {}, 9);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(spanOf(a[1]).lo[2], 1);
    EXPECT_TRUE(overlay(TableFocus::Results, {}, 1).empty());
    EXPECT_TRUE(overlay(TableFocus::None).empty());
    EXPECT_TRUE(overlay(TableFocus::Colours).empty());
}

TEST_F(SceneOverlayTest, LengthRowsFlattenTheAreaAcrossTheSingleCellAxis)
{
    testing_models::makeModel(s, {1, 1, 1, 1}, {2, 2, 2}, {0.5f}, {{5, 0, 4, 0, 3, 0, 1}});
    s.flanking[1].area = {0, 4, 3, 3, 0, 1};
    s.flanking[1].A = 2;
    const auto st = overlay(TableFocus::Results, {}, 13);
    ASSERT_EQ(st.size(), 2u);
    const Span line = spanOf(st[1]);
    EXPECT_EQ(line.lo[2], 0);
    EXPECT_EQ(line.hi[2], 0);
    EXPECT_EQ(line.hi[0], 4);
}

TEST_F(SceneOverlayTest, BlocksOutlineTheCurrentBlockThickly)
{
    s.blocks[1] = Block{5, 1, 3, 0, 1, 1, 2};
    s.blockCount = 2;
    TableHighlight h;
    h.focus = TableFocus::Blocks;
    h.block = 1;
    const auto st = buildOverlay(s, h);
    // The block's box (white, black), then the tripod.
    ASSERT_EQ(st.size(), 6u);
    EXPECT_EQ(st[1].width, 2);
    EXPECT_EQ(st[1].segments.size(), 12u);
    const Span b = spanOf(st[1]);
    EXPECT_FLOAT_EQ(b.lo[0], 1);
    EXPECT_FLOAT_EQ(b.hi[0], 3);
    EXPECT_FLOAT_EQ(b.hi[1], 2);
    EXPECT_FLOAT_EQ(b.lo[2], 0.5f);
    h.block = -1;
    EXPECT_EQ(buildOverlay(s, h).size(), 4u);  // only the tripod
}

TEST_F(SceneOverlayTest, FlankingTableShowsTheCurrentElementAlsoWhenItGivesNothing)
{
    s.flanking[2].area = {1, 3, 0, 2, 0, 2};  // three extents: A stays 0, the box is drawn all the same
    s.flanking[2].uline = {0, 4, 1, 1, 2, 2};
    TableHighlight h;
    h.focus = TableFocus::Flanking;
    h.element = 2;
    const auto st = buildOverlay(s, h);
    // The grid lines of three faces, the box (white, black), the line (white, magenta), then the tripod.
    ASSERT_EQ(st.size(), 11u);
    EXPECT_EQ(st[0].rgb, kGridLineColour);
    EXPECT_EQ(st[4].segments.size(), 12u);
    ASSERT_EQ(st[6].segments.size(), 1u);
    EXPECT_EQ(st[6].rgb, kULineColour);
    const Span l = spanOf(st[6]);
    EXPECT_FLOAT_EQ(l.lo[0], 0);
    EXPECT_FLOAT_EQ(l.hi[0], 4);
    EXPECT_FLOAT_EQ(l.lo[1], l.hi[1]);
    h.element = 0;  // not defined: the grid lines and the tripod
    EXPECT_EQ(buildOverlay(s, h).size(), 7u);
}

TEST(TableHighlight, OnlyGeometryTablesFade)
{
    TableHighlight h;
    h.range = {0, 1, 2};
    for (TableFocus f : {TableFocus::Raster, TableFocus::Dimensions, TableFocus::Coordinates}) {
        h.focus = f;
        EXPECT_EQ(h.fadeRange().axis, 0);
    }
    for (TableFocus f : {TableFocus::None, TableFocus::Colours, TableFocus::Results}) {
        h.focus = f;
        EXPECT_EQ(h.fadeRange().axis, -1);
    }
}

}  // namespace
}  // namespace velda
