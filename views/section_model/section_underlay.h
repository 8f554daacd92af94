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

/// Whether the bounding box of `g` meets the rectangle `lo`..`hi` (model units, edges included):
/// the cheap test by which the editor leaves out the lines beyond its view. A segment that passes
/// may still miss the rectangle diagonally; one that fails surely does.
inline bool segmentMeetsBox(const UnderlaySegment& g, SectionPoint lo, SectionPoint hi)
{
    const bool uBeyond = (g.a.u < lo.u && g.b.u < lo.u) || (g.a.u > hi.u && g.b.u > hi.u);
    const bool vBeyond = (g.a.v < lo.v && g.b.v < lo.v) || (g.a.v > hi.v && g.b.v > hi.v);
    return !uBeyond && !vBeyond;
}

}  // namespace velda
