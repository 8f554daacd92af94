#include "core/model/undo_history.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "core/model/block_edits.h"
#include "core/model/cell_grid.h"
#include "core/model/grid_planes.h"
#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

using test::RecordingSink;

/// A store as just opened: two cells on X, one on Y and Z, colour 3 a used material.
class UndoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.resetModel(ParameterSet{});
        store.axis(AxisX).n = 2;
        store.axis(AxisX).w[0] = 0.5f;
        store.axis(AxisX).w[1] = 0.25f;
        store.axis(AxisY).n = 1;
        store.axis(AxisY).w[0] = 1;
        store.axis(AxisZ).n = 1;
        store.axis(AxisZ).w[0] = 1;
        store.colours[3].used = true;
        store.colours[3].lamb = 0.5f;
        store.title = "Detail";
        store.recomputeDerived();
        store.modified = false;
        // Without this base state the first edit of a test would have nothing to return to.
        ASSERT_TRUE(history.recordState(store, HistoryBase, 0, 0, sink));
    }

    /// An edit of colour 3's conductivity, applied and recorded as the colours table does.
    void editLambda(float lamb)
    {
        // The store is changed first, since recordState copies the state after the edit.
        store.colours[3].lamb = lamb;
        store.modified = true;
        ASSERT_TRUE(history.recordState(store, HistoryColours, 3, 4, sink));
    }

    ModelStore store;
    UndoHistory history;
    RecordingSink sink;
};

TEST_F(UndoHistoryTest, UndoAndRedoOfOneEdit)
{
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.undo(store));
    editLambda(2.0f);
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());

    EXPECT_EQ(history.undo(store), (HistoryEdit{HistoryColours, 3, 4}));
    EXPECT_FLOAT_EQ(store.colours[3].lamb, 0.5f);
    // The base state has kind −1, so the store counts as unmodified again.
    EXPECT_FALSE(store.modified);
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.canRedo());

    EXPECT_EQ(history.redo(store), (HistoryEdit{HistoryColours, 3, 4}));
    EXPECT_FLOAT_EQ(store.colours[3].lamb, 2.0f);
    EXPECT_TRUE(store.modified);
    EXPECT_FALSE(history.redo(store));
    EXPECT_TRUE(sink.messages.empty());
}

// A cut box does not modify the model: restoring a cut-box state gives the flag that the
// model had before the cut, so that undo and redo of a cut never mark an unedited model (and
// drop its calculated field).
TEST_F(UndoHistoryTest, ACutBoxStateKeepsTheFlagOfTheStateBeforeIt)
{
    auto cut = [this](uint16_t xmin) {
        store.cutBox.xmin = xmin;
        ASSERT_TRUE(history.recordState(store, HistoryCutBox, 1, 1, sink));
    };
    cut(1);
    cut(0);
    ASSERT_TRUE(history.undo(store));
    EXPECT_EQ(store.cutBox.xmin, 1);
    EXPECT_FALSE(store.modified);
    ASSERT_TRUE(history.redo(store));
    EXPECT_FALSE(store.modified);

    // After an edit the cut states are modified ones, and undo over them comes back unmodified.
    editLambda(2.0f);
    cut(1);
    cut(0);
    ASSERT_TRUE(history.undo(store));
    EXPECT_EQ(store.cutBox.xmin, 1);
    EXPECT_TRUE(store.modified);
    ASSERT_TRUE(history.undo(store));
    EXPECT_TRUE(store.modified);
    ASSERT_TRUE(history.undo(store));
    EXPECT_FLOAT_EQ(store.colours[3].lamb, 0.5f);
    EXPECT_FALSE(store.modified);
}

