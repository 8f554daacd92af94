#pragma once
// The box of cells that views and sections show.
#include <cstdint>

#include "core/model/block.h"

namespace velda {

struct CutBox {
    uint16_t xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    bool operator==(const CutBox&) const = default;
};

/// `block` clipped to `box`: each lower index raised to the box minimum, each upper lowered to its maximum.
Block clipToCutBox(const Block& block, const CutBox& box);

/// False when the block lies outside the box or only touches it.
bool overlapsCutBox(const Block& block, const CutBox& box);
/// False only when the block lies wholly outside the box; touching blocks pass.
bool touchesCutBox(const Block& block, const CutBox& box);

}  // namespace velda
