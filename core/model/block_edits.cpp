/*
 * Edits the model's ordered list of blocks in place. The blocks in use are the first blockCount
 * entries of store.blocks; the entries after them are spare room, so edits shift entries and
 * adjust the count without resizing the vector. Inserting, replacing and changing a field check
 * the block first and leave the store as it was on a refusal. An index or range that doesn't fit
 * returns false without a message, and a completed change ends in markModelChanged.
 */
#include "core/model/block_edits.h"

#include <algorithm>

#include "core/model/grid_planes.h"
#include "core/model/model_change.h"
#include "core/model/model_store.h"

namespace velda {

namespace {
void lowerUpper(const Block& b, int axis, int& lo, int& hi)
{
    lo = axis == 0 ? b.x1 : axis == 1 ? b.y1 : b.z1;
    hi = axis == 0 ? b.x2 : axis == 1 ? b.y2 : b.z2;
}
std::string lowerCase(int axis) { return std::string(1, char('x' + axis)); }
}  // namespace

// The colour is checked before the place, so a block that is wrong in both gets only the colour
// message.
bool checkBlock(const ModelStore& store, const Block& block, MessageSink& sink)
{
    if (!store.colours[block.colour].used) {
        // A block of an unused colour would lose its colour's properties on saving.
        sink.showMessage(MsgColourNotUsed, {int(block.colour)});
        return false;
    }
    return checkBlockPlace(store, block, sink);
}

// Stops at the first fault, taking x, y and z in turn. The lower bound needs no grid test of its
// own: it is unsigned and may not exceed the upper one.
bool checkBlockPlace(const ModelStore& store, const Block& block, MessageSink& sink)
{
    for (int a = 0; a < 3; ++a) {
        int lo = 0, hi = 0;
        lowerUpper(block, a, lo, hi);
        const std::string name = lowerCase(a);
        const int n = store.axis(a).n;
        if (lo > hi) {
            sink.showMessage(MsgBlockReversed, {name, lo, name, hi});
            return false;
        }
        if (hi > n) {
            sink.showMessage(MsgBlockOutsideGrid, {name + "2", hi, axisName(a), n});
            return false;
        }
        // Tested after the grid limit, so 7 to 7 on an axis of 5 cells is reported as outside the
        // grid.
        if (lo == hi) {
            sink.showMessage(MsgBlockNoThickness, {axisName(a), name, name, lo});
            return false;
        }
    }
    return true;
}

bool insertBlock(ModelStore& store, int index, const Block& block, MessageSink& sink)
{
    // An index equal to blockCount is allowed and appends.
    if (index < 0 || index > store.blockCount) return false;
    if (!checkBlockRoom(store, sink) || !checkBlock(store, block, sink)) return false;
    auto at = store.blocks.begin() + index;
    // Copies from the back because the ranges overlap. With 3 blocks and index 1, entry 2 goes to
    // 3 and 1 to 2, which frees entry 1.
    std::copy_backward(at, store.blocks.begin() + store.blockCount, store.blocks.begin() + store.blockCount + 1);
    *at = block;
    ++store.blockCount;
    markModelChanged(store);
    return true;
}

bool checkBlockRoom(const ModelStore& store, MessageSink& sink)
{
    if (store.blockCount >= store.capacities().mblk || store.blockCount >= store.blocks.size()) {
        sink.showMessage(MsgTooManyBlocks);
        return false;
    }
    return true;
}

bool replaceBlock(ModelStore& store, int index, const Block& block, MessageSink& sink)
{
    if (index < 0 || index >= store.blockCount || !checkBlock(store, block, sink)) return false;
    store.blocks[size_t(index)] = block;
    markModelChanged(store);
    return true;
}

bool deleteBlocks(ModelStore& store, int first, int count)
{
    if (first < 0 || count <= 0 || first + count > store.blockCount) return false;
    auto begin = store.blocks.begin();
    // With 5 blocks, first 1 and count 2, entries 3 and 4 move to 1 and 2.
    std::copy(begin + first + count, begin + store.blockCount, begin + first);
    store.blockCount = uint16_t(store.blockCount - count);
    // blockCount is already the new count here, so this clears exactly the entries that fell out
    // of use.
    std::fill(begin + store.blockCount, begin + store.blockCount + count, Block{});
    markModelChanged(store);
    return true;
}

bool moveBlocks(ModelStore& store, int first, int count, int delta)
{
    if (first < 0 || count <= 0 || first + count > store.blockCount || (delta != -1 && delta != 1)) return false;
    if (first + delta < 0 || first + count + delta > store.blockCount) return false;
    auto begin = store.blocks.begin();
    // Rotating carries the one neighbour across the run. For A B C D with first 1 and count 2,
    // delta -1 gives B C A D and delta 1 gives A D B C.
    if (delta < 0)
        std::rotate(begin + first - 1, begin + first, begin + first + count);
    else
        std::rotate(begin + first, begin + first + count, begin + first + count + 1);
    markModelChanged(store);
    return true;
}

int blockField(const Block& b, BlockField field)
{
    switch (field) {
    case BlockField::Colour: return b.colour;
    case BlockField::X1: return b.x1;
    case BlockField::X2: return b.x2;
    case BlockField::Y1: return b.y1;
    case BlockField::Y2: return b.y2;
    case BlockField::Z1: return b.z1;
    case BlockField::Z2: return b.z2;
    }
    return 0;
}

bool setBlockField(ModelStore& store, int index, BlockField field, int value, MessageSink& sink)
{
    if (index < 0 || index >= store.blockCount) return false;
    Block b = store.blocks[size_t(index)];
    if (field == BlockField::Colour) {
        if (value < 0 || value >= kColourCount) {
            sink.showMessage(MsgBadColourNumber, {value});
            return false;
        }
        b.colour = uint8_t(value);
    } else {
        // Relies on X1 to Z2 being numbered 1 to 6 in that order: Y2 as 4 gives axis 1 and, since
        // 3 is odd, the upper bound.
        const int axis = (int(field) - 1) / 2;
        const bool upper = (int(field) - 1) % 2 == 1;
        const std::string name = lowerCase(axis);
        const int n = store.axis(axis).n;
        // Must come before the narrowing to uint16_t, which would turn 65536 into 0.
        if (value < 0 || value > n) {
            sink.showMessage(MsgBlockOutsideGrid, {name + (upper ? "2" : "1"), value, axisName(axis), n});
            return false;
        }
        uint16_t& slot = axis == 0 ? (upper ? b.x2 : b.x1) : axis == 1 ? (upper ? b.y2 : b.y1) : (upper ? b.z2 : b.z1);
        slot = uint16_t(value);
    }
    // Setting the value it already has succeeds without marking the model changed.
    if (b == store.blocks[size_t(index)]) return true;
    // A value within the grid can still clash with the opposite bound, such as x1 = 5 when x2 is
    // 3.
    if (!checkBlock(store, b, sink)) return false;
    store.blocks[size_t(index)] = b;
    markModelChanged(store);
    return true;
}

Block wholeGridBlock(const ModelStore& store, uint8_t colour)
{
    Block b;
    b.colour = colour;
    b.x2 = store.nx();
    b.y2 = store.ny();
    b.z2 = store.nz();
    return b;
}

}  // namespace velda
