#pragma once
// A new colour together with a block of it, as the blocks table makes them: a first block over
// the whole grid in a model without colours, or a new colour for an existing block. Each is one
// edit, checked as a whole before anything changes: refused, the store stays as it was.
#include "core/model/messages.h"
#include "core/model/new_colour.h"

namespace velda {

class ModelStore;

/// Makes the new colour and inserts a block of it over the whole grid before list position
/// `index` (0..blockCount). Refused with the message for the first fault when no colour is free
/// ("Alle 256 kleuren zijn al in gebruik."), the list is full (341) or the grid has no cell on
/// an axis; −1 for a position outside the list. Returns the new colour's number, or −1.
int insertBlockOfNewColour(ModelStore& store, int index, const NewColour& colour, MessageSink& sink);

/// Makes the new colour and gives it to block `block`. Refused when no colour is free, or when
/// the block would not be accepted as it stands (it covers no cell on an axis: a block read from
/// a file may); −1 for a block outside the list. Returns the new colour's number, or −1.
int giveBlockNewColour(ModelStore& store, int block, const NewColour& colour, MessageSink& sink);

}  // namespace velda