TEST_F(UndoHistoryTest, GridAndBlockEditsComeBackWithTheirPlanes)
{
    // The block covers the second X cell, between planes 1 and 2.
    ASSERT_TRUE(insertBlock(store, 0, Block{3, 1, 2, 0, 1, 0, 1}, sink));
    store.flanking[0].area = {2, 2, 0, 1, 0, 1};
    ASSERT_TRUE(history.recordState(store, HistoryBlocks, 1, 1, sink));
    // 0.25 falls inside the first cell, which runs from 0 to 0.5, so the new plane becomes number
    // 1 and the old planes 1 and 2 move up to 2 and 3.
    ASSERT_TRUE(insertPlane(store, AxisX, 0.25, sink));
    ASSERT_TRUE(history.recordState(store, HistoryGrid, AxisX, 1, sink));
    ASSERT_EQ(store.blocks[0], (Block{3, 2, 3, 0, 1, 0, 1}));
    // Set after the last record, so that the undo below has a grid to release.
    store.cellGrid = std::make_unique<CellGrid>(paintCellGrid(store));

    EXPECT_EQ(history.undo(store), (HistoryEdit{HistoryGrid, AxisX, 1}));
    EXPECT_EQ(store.nx(), 2);
    EXPECT_EQ(store.blocks[0], (Block{3, 1, 2, 0, 1, 0, 1}));
    EXPECT_EQ(store.flanking[0].area[0], 2);
    EXPECT_EQ(store.cellGrid, nullptr);  // painted for another grid
    EXPECT_EQ(history.undo(store), (HistoryEdit{HistoryBlocks, 1, 1}));
    EXPECT_EQ(store.blockCount, 0);
    // The area was set after the base state was taken, so it goes together with the block.
    EXPECT_FALSE(store.flanking[0].areaDefined());

    history.redo(store);
    history.redo(store);
    EXPECT_EQ(store.nx(), 3);
    EXPECT_EQ(store.blockCount, 1);
    EXPECT_EQ(store.blocks[0], (Block{3, 2, 3, 0, 1, 0, 1}));
    EXPECT_EQ(store.flanking[0].area[0], 3);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(UndoHistoryTest, NewEditDropsRedoBranch)
{
    editLambda(2.0f);
    editLambda(3.0f);
    history.undo(store);
    // The states are now base, 2.0 and 3.0, with 2.0 current; recording 4.0 erases 3.0, which
    // leaves three.
    editLambda(4.0f);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.size(), 3u);
    history.undo(store);
    EXPECT_FLOAT_EQ(store.colours[3].lamb, 2.0f);  // the state with 3.0 is gone
    history.undo(store);
    EXPECT_FLOAT_EQ(store.colours[3].lamb, 0.5f);
}

TEST_F(UndoHistoryTest, KeepsAtMost101States)
{
    // With the base state this makes 151 records, so the oldest 50 go: the base and the values 1
    // to 49. The 101 left hold 50 to 150, hence 100 undos that end at 50.
    for (int i = 1; i <= 150; ++i) editLambda(float(i));
    EXPECT_EQ(history.size(), UndoHistory::kMaxStates);
    int undos = 0;
    while (history.undo(store)) ++undos;
    EXPECT_EQ(undos, 100);
    EXPECT_FLOAT_EQ(store.colours[3].lamb, 50.0f);
    EXPECT_TRUE(store.modified);  // the base state has been dropped
}

