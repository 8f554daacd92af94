/*
 * Compares blocks with the cut box by plane index, one axis at a time.
 */
#include "core/model/cut_box.h"

#include <algorithm>

namespace velda {

// A block outside the box comes back reversed or flat: x 0..2 against a box from 4 to 6 gives x1 =
// 4, x2 = 2.
Block clipToCutBox(const Block& b, const CutBox& box)
{
    Block c = b;
    c.x1 = std::max(b.x1, box.xmin);
    c.x2 = std::min(b.x2, box.xmax);
    c.y1 = std::max(b.y1, box.ymin);
    c.y2 = std::min(b.y2, box.ymax);
    c.z1 = std::max(b.z1, box.zmin);
    c.z2 = std::min(b.z2, box.zmax);
    return c;
}

bool overlapsCutBox(const Block& b, const CutBox& box)
{
    // Equal planes count as apart: x 0..2 and a box from 2 share no cell.
    return !(b.x1 >= box.xmax || box.xmin >= b.x2 || b.y1 >= box.ymax || box.ymin >= b.y2 || b.z1 >= box.zmax ||
             box.zmin >= b.z2);
}

bool touchesCutBox(const Block& b, const CutBox& box)
{
    return !(b.x1 > box.xmax || b.x2 < box.xmin || b.y1 > box.ymax || b.y2 < box.ymin || b.z1 > box.zmax ||
             b.z2 < box.zmin);
}

}  // namespace velda
