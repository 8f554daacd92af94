/*
 * Checks the plane edits on one small model, comparing widths, plane indices and coordinates after
 * each success, and the whole message text after each refusal. The fixture builds a fresh model
 * for each test, with blocks, a cut box and a flanking box on known planes and with results
 * already present. A test can thus see both that the indices follow the geometry and that an edit
 * drops the results while a refusal keeps the model as it was.
 */
#include "core/model/grid_planes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

using test::RecordingSink;

/// X: widths 1, 2, 1 (planes 0, 1, 3, 4); Y and Z: one cell of 1. Block 1 covers X cells 0..1,
/// block 2 the cell 2; the cut box is X planes 1..3; flanking element 2 has an area box on X plane 3.
class GridPlanesTest : public ::testing::Test {
protected:
    // The first capacity is mcrd, the most cells an axis may have; the limit of 12 is four times
    // the three X cells, which the capacity tests count on.
    GridPlanesTest() : s(Capacities{12, 10, 1000})
    {
        s.resetModel(ParameterSet{});
        test::setWidths(s, {1, 2, 1}, {1}, {1});
        s.blockCount = 2;
        s.blocks[0] = Block{3, 0, 2, 0, 1, 0, 1};
        s.blocks[1] = Block{7, 2, 3, 0, 1, 0, 1};
        s.recomputeDerived();
        s.cutBox.xmin = 1;
        s.cutBox.xmax = 3;
        s.flanking[1].area = {3, 3, 0, 1, 0, 1};
        // Results are filled in by hand so that their removal shows: without them the checks after
        // an edit would pass even if nothing was cleared.
        s.fieldPresent = true;
        s.summary.heat = 5;
        s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    }
    /// Plane coordinate of a block side, model units.
    float at(int axis, int plane) const { return s.planeCoordinate(axis, plane); }
    ModelStore s;
    RecordingSink sink;
};

// The plane at 1.5 splits cell 1, which runs from 1 to 3, into 0.5 and 1.5. It becomes plane 2, so
// sides on old planes 2 and 3 move to 3 and 4 while the cut box's low side on plane 1 stays.
TEST_F(GridPlanesTest, InsertSplitsCellAndKeepsEverythingInPlace)
{
    int plane = -1;
    ASSERT_TRUE(insertPlane(s, AxisX, 1.5, sink, &plane));
    EXPECT_EQ(plane, 2);
    ASSERT_EQ(s.nx(), 4);
    EXPECT_FLOAT_EQ(s.axis(AxisX).w[1], 0.5f);
    EXPECT_FLOAT_EQ(s.axis(AxisX).w[2], 1.5f);
    EXPECT_EQ(s.blocks[0], (Block{3, 0, 3, 0, 1, 0, 1}));
    EXPECT_EQ(s.blocks[1], (Block{7, 3, 4, 0, 1, 0, 1}));
    EXPECT_EQ(s.cutBox.xmin, 1);
    EXPECT_EQ(s.cutBox.xmax, 4);
    EXPECT_EQ(s.flanking[1].area[0], 4);
    // The index went from 2 to 3, yet the block must still start at 3.
    EXPECT_FLOAT_EQ(at(AxisX, s.blocks[1].x1), 3.0f);
    EXPECT_FLOAT_EQ(s.extents.X, 4.0f);
    // An edit leaves no results behind.
    EXPECT_TRUE(s.modified);
    EXPECT_FALSE(s.fieldPresent);
    EXPECT_EQ(s.summary.heat, 0);
    EXPECT_EQ(s.cellGrid, nullptr);
    EXPECT_TRUE(sink.messages.empty());
}

struct RefusedInsert {
    double coordinate;
    const char* message;
};

// Googletest calls this to show the parameter in its output.
void PrintTo(const RefusedInsert& c, std::ostream* os) { *os << "at " << c.coordinate; }

// Takes WithParamInterface and not TestWithParam, as the fixture already derives from Test and a
// second Test base would be ambiguous.
class RefusedInsertTest : public GridPlanesTest, public ::testing::WithParamInterface<RefusedInsert> {};

