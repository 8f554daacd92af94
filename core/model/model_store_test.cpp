/*
 * Tests the store's derived values, its reset and its colour counting, together with the painting
 * of blocks into cells and the cut box rules that rest on the same plane numbers. Grids are a few
 * cells wide, so each expected value can be worked out by hand.
 */
#include "core/model/model_store.h"

#include <gtest/gtest.h>

#include "core/model/cell_grid.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

TEST(ModelStore, CoordinatesAndExtents)
{
    ModelStore s;
    s.resetModel(ParameterSet{});
    s.axis(AxisX).n = 3;
    s.axis(AxisX).w[0] = 0.5f;
    s.axis(AxisX).w[1] = 0.25f;
    s.axis(AxisX).w[2] = 0.25f;
    s.axis(AxisY).n = 1;
    s.axis(AxisY).w[0] = 2;
    s.axis(AxisZ).n = 1;
    s.axis(AxisZ).w[0] = 2;
    // The widths were written directly, so coordinates, extents and cut box are stale until this
    // call.
    s.recomputeDerived();
    EXPECT_FLOAT_EQ(s.axis(AxisX).c[0], 0.5f);
    EXPECT_FLOAT_EQ(s.axis(AxisX).c[1], 0.75f);
    EXPECT_FLOAT_EQ(s.axis(AxisX).c[2], 1.0f);
    EXPECT_FLOAT_EQ(s.planeCoordinate(AxisX, 0), 0.0f);
    // Plane 3 is the far side of the third cell: 0.5 + 0.25 + 0.25 = 1.
    EXPECT_FLOAT_EQ(s.planeCoordinate(AxisX, 3), 1.0f);
    EXPECT_FLOAT_EQ(s.extents.X, 1.0f);
    EXPECT_FLOAT_EQ(s.extents.centre[0], 0.5f);
    EXPECT_EQ(s.cutBox, (CutBox{0, 3, 0, 1, 0, 1}));
}

TEST(ModelStore, ResetKeepsDisplayColourRuleAndCavityParameters)
{
    ModelStore s;
    // The reference stays valid across the reset, which changes the entries in place.
    ColourEntry& c = s.colours[4];
    c.used = true;
    c.type = ColourType::Cavity;
    c.rule = 2;
    c.con1 = 0.03f;
    c.lamb = 0.2f;
    c.name = "Spouw";
    c.setRgb(1, 2, 3);
    s.resetModel(ParameterSet{});
    EXPECT_FALSE(c.used);
    EXPECT_EQ(c.type, ColourType::Material);
    EXPECT_EQ(c.rule, 2);
    EXPECT_FLOAT_EQ(c.con1, 0.03f);
    EXPECT_FLOAT_EQ(c.lamb, 1.0f);
    EXPECT_EQ(c.patt, 16);
    EXPECT_TRUE(c.name.empty());
    EXPECT_EQ(c.crgb, packRgb(1, 2, 3));
    EXPECT_EQ(s.report.naue, "Ufloor");
}

TEST(ModelStore, LaterBlockWinsAndEmptyBlocksCoverNothing)
{
    ModelStore s;
    test::setWidths(s, {1, 1, 1, 1}, {1, 1}, {1});
    s.recomputeDerived();
    s.blockCount = 3;
    s.blocks[0] = Block{3, 0, 3, 0, 2, 0, 1};
    // Covers x cells 2 and 3. Cell 2 also lies in the first block, and the later one takes it.
    s.blocks[1] = Block{7, 2, 4, 0, 2, 0, 1};
    s.blocks[2] = Block{9, 1, 1, 0, 2, 0, 1};  // x1 = x2: no cell
    const CellGrid g = paintCellGrid(s);
    EXPECT_EQ(g.at(0, 0, 0), 3);
    EXPECT_EQ(g.at(1, 1, 0), 3);
    EXPECT_EQ(g.at(2, 0, 0), 7);
    EXPECT_EQ(g.at(3, 1, 0), 7);
    // Four x cells have indices 0 to 3, so 4 is outside and gives −1.
    EXPECT_EQ(g.at(4, 0, 0), -1);
    EXPECT_EQ(g.at(-1, 0, 0), -1);
}

TEST(ModelStore, CutBoxTests)
{
    const CutBox box{2, 5, 0, 4, 0, 4};
    // Starts at plane 5, where the box ends: they share a face but no cell, hence touching without
    // overlap.
    const Block onMax{1, 5, 7, 0, 4, 0, 4};
    EXPECT_FALSE(overlapsCutBox(onMax, box));
    EXPECT_TRUE(touchesCutBox(onMax, box));
    const Block inside{1, 0, 3, 1, 2, 1, 9};
    EXPECT_TRUE(overlapsCutBox(inside, box));
    // x 0..3 is cut to 2..3 and z 1..9 to 1..4, while y already fits.
    EXPECT_EQ(clipToCutBox(inside, box), (Block{1, 2, 3, 1, 2, 1, 4}));
    const Block beyond{1, 6, 7, 0, 4, 0, 4};
    EXPECT_FALSE(touchesCutBox(beyond, box));
}

TEST(ModelStore, UsedColourCounting)
{
    ModelStore s;
    s.colours[2].used = s.colours[5].used = s.colours[200].used = true;
    EXPECT_EQ(s.nthUsedColour(1), 2);
    EXPECT_EQ(s.nthUsedColour(3), 200);
    EXPECT_EQ(s.nthUsedColour(4), -1);
    // Only colour 2 comes before 5, so its row is 2.
    EXPECT_EQ(s.usedColourRow(5), 2);
    EXPECT_EQ(s.usedColourRow(200), 3);
}

}  // namespace
}  // namespace velda
