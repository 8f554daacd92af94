#pragma once
// Where the section editor's section cuts a flanking element: the part of its area box and of
// its U line that lies in the section's cell, in model units of the section, so that the editor
// shows the flanking-elements table's current element as the 3D view outlines it.
#include <vector>

#include "views/section_model/section_model.h"

namespace velda {

class ModelStore;

/// A line of the section, model units; a == b: a point.
struct SectionSegment {
    SectionPoint a, b;
};

struct FlankingCut {
    /// The area box: the four edges of a rectangle parallel to the section, or the one segment
    /// (or point) of a box that stands across it; empty when the section misses the box.
    std::vector<SectionSegment> box;
    /// The U line: a segment in the section, or the point where it crosses the section; empty
    /// when the section misses it.
    std::vector<SectionSegment> line;
};

/// The cut of element `element` (0..2) as it is defined, also when it gives no A or U, so that a
/// box or a line being built can be seen. A part with an extent on the normal axis is cut where
/// that extent holds the section's cell; a part without one lies on a plane of the axis and is
/// shown in the two cells beside that plane. Indices beyond the grid are taken at its last plane.
FlankingCut flankingCut(const ModelStore& store, const SectionPlane& plane, int element);

}  // namespace velda