TEST_P(RefusedInsertTest, ChangesNothing)
{
    ASSERT_FALSE(insertPlane(s, AxisX, GetParam().coordinate, sink));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], GetParam().message);
    EXPECT_EQ(s.nx(), 3);
    EXPECT_EQ(s.blocks[1], (Block{7, 2, 3, 0, 1, 0, 1}));
    EXPECT_TRUE(s.fieldPresent);
    EXPECT_FALSE(s.modified);
}

// Covers both sides outside the axis, an inner plane, an outer plane and NaN. The index in the
// message is the plane's, not its coordinate: 3 lies on plane 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedInsertTest,
    ::testing::Values(RefusedInsert{-0.5, "De coördinaat -0.5 ligt buiten het object: de X-as loopt van 0 tot 4."},
                      RefusedInsert{4.25, "De coördinaat 4.25 ligt buiten het object: de X-as loopt van 0 tot 4."},
                      RefusedInsert{3.0, "Op de coördinaat 3 ligt al vlak 2 van de X-as."},
                      RefusedInsert{0.0, "Op de coördinaat 0 ligt al vlak 0 van de X-as."},
                      RefusedInsert{std::nan(""),
                                    "De coördinaat nan ligt buiten het object: de X-as loopt van 0 tot 4."}));

TEST_F(GridPlanesTest, InsertBeyondCapacityIsRefused)
{
    ASSERT_TRUE(refineGrid(s, 4, {true, false, false}, sink));  // 12 cells, the capacity
    sink.messages.clear();
    // The first cell is now 0.25 wide, so 0.1 is a valid place inside it and only the capacity can
    // refuse.
    EXPECT_FALSE(insertPlane(s, AxisX, 0.1, sink));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Max. aantal coördinaten te laag"});
    EXPECT_EQ(s.nx(), 12);
}

TEST_F(GridPlanesTest, DeleteMergesCellsAndRenumbers)
{
    // No block or flanking element on plane 1 of Y: make a second Y cell first.
    ASSERT_TRUE(insertPlane(s, AxisY, 0.25, sink));
    // The insertion moved the upper Y sides from plane 1 to 2; this deletion must bring them back
    // to 1.
    ASSERT_TRUE(deletePlane(s, AxisY, 1, sink));
    EXPECT_EQ(s.ny(), 1);
    EXPECT_FLOAT_EQ(s.axis(AxisY).w[0], 1.0f);
    EXPECT_EQ(s.blocks[0].y2, 1);
    EXPECT_EQ(s.flanking[1].area[3], 1);
    // Plane 1 of X carries the cut box's lower side only: the box widens to the merged cell.
    s.blocks[0].x2 = 3;
    s.blocks[1].x1 = 2;  // keep block 2 off plane 1 as well
    // Cells of 1 and 2 merge into one of 3. Sides on plane 3 drop to 2, and the cut box's low side
    // moves out to plane 0 instead of refusing the deletion.
    ASSERT_TRUE(deletePlane(s, AxisX, 1, sink)) << sink.messages.front();
    EXPECT_EQ(s.nx(), 2);
    EXPECT_FLOAT_EQ(s.axis(AxisX).w[0], 3.0f);
    EXPECT_EQ(s.cutBox.xmin, 0);
    EXPECT_EQ(s.cutBox.xmax, 2);
    EXPECT_EQ(s.blocks[0], (Block{3, 0, 2, 0, 1, 0, 1}));
    EXPECT_EQ(s.flanking[1].area[0], 2);
}

