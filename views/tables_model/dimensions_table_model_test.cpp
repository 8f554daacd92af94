/*
 * Runs the dimensions table on small models and checks the shown cells, width edits, refused
 * texts, highlighting and undo. The table keeps its own copy of the interval widths, so a test
 * that changes the store other than through commitEdit calls computeIntervals before it looks at
 * the cells again.
 */
#include "views/tables_model/dimensions_table_model.h"

#include <gtest/gtest.h>

#include "core/model/model_store.h"
#include "core/model/test_support.h"
#include "core/model/undo_history.h"
#include "graphics/test_models.h"

namespace velda {
namespace {

using testing_models::makeModel;

/// X cells 10, 10, 20 with block planes 0, 2 and 3 (two intervals); Y one cell, Z two cells
/// split by a block plane.
class DimensionsTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The blocks meet at X plane 2, and the first ends at Z plane 1 while the second runs on
        // to Z plane 2; that gives both axes their inner boundary. The intervals are computed
        // afterwards because they are read from these blocks.
        makeModel(s, {10, 10, 20}, {50}, {5, 7}, {{5, 0, 2, 0, 1, 0, 1}, {6, 2, 3, 0, 1, 0, 2}});
        t.computeIntervals(s);
    }
    ModelStore s;
    DimensionsTableModel t;
};

TEST_F(DimensionsTableTest, BlockPlanesMakeTheIntervalsAndWideningOneScalesItsCells)
{
    const DimensionIntervals& iv = t.intervals();
    ASSERT_EQ(iv.count(0), 2);
    EXPECT_EQ(iv.count(1), 1);
    EXPECT_EQ(iv.count(2), 2);
    EXPECT_EQ(t.rowCount(), 4);  // header, two intervals, totals
    EXPECT_EQ(t.cell(s, 1, 0).text, "20.000");
    EXPECT_EQ(t.cell(s, 2, 0).text, "20.000");
    EXPECT_EQ(t.cell(s, 3, 0).text, "40.000");

    // The interval goes from 20 to 40, a factor of 2, so its cells go from 10 to 20 each. The
    // third cell belongs to the other interval and keeps its 20, which makes the total 60.
    ASSERT_TRUE(t.commitEdit(s, 1, 0, "40"));
    EXPECT_EQ(s.axis(0).w[0], 20);
    EXPECT_EQ(s.axis(0).w[1], 20);
    EXPECT_EQ(s.axis(0).w[2], 20);
    EXPECT_EQ(t.cell(s, 1, 0).text, "40.000");
    EXPECT_EQ(t.cell(s, 3, 0).text, "60.000");
    EXPECT_FLOAT_EQ(s.extents.X, 60);
    // The intervals stay as they were: the edit changes widths only.
    EXPECT_EQ(t.intervals().count(0), 2);
    EXPECT_EQ(t.intervals().lowerPlane(0, 1), 2);
}

TEST_F(DimensionsTableTest, CellsShowHeadersKindsAndEmptyRows)
{
    const SheetCell header = t.cell(s, 0, 1);
    EXPECT_EQ(header.text, "          Y");
    EXPECT_EQ(header.textColour, kAxisTextColour[1]);
    EXPECT_TRUE(header.headerFont);

    const SheetCell width = t.cell(s, 1, 2);
    EXPECT_FALSE(width.readOnly);
    EXPECT_EQ(width.input, SheetInput::NonNegativeReal);
    EXPECT_EQ(width.background, SheetBackground::Window);
    EXPECT_TRUE(width.alignRight);

    // Y has one interval: its second row is empty and read-only, its last the total length.
    const SheetCell empty = t.cell(s, 2, 1);
    EXPECT_EQ(empty.text, "");
    EXPECT_TRUE(empty.readOnly);
    EXPECT_EQ(empty.background, SheetBackground::Info);
    EXPECT_EQ(t.cell(s, 3, 1).text, "50.000");
    EXPECT_TRUE(t.cell(s, 3, 1).readOnly);

    // Writing the width directly passes by setWidth, so the coordinates and the table's intervals
    // both have to be brought up to date by hand. 7.25 is exact in single precision, so the editor
    // text can be compared literally.
    s.axis(2).w[1] = 7.25f;
    s.recomputeCoordinatesAndExtents();
    t.computeIntervals(s);
    EXPECT_EQ(t.editText(s, 2, 2), "7.25");
    EXPECT_EQ(t.editText(s, 3, 2), std::nullopt);
    EXPECT_EQ(t.editText(s, 2, 1), std::nullopt);
}

