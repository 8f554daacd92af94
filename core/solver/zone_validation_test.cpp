/*
 * Runs zone numbering on small painted models and checks the zones it gives, the cell and colour
 * it reports on a violation, and that the grid's colours survive either way. Four tests go through
 * validate, which paints the grid from the store and turns a thrown ZoneValidationFailure into its
 * ZoneError; the last runs a whole calculation. Blocks are half-open cell ranges, and those added
 * later overpaint the material 5 that fills the grid.
 */
#include "core/solver/zone_validation.h"

#include <gtest/gtest.h>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"

namespace velda {
namespace {

using test::addBlock;
using test::environment;
using test::material;

/// A 7 × 3 × 7 grid of 1-unit cells, all of material 5.
void makeGrid(ModelStore& s)
{
    s.resetModel(ParameterSet{});
    test::setWidths(s, test::uniform(7, 1), test::uniform(3, 1), test::uniform(7, 1));
    material(s, 5, 1);
    addBlock(s, 5, 0, 7, 0, 3, 0, 7);
    s.recomputeDerived();
}

// Without a violation the result is a default ZoneError, whose outcome is Success, so callers test
// the outcome in both cases. `zones` is written on success and keeps its old value after a
// violation.
ZoneError validate(ModelStore& s, int32_t* zones = nullptr)
{
    CellGrid grid = paintCellGrid(s);
    const CellGrid before = grid;
    try {
        const int32_t n = validateZones(s, grid);
        if (zones) *zones = n;
    } catch (const ZoneValidationFailure& e) {
        // The grid holds colours again after a violation.
        EXPECT_TRUE(std::equal(grid.data(), grid.data() + grid.size(), before.data()));
        return e.error();
    }
    EXPECT_TRUE(std::equal(grid.data(), grid.data() + grid.size(), before.data()));
    return {};
}

// Room one starts lower in both x and z, so an ascending scan meets it first. Room two starts at z
// = 2, which makes the reported cell (4, 1, 2).
TEST(ZoneValidation, OneColourInTwoRoomsNamesTheFirstCellOfTheSecond)
{
    ModelStore s;
    makeGrid(s);
    environment(s, 7, 0, 5, ColourType::ZoneBoundary);
    addBlock(s, 7, 1, 3, 1, 2, 1, 6);  // room one
    addBlock(s, 7, 4, 6, 1, 2, 2, 6);  // room two, behind a wall at x = 3
    const ZoneError e = validate(s);
    EXPECT_EQ(e.outcome, Outcome::ZoneInSeveralZones);
    EXPECT_EQ(e.colour, 7);
    EXPECT_EQ(e.x, 4);
    EXPECT_EQ(e.y, 1);
    EXPECT_EQ(e.z, 2);
    EXPECT_EQ(zoneErrorText(e), "Randvoorwaarde (kleur 7) komt voor in meerdere zones.Zie X=4, Y=1, Z=2.");
    test::RecordingSink sink;
    showZoneError(e, sink);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], zoneErrorText(e));
}

// Colours 7 and 8 meet at the face between cells x = 2 and x = 3 and share zone 0. The cells at z
// = 3 and 4 keep colour 9 apart, so it gets zone 1 and the count is 2.
TEST(ZoneValidation, TouchingZoneColoursFormOneZone)
{
    ModelStore s;
    makeGrid(s);
    environment(s, 7, 0, 5, ColourType::ZoneBoundary);
    environment(s, 8, 0, 5, ColourType::ZoneBoundary);
    environment(s, 9, 0, 5, ColourType::ZoneBoundary);
    addBlock(s, 7, 1, 3, 1, 2, 1, 3);
    addBlock(s, 8, 3, 5, 1, 2, 1, 3);  // shares a face with colour 7
    addBlock(s, 9, 1, 2, 1, 2, 5, 6);  // a second zone of its own
    int32_t zones = 0;
    EXPECT_EQ(validate(s, &zones).outcome, Outcome::Success);
    EXPECT_EQ(zones, 2);
    EXPECT_EQ(s.zoneCount, 2);
    EXPECT_EQ(s.colours[7].zone, 0);
    EXPECT_EQ(s.colours[8].zone, 0);
    EXPECT_EQ(s.colours[9].zone, 1);
}

