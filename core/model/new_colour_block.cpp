#include "core/model/new_colour_block.h"

#include "core/model/block_edits.h"
#include "core/model/model_store.h"

namespace velda {

namespace {

/// Whether a colour is free for the edit; the message when none is.
bool colourFree(const ModelStore& store, MessageSink& sink)
{
    if (lowestUnusedColour(store) >= 0) return true;
    sink.showMessage(MsgAllColoursUsed);
    return false;
}

}  // namespace

int insertBlockOfNewColour(ModelStore& store, int index, const NewColour& colour, MessageSink& sink)
{
    if (index < 0 || index > store.blockCount) return -1;
    if (!colourFree(store, sink) || !checkBlockRoom(store, sink)) return -1;
    if (!checkBlockPlace(store, wholeGridBlock(store, 0), sink)) return -1;
    // Checked as a whole: neither step below refuses.
    const int made = addNewColour(store, colour, sink);
    insertBlock(store, index, wholeGridBlock(store, uint8_t(made)), sink);
    return made;
}

int giveBlockNewColour(ModelStore& store, int block, const NewColour& colour, MessageSink& sink)
{
    if (block < 0 || block >= store.blockCount) return -1;
    if (!colourFree(store, sink) || !checkBlockPlace(store, store.blocks[size_t(block)], sink)) return -1;
    const int made = addNewColour(store, colour, sink);
    setBlockField(store, block, BlockField::Colour, made, sink);
    return made;
}

}  // namespace velda
