#pragma once
// Blocks given by their extent in model units, as the section editor draws them: the planes the
// extent needs that the grid lacks are inserted, and the block takes the plane indices. Drawing,
// moving and dragging an edge are all one such edit, refused as a whole with its message.
#include <cstdint>

#include "core/model/messages.h"

namespace velda {

class ModelStore;
struct Block;

/// A box in model units: lo[a] < hi[a] on each axis.
struct DrawnBox {
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
};

/// The box a block covers, in model units.
DrawnBox blockBox(const ModelStore& store, const Block& block);

/// The index of the plane of `axis` at `coordinate` within a millionth of the axis (the
/// tolerance of plane insertion), or −1.
int planeAt(const ModelStore& store, int axis, double coordinate);

/// Appends a block of `colour` over `box` (it is painted last), inserting the missing planes.
/// Refused, changing nothing, for a box without size (message 1550), a box beyond the object
/// (1551: the object does not grow), an unused colour, more planes than mcrd (340) and more
/// blocks than mblk (341). On success `index` (when given) receives the new block's position.
bool addDrawnBlock(ModelStore& store, const DrawnBox& box, uint8_t colour, MessageSink& sink, int* index = nullptr);

/// Gives block `index` the extent `box` (moving it or one of its edges), inserting the missing
/// planes; its colour and list position stay. Refused like addDrawnBlock. The planes it leaves
/// stay in the grid.
bool reshapeDrawnBlock(ModelStore& store, int index, const DrawnBox& box, MessageSink& sink);

}  // namespace velda