TEST_F(GridPlanesTest, DeleteRefusals)
{
    EXPECT_FALSE(deletePlane(s, AxisX, 0, sink));
    EXPECT_FALSE(deletePlane(s, AxisX, 3, sink));
    // Block 1 ends here and block 2 starts here; the message names only the first one found.
    EXPECT_FALSE(deletePlane(s, AxisX, 2, sink));  // blocks 1 and 2
    s.blocks[0].x2 = 3;
    s.blocks[1].x1 = 1;
    s.blocks[0].x1 = 1;
    // The flanking box shares plane 1 with both blocks, so the next call shows that blocks are
    // reported first. Once the blocks have moved to plane 0, the same call has to name the
    // flanking element.
    s.flanking[1].area = {1, 1, 0, 1, 0, 1};
    EXPECT_FALSE(deletePlane(s, AxisX, 1, sink));  // blocks start there too
    s.blocks[0].x1 = 0;
    s.blocks[1].x1 = 0;
    EXPECT_FALSE(deletePlane(s, AxisX, 1, sink));  // flanking element 2
    EXPECT_EQ(sink.messages,
              (std::vector<std::string>{
                  "Vlak 0 is een buitenvlak van de X-as en kan niet verwijderd worden.",
                  "Vlak 3 is een buitenvlak van de X-as en kan niet verwijderd worden.",
                  "Vlak 2 van de X-as kan niet verwijderd worden: blok 1 begint of eindigt erop.",
                  "Vlak 1 van de X-as kan niet verwijderd worden: blok 1 begint of eindigt erop.",
                  "Vlak 1 van de X-as kan niet verwijderd worden: flankerend element 2 begint of eindigt erop."}));
    EXPECT_EQ(s.nx(), 3);
    EXPECT_FALSE(s.modified);
}

// Moving plane 1 from 1 to 0.25 turns the widths 1 and 2 into 0.25 and 2.75. Their sum stays 3,
// which is why plane 2 does not move.
TEST_F(GridPlanesTest, MoveChangesTheTwoCellsBesideThePlaneOnly)
{
    ASSERT_TRUE(movePlane(s, AxisX, 1, 0.25, sink));
    ASSERT_EQ(s.nx(), 3);
    EXPECT_FLOAT_EQ(at(AxisX, 1), 0.25f);
    EXPECT_FLOAT_EQ(at(AxisX, 2), 3.0f);  // the planes beyond keep their coordinates
    EXPECT_FLOAT_EQ(s.axis(AxisX).w[0], 0.25f);
    EXPECT_FLOAT_EQ(s.axis(AxisX).w[1], 2.75f);
    // The indices stay: the blocks and the cut box follow the plane.
    EXPECT_EQ(s.blocks[0], (Block{3, 0, 2, 0, 1, 0, 1}));
    EXPECT_EQ(s.cutBox.xmin, 1);
    EXPECT_TRUE(s.modified);
    EXPECT_FALSE(s.fieldPresent);
    EXPECT_FALSE(s.cellGrid);
}

TEST_F(GridPlanesTest, MoveRefusals)
{
    EXPECT_FALSE(movePlane(s, AxisX, 0, 0.5, sink));
    EXPECT_FALSE(movePlane(s, AxisX, 3, 3.5, sink));
    // The limits are the neighbouring planes, 0 and 3, not the ends of the axis, and they are
    // themselves excluded.
    EXPECT_FALSE(movePlane(s, AxisX, 1, 3.0, sink));  // onto its neighbour
    EXPECT_FALSE(movePlane(s, AxisX, 1, -1, sink));
    EXPECT_FALSE(movePlane(s, AxisX, 1, std::nan(""), sink));
    EXPECT_EQ(sink.messages,
              (std::vector<std::string>{"Vlak 0 is een buitenvlak van de X-as en kan niet verschoven worden.",
                                        "Vlak 3 is een buitenvlak van de X-as en kan niet verschoven worden.",
                                        "Vlak 1 van de X-as kan alleen tussen 0 en 3 liggen: 3 geweigerd.",
                                        "Vlak 1 van de X-as kan alleen tussen 0 en 3 liggen: -1 geweigerd.",
                                        "Vlak 1 van de X-as kan alleen tussen 0 en 3 liggen: nan geweigerd."}));
    EXPECT_FLOAT_EQ(at(AxisX, 1), 1.0f);
    EXPECT_FALSE(s.modified);
}

