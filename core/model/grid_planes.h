#pragma once
// Edits of the grid planes: insert, delete, divide a cell, refine. Blocks, the cut box and the
// flanking elements keep their extent in metres; their plane indices are renumbered.
#include <array>
#include <cstdint>
#include <vector>

#include "core/model/messages.h"

namespace velda {

class ModelStore;

/// Inserts a plane on `axis` at `coordinate` (model units), splitting the cell it falls in.
/// Refused outside the object, on an existing plane and beyond the capacity mcrd. On success
/// `plane` (when given) receives the new plane's index.
bool insertPlane(ModelStore& store, int axis, double coordinate, MessageSink& sink, int* plane = nullptr);

/// Deletes inner plane `plane` of `axis`, merging the two cells beside it. Refused for the outer
/// planes and while a block or a flanking element starts or ends on it; a cut-box side on it
/// moves outwards to the merged cell's far plane.
bool deletePlane(ModelStore& store, int axis, int plane, MessageSink& sink);

/// Moves inner plane `plane` of `axis` to `coordinate` (model units): the two cells beside it
/// change their widths, every other plane keeps its coordinate and every plane index stays. Refused
/// for the outer planes and for a coordinate not strictly between the neighbouring planes.
bool movePlane(ModelStore& store, int axis, int plane, double coordinate, MessageSink& sink);

/// Divides cell `cell` of `axis` into `count` cells of equal width (2 ≤ count, within mcrd).
bool divideCell(ModelStore& store, int axis, int cell, int count, MessageSink& sink);

/// Divides every cell of each chosen axis into `factor` equal cells (2 ≤ factor, within mcrd).
bool refineGrid(ModelStore& store, int factor, const std::array<bool, 3>& axes, MessageSink& sink);

/// The axes a refinement takes by default: those with more than one cell, so that a
/// two-dimensional model stays one cell thick; every axis when all have one cell.
std::array<bool, 3> defaultRefineAxes(const ModelStore& store);

/// Sets the cell widths of `axis` to `widths` (model units), old plane p becoming plane
/// `newIndex[p]` (ascending, one entry per old plane 0..n): every plane index that blocks, the
/// cut box and the flanking elements hold is mapped. The caller checks the capacity and ends
/// the edit with `markModelChanged`.
void replaceAxisPlanes(ModelStore& store, int axis, const std::vector<float>& widths,
                       const std::vector<uint16_t>& newIndex);

/// The cell widths between `planes` (ascending coordinates from 0, model units), rounded to
/// float so that the store's sums (in double, rounded to float) put every plane at
/// float(planes[i]): planes taken from the store's sums keep their coordinates to the bit.
std::vector<float> widthsThroughPlanes(const std::vector<double>& planes);

/// The name of an axis in messages: "X", "Y" or "Z".
const char* axisName(int axis);

}  // namespace velda