// Deriving from the fixture gives each text a fresh model, so no case depends on the one before
// it.
class RefusedDimension : public DimensionsTableTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedDimension, LeavesTheModelAsItWas)
{
    EXPECT_FALSE(t.commitEdit(s, 1, 0, GetParam()));
    EXPECT_EQ(s.axis(0).w[0], 10);
    EXPECT_EQ(s.axis(0).w[1], 10);
    EXPECT_EQ(t.cell(s, 1, 0).text, "20.000");
    EXPECT_EQ(t.cell(s, 3, 0).text, "40.000");
}

// Some of these are refused for their size and not their form: "1e-50" is above 0 but its cells
// would become 0 in single precision, and "4e38" is more than a float can hold.
INSTANTIATE_TEST_SUITE_P(BadInput, RefusedDimension,
                         ::testing::Values("0", "-5", "", "abc", "1e999", "nan", "inf", "1e-50", "4e38", "20",
                                           "2e1"));  // the width it has: nothing to change

TEST_F(DimensionsTableTest, EditsOutsideTheIntervalsAreRefused)
{
    EXPECT_FALSE(t.commitEdit(s, 2, 1, "10"));  // Y's empty row
    EXPECT_FALSE(t.commitEdit(s, 3, 0, "10"));  // a total
    EXPECT_FALSE(t.commitEdit(s, 0, 0, "10"));  // a header
    EXPECT_FALSE(t.commitEdit(s, 1, 3, "10"));
    // 10 + 10 + 20: none of the refused edits reached the X cells.
    EXPECT_EQ(s.axis(0).length(), 40);
}

TEST_F(DimensionsTableTest, AnIntervalOfZeroWidthCellsSharesTheNewWidth)
{
    makeModel(s, {0, 0, 5}, {1}, {1}, {{5, 0, 2, 0, 1, 0, 1}, {6, 2, 3, 0, 1, 0, 1}});
    // The intervals from SetUp describe the former model and have to be replaced.
    t.computeIntervals(s);
    // The two cells have no proportions to keep, so each gets 3 / 2 = 1.5; with the untouched 5
    // the total is 8.
    ASSERT_TRUE(t.commitEdit(s, 1, 0, "3"));
    EXPECT_EQ(s.axis(0).w[0], 1.5f);
    EXPECT_EQ(s.axis(0).w[1], 1.5f);
    EXPECT_EQ(s.axis(0).w[2], 5);
    EXPECT_EQ(t.cell(s, 3, 0).text, "8.000");
}

TEST_F(DimensionsTableTest, HighlightAndUndoRowFollowTheIntervals)
{
    // The limits are planes and not cells: 0 to 2 spans cells 0 and 1.
    EXPECT_EQ(t.highlight(s, 1, 0).lo, 0);
    EXPECT_EQ(t.highlight(s, 1, 0).hi, 2);
    EXPECT_EQ(t.highlight(s, 2, 0).lo, 2);
    EXPECT_EQ(t.highlight(s, 2, 0).hi, 3);
    // Beyond Y's one interval: the empty range at its last plane.
    const PlaneRange beyond = t.highlight(s, 2, 1);
    EXPECT_EQ(beyond.axis, 1);
    EXPECT_EQ(beyond.lo, 1);
    EXPECT_EQ(beyond.hi, 1);
    // Y has one interval, so row 3 falls back to row 1, while row 2 exists in X and stays.
    EXPECT_EQ(t.clampRow(3, 1), 1);
    EXPECT_EQ(t.clampRow(2, 0), 2);
}

TEST_F(DimensionsTableTest, IntervalsAreTakenAgainAfterUndo)
{
    UndoHistory history;
    test::RecordingSink sink;
    // Recorded before the edit so that undo has the 20 wide state to return to; the state recorded
    // after the edit is the one redo brings back.
    history.recordState(s, HistoryBase, 0, 0, sink);
    ASSERT_TRUE(t.commitEdit(s, 2, 0, "30"));
    history.recordState(s, HistoryDimensions, 2, 0, sink);
    EXPECT_EQ(s.axis(0).w[2], 30);
    history.undo(s);
    // Undo restores the store only. Without this call the interval cell would still show the kept
    // width of 30.
    t.computeIntervals(s);
    EXPECT_EQ(t.cell(s, 2, 0).text, "20.000");
    EXPECT_EQ(t.cell(s, 3, 0).text, "40.000");
    history.redo(s);
    t.computeIntervals(s);
    EXPECT_EQ(t.cell(s, 2, 0).text, "30.000");
}

}  // namespace
}  // namespace velda