TEST(ZoneValidation, ZoneTouchingABoundaryCell)
{
    ModelStore s;
    makeGrid(s);
    environment(s, 7, 0, 5, ColourType::ZoneBoundary);
    environment(s, 1, 20, 8);
    addBlock(s, 7, 2, 5, 0, 1, 2, 5);
    addBlock(s, 1, 3, 4, 0, 1, 5, 6);  // the face neighbour of (3, 0, 4)
    // The error names the boundary cell and its colour 1, not the zone cell next to it.
    const ZoneError e = validate(s);
    EXPECT_EQ(e.outcome, Outcome::ZoneTouchesOtherType);
    EXPECT_EQ(e.colour, 1);
    EXPECT_EQ(e.x, 3);
    EXPECT_EQ(e.y, 0);
    EXPECT_EQ(e.z, 5);
    EXPECT_EQ(zoneErrorText(e),
              "Randvoorwaarde (kleur 1) raakt andere\nrandvoorwaarde van verschillend type.Zie X=3, Y=0, Z=5.");
}

TEST(ZoneValidation, EdgeAndCornerContactsDoNotCount)
{
    {
        // A boundary cell touching the zone along an edge only passes.
        ModelStore s;
        makeGrid(s);
        environment(s, 7, 0, 5, ColourType::ZoneBoundary);
        environment(s, 1, 20, 8);
        // Cells (2, 1, 2) and (3, 1, 3) differ in two indices, so they share an edge but no face.
        addBlock(s, 7, 2, 3, 1, 2, 2, 3);
        addBlock(s, 1, 3, 4, 1, 2, 3, 4);
        EXPECT_EQ(validate(s).outcome, Outcome::Success);
    }
    {
        // Cells of one zone colour touching only at a corner are two zones: a violation.
        ModelStore s;
        makeGrid(s);
        environment(s, 7, 0, 5, ColourType::ZoneBoundary);
        // Cells (2, 0, 2) and (3, 1, 3) differ in all three indices, so the second starts a new
        // zone with a colour that already has one.
        addBlock(s, 7, 2, 3, 0, 1, 2, 3);
        addBlock(s, 7, 3, 4, 1, 2, 3, 4);
        const ZoneError e = validate(s);
        EXPECT_EQ(e.outcome, Outcome::ZoneInSeveralZones);
        EXPECT_EQ(e.x, 3);
        EXPECT_EQ(e.y, 1);
        EXPECT_EQ(e.z, 3);
    }
}

TEST(ZoneValidation, TheCalculationStopsBeforeIteratingAndKeepsNoSummary)
{
    ModelStore s;
    makeGrid(s);
    environment(s, 1, 20, 8);
    environment(s, 2, 0, 25);
    environment(s, 7, 0, 5, ColourType::ZoneBoundary);
    addBlock(s, 1, 0, 1, 0, 3, 0, 7);
    addBlock(s, 2, 6, 7, 0, 3, 0, 7);
    addBlock(s, 7, 2, 3, 1, 2, 1, 2);
    addBlock(s, 7, 4, 5, 1, 2, 1, 2);
    // Stands for the result of an earlier solve, which the refused calculation must clear.
    s.summary.heat = 5;
    const CalculationResult r = test::cappedCalculation(s);
    EXPECT_EQ(r.outcome, Outcome::ZoneInSeveralZones);
    EXPECT_EQ(r.message, "Randvoorwaarde (kleur 7) komt voor in meerdere zones.Zie X=4, Y=1, Z=1.");
    EXPECT_EQ(r.zoneError.colour, 7);
    EXPECT_EQ(r.zoneError.x, 4);
    EXPECT_EQ(r.iterations, 0);
    EXPECT_EQ(s.summary.heat, 0);
    ASSERT_TRUE(s.cellGrid);
    EXPECT_EQ(s.cellGrid->at(4, 1, 1), 7);
}

}  // namespace
}  // namespace velda