TEST_F(UndoHistoryTest, RestoresWidthsCountsTitleCutBoxAndRunTimeFields)
{
    store.colours[3].tmin = 4.5f;
    store.colours[3].heatIn = 12.0f;
    // The base state from SetUp lacks the two values just set, so a new one is recorded that holds
    // them.
    history.clearHistory();
    ASSERT_TRUE(history.recordState(store, HistoryBase, 0, 0, sink));

    // A width edit that also changes the cell count, then a title edit and a cut-box edit.
    store.cellGrid = std::make_unique<CellGrid>(2, 1, 1);
    store.axis(AxisX).n = 3;
    store.axis(AxisX).w[2] = 2.0f;
    store.recomputeCoordinatesAndExtents();
    store.colours[3].tmin = -1.0f;
    store.summary.heat = 0;
    store.modified = true;
    ASSERT_TRUE(history.recordState(store, HistoryDimensions, 2, 1, sink));
    store.title = "Changed";
    ASSERT_TRUE(history.recordState(store, HistoryTitle, 0, 0, sink));
    store.cutBox.xmax = 1;
    ASSERT_TRUE(history.recordState(store, HistoryCutBox, 0, 1, sink));

    EXPECT_EQ(history.undo(store), (HistoryEdit{HistoryCutBox, 0, 1}));
    EXPECT_EQ(store.cutBox.xmax, 2);
    // The last three states share the same cell counts and blocks, so neither of the first two
    // undos releases the solver's arrays.
    EXPECT_EQ(history.undo(store), (HistoryEdit{HistoryTitle, 0, 0}));
    EXPECT_EQ(store.title, "Detail");
    EXPECT_NE(store.cellGrid, nullptr);  // same counts: the solver's arrays stay
    EXPECT_EQ(history.undo(store), (HistoryEdit{HistoryDimensions, 2, 1}));
    EXPECT_EQ(store.cellGrid, nullptr);  // the counts changed
    EXPECT_EQ(store.nx(), 2);
    // 0.5 + 0.25: extents and coordinates are no part of a state, so this shows that they were
    // computed again from the widths.
    EXPECT_FLOAT_EQ(store.extents.X, 0.75f);
    EXPECT_FLOAT_EQ(store.axis(AxisX).c[1], 0.75f);
    EXPECT_FLOAT_EQ(store.colours[3].tmin, 4.5f);
    EXPECT_FLOAT_EQ(store.colours[3].heatIn, 12.0f);
    EXPECT_EQ(store.cutBox, (CutBox{0, 2, 0, 1, 0, 1}));

    EXPECT_EQ(history.redo(store), (HistoryEdit{HistoryDimensions, 2, 1}));
    EXPECT_EQ(store.nx(), 3);
    // 0.75 plus the third width of 2.0 that redo brought back.
    EXPECT_FLOAT_EQ(store.extents.X, 2.75f);
    EXPECT_FLOAT_EQ(store.colours[3].tmin, -1.0f);
}

TEST_F(UndoHistoryTest, ClearedHistoryHasNoCurrentState)
{
    editLambda(2.0f);
    history.clearHistory();
    EXPECT_EQ(history.current(), nullptr);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.undo(store));
    // After saving: a new base state only.
    ASSERT_TRUE(history.recordState(store, HistoryBase, 0, 0, sink));
    // A lone state is both the oldest and the newest, so there is nothing to step to.
    EXPECT_FALSE(history.canUndo());
}

/// A history whose next copies fail for want of memory.
class FailingHistory : public UndoHistory {
public:
    mutable bool fail = false;

protected:
    HistoryState captureState(const ModelStore& s, int32_t kind, int32_t row, int32_t column) const override
    {
        // Thrown inside recordState's try block, before its list is touched, so the test needs no
        // real shortage of memory.
        if (fail) throw std::bad_alloc();
        return UndoHistory::captureState(s, kind, row, column);
    }
};

TEST(UndoHistoryMemory, FailedRecordLeavesHistoryAsItWas)
{
    ModelStore store;
    store.resetModel(ParameterSet{});
    FailingHistory history;
    RecordingSink sink;
    ASSERT_TRUE(history.recordState(store, HistoryBase, 0, 0, sink));
    store.title = "one";
    ASSERT_TRUE(history.recordState(store, HistoryTitle, 0, 0, sink));
    // Leaves two states with the older one current, so that there is a redo branch to lose.
    history.undo(store);
    ASSERT_TRUE(history.canRedo());

    store.title = "two";
    // Set only now, because the two records above have to succeed.
    history.fail = true;
    EXPECT_FALSE(history.recordState(store, HistoryTitle, 0, 0, sink));
    ASSERT_EQ(sink.messages, std::vector<std::string>{"Cannot undo last action\n(Not enough memory)"});
    EXPECT_EQ(sink.ids, std::vector<int>{MsgUndoOutOfMemory});
    EXPECT_EQ(history.size(), 2u);
    EXPECT_TRUE(history.canRedo());  // the redo branch is kept
    // The current state is still the base although the store's title is already "two": a failed
    // record does not take the edit back out of the store.
    EXPECT_EQ(history.current()->kind, HistoryBase);
}

}  // namespace
}  // namespace velda
