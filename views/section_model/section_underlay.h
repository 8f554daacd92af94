#pragma once
// A DXF underlay placed in the section editor: the drawing's X and Y (metres) become the
// section's u and v (model units), with a chosen point of the drawing at the model's origin.
#include <vector>

#include "core/drawing/dxf_underlay.h"
#include "views/section_model/section_model.h"

namespace velda {

struct PlacedUnderlay {
    /// The visible layers' segments, sorted by colour so that a paint sets each pen once.
    std::vector<UnderlaySegment> segments;
    /// The drawing's snap points.
    std::vector<SectionPoint> vertices;
};

/// Places `dxf` with its point `origin` (metres) at the model's origin, in model units of
/// `metresPerUnit` metres. Segments of hidden layers are left out, their snap points too when
/// no visible segment has them.
PlacedUnderlay placeUnderlay(const DxfUnderlay& dxf, DxfPoint origin, double metresPerUnit);

}  // namespace velda
