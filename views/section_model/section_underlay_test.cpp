#include "views/section_model/section_underlay.h"

#include <gtest/gtest.h>

namespace velda {
namespace {

/// Two layers: a red square of 1 m from (2, 3) and a hidden blue line; the drawing in metres.
DxfUnderlay drawing()
{
    DxfUnderlay d;
    d.layers = {{"Beton", {255, 0, 0}, 1, true}, {"Hulplijnen", {0, 0, 255}, 5, false}, {"Wol", {0, 128, 0}, 3, true}};
    d.segments = {{2, 3, 3, 3, 0}, {3, 3, 3, 4, 2}, {3, 4, 2, 4, 0}, {2, 4, 2, 3, 0}, {5, 5, 6, 6, 1}};
    d.vertices = {{2, 3}, {3, 3}, {3, 4}, {2, 4}, {5, 5}, {6, 6}};
    d.min = {2, 3};
    d.max = {6, 6};
    return d;
}

TEST(SectionUnderlay, PlacesTheChosenPointAtTheOriginInModelUnits)
{
    const PlacedUnderlay p = placeUnderlay(drawing(), {2, 3}, 0.001);
    ASSERT_EQ(p.segments.size(), 4u);  // the hidden layer's line is left out
    // Sorted by colour (red + 256 green + 65536 blue): the red ones in their order, then the green.
    EXPECT_EQ(p.segments[0].rgb, 0x0000FFu);
    EXPECT_EQ(p.segments[2].rgb, 0x0000FFu);
    EXPECT_DOUBLE_EQ(p.segments[1].a.u, 1000);  // the drawing's (3, 4)
    EXPECT_DOUBLE_EQ(p.segments[1].a.v, 1000);
    EXPECT_EQ(p.segments[3].rgb, 0x008000u);
    EXPECT_DOUBLE_EQ(p.segments[3].a.u, 1000);
    EXPECT_DOUBLE_EQ(p.segments[3].a.v, 0);
    EXPECT_DOUBLE_EQ(p.segments[3].b.v, 1000);
    // The hidden line's ends are no snap points.
    ASSERT_EQ(p.vertices.size(), 4u);
    EXPECT_DOUBLE_EQ(p.vertices[2].u, 1000);
    EXPECT_DOUBLE_EQ(p.vertices[2].v, 1000);
}

TEST(SectionUnderlay, AnotherOriginAndUnitMoveEveryPoint)
{
    DxfUnderlay d = drawing();
    d.layers[1].visible = true;
    const PlacedUnderlay p = placeUnderlay(d, {3, 3}, 0.01);  // centimetres, the square's lower right corner
    ASSERT_EQ(p.segments.size(), 5u);
    ASSERT_EQ(p.vertices.size(), 6u);
    EXPECT_DOUBLE_EQ(p.vertices[0].u, -100);
    EXPECT_DOUBLE_EQ(p.vertices[5].u, 300);
    EXPECT_DOUBLE_EQ(p.vertices[5].v, 300);
}

TEST(SectionUnderlay, SegmentsBeyondTheViewAreLeftOut)
{
    const SectionPoint lo{0, 0}, hi{100, 50};
    struct Case {
        const char* what;
        UnderlaySegment g;
        bool meets;
    };
    const Case cases[] = {
        {"inside", {{10, 10}, {20, 20}}, true},
        {"across the whole view", {{-500, 25}, {500, 25}}, true},
        {"from inside out", {{50, 25}, {50, 900}}, true},
        {"on the edge", {{100, -5}, {100, 60}}, true},
        {"a point on the corner", {{100, 50}, {100, 50}}, true},
        {"left", {{-20, 10}, {-1, 40}}, false},
        {"right", {{101, 10}, {300, 40}}, false},
        {"below", {{10, -3}, {90, -1}}, false},
        {"above, reversed", {{90, 80}, {10, 51}}, false},
        {"diagonal beside a corner: kept, Qt clips it", {{90, -20}, {130, 20}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(segmentMeetsBox(c.g, lo, hi), c.meets) << c.what;
}

}  // namespace
}  // namespace velda