// Cell 1, of width 2, becomes four cells of 0.5. Three planes are added above plane 1, so old
// planes 2 and 3 become 5 and 6.
TEST_F(GridPlanesTest, DivideCellIntoEqualParts)
{
    ASSERT_TRUE(divideCell(s, AxisX, 1, 4, sink));
    ASSERT_EQ(s.nx(), 6);
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(s.axis(AxisX).w[size_t(i)], 0.5f);
    EXPECT_EQ(s.blocks[0].x2, 5);
    EXPECT_EQ(s.blocks[1], (Block{7, 5, 6, 0, 1, 0, 1}));
    EXPECT_EQ(s.cutBox.xmin, 1);
    EXPECT_EQ(s.cutBox.xmax, 6);
    // With 6 of 12 cells in use, one cell can become at most 12 - 6 + 1 = 7, the upper limit the
    // message gives.
    EXPECT_FALSE(divideCell(s, AxisX, 0, 1, sink));
    EXPECT_FALSE(divideCell(s, AxisX, 0, 8, sink));  // 13 cells > 12
    EXPECT_EQ(sink.messages, (std::vector<std::string>{"Het aantal cellen moet een geheel getal van 2 tot 7 zijn.",
                                                       "Max. aantal coördinaten te laag"}));
}

TEST_F(GridPlanesTest, RefineKeepsExtentsInMetres)
{
    ASSERT_EQ(defaultRefineAxes(s), (std::array<bool, 3>{true, false, false}));
    ASSERT_TRUE(refineGrid(s, 2, defaultRefineAxes(s), sink));
    EXPECT_EQ(s.nx(), 6);
    EXPECT_EQ(s.ny(), 1);
    EXPECT_EQ(s.blocks[0], (Block{3, 0, 4, 0, 1, 0, 1}));
    EXPECT_EQ(s.blocks[1], (Block{7, 4, 6, 0, 1, 0, 1}));
    EXPECT_EQ(s.cutBox.xmax, 6);
    EXPECT_FLOAT_EQ(at(AxisX, s.blocks[1].x1), 3.0f);
    // Entry 2 is the first half of old cell 1, which was 2 wide.
    EXPECT_FLOAT_EQ(s.axis(AxisX).w[2], 1.0f);
    // 6 cells times 3 is 18, above 12. The factor 1 is refused for being below 2, and 12 / 6 = 2
    // makes the range in its message 2 to 2.
    EXPECT_FALSE(refineGrid(s, 3, {true, false, false}, sink));
    EXPECT_FALSE(refineGrid(s, 1, {true, false, false}, sink));
    EXPECT_EQ(sink.messages,
              (std::vector<std::string>{"Max. aantal coördinaten te laag",
                                        "De verfijningsfactor moet een geheel getal van 2 tot 2 zijn."}));
    EXPECT_EQ(s.nx(), 6);
}

TEST_F(GridPlanesTest, RefinementPaintsTheSameColoursInMetres)
{
    // Looks a colour up by coordinate, not by index, since the indices differ before and after the
    // refinement. It takes the first X cell whose far plane lies beyond x, in the first Y and Z
    // cell; an x at or past the last plane gives -2.
    auto colourAt = [](const ModelStore& m, double x) {
        const CellGrid grid = paintCellGrid(m);
        for (int i = 0; i < m.nx(); ++i)
            if (x < m.planeCoordinate(AxisX, i + 1)) return grid.at(i, 0, 0);
        return int16_t(-2);
    };
    // One point in each original X cell: the first two lie in block 1, the third in block 2.
    const int16_t before[3] = {colourAt(s, 0.5), colourAt(s, 2.5), colourAt(s, 3.5)};
    // All three axes are refined, so X gets 9 cells and Y and Z get 3 each, within the capacity of
    // 12.
    ASSERT_TRUE(refineGrid(s, 3, {true, true, true}, sink));
    EXPECT_EQ(s.ny(), 3);
    EXPECT_EQ(colourAt(s, 0.5), before[0]);
    EXPECT_EQ(colourAt(s, 2.5), before[1]);
    EXPECT_EQ(colourAt(s, 3.5), before[2]);
}

}  // namespace
}  // namespace velda
