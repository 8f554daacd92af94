#pragma once
// Edits of the block list: insert, delete, move, change a field. Each checks the block it would
// leave behind and refuses with a message, changing nothing, when it does not fit the grid.
#include <cstdint>

#include "core/model/block.h"
#include "core/model/messages.h"

namespace velda {

class ModelStore;

/// The seven editable fields of a block, in the blocks table's order.
enum class BlockField : int { Colour = 0, X1, X2, Y1, Y2, Z1, Z2 };

/// False, with the message for the first fault, when `block`'s colour is not used, or the block
/// lies outside the axes, is reversed or covers no cell (a zero-thickness block paints nothing).
bool checkBlock(const ModelStore& store, const Block& block, MessageSink& sink);
/// As checkBlock for the block's place alone, whatever its colour.
bool checkBlockPlace(const ModelStore& store, const Block& block, MessageSink& sink);
/// False, with message 341 "Max. aantal blokken te laag", when the list has no room for a block.
bool checkBlockRoom(const ModelStore& store, MessageSink& sink);

/// Inserts `block` before list position `index` (0..blockCount). Refused beyond mblk with
/// message 341 "Max. aantal blokken te laag".
bool insertBlock(ModelStore& store, int index, const Block& block, MessageSink& sink);

/// Deletes `count` blocks from list position `first`.
bool deleteBlocks(ModelStore& store, int first, int count);

/// Moves the blocks first..first+count−1 one place up (delta −1, painted earlier) or down
/// (delta +1, painted later). False when that would leave the list.
bool moveBlocks(ModelStore& store, int first, int count, int delta);

/// Sets one field of block `index`; colour 0..255, plane indices as `checkBlock` allows.
bool setBlockField(ModelStore& store, int index, BlockField field, int value, MessageSink& sink);

/// Replaces block `index` whole by `block` (colour and extent at once), checked as `checkBlock`
/// checks it; false, changing nothing, for an index outside the list or a refused block.
bool replaceBlock(ModelStore& store, int index, const Block& block, MessageSink& sink);

/// The value of one field of a block.
int blockField(const Block& block, BlockField field);

/// A block over the whole grid in the given colour.
Block wholeGridBlock(const ModelStore& store, uint8_t colour);

}  // namespace velda
