/*
 * Moves a drawing's segments and snap points into section coordinates. The segments go first,
 * because that pass also finds out whether anything was hidden; only then are the snap points
 * matched against the ends of visible segments, otherwise all are taken.
 */
#include "views/section_model/section_underlay.h"

#include <algorithm>

namespace velda {

PlacedUnderlay placeUnderlay(const DxfUnderlay& dxf, DxfPoint origin, double metresPerUnit)
{
    // At 0.001 metres per unit k is 1000, so 1 m becomes 1000 units; zero or a negative unit keeps
    // the drawing's own numbers.
    const double k = metresPerUnit > 0 ? 1 / metresPerUnit : 1;
    auto at = [&](double x, double y) { return SectionPoint{(x - origin.x) * k, (y - origin.y) * k}; };
    PlacedUnderlay placed;
    placed.segments.reserve(dxf.segments.size());
    bool anyHidden = false;
    for (const DxfSegment& g : dxf.segments) {
        // A segment whose layer index is beyond the list has no layer: it counts as visible and is
        // drawn in grey.
        const DxfLayer* layer = g.layer < dxf.layers.size() ? &dxf.layers[g.layer] : nullptr;
        if (layer && !layer->visible) {
            anyHidden = true;
            continue;
        }
        UnderlaySegment u;
        u.a = at(g.x1, g.y1);
        u.b = at(g.x2, g.y2);
        u.rgb =
            layer ? uint32_t(layer->rgb[0]) | uint32_t(layer->rgb[1]) << 8 | uint32_t(layer->rgb[2]) << 16 : 0x808080;
        placed.segments.push_back(u);
    }
    // The stable sort keeps the drawing's order among segments of one colour.
    std::stable_sort(placed.segments.begin(), placed.segments.end(),
                     [](const UnderlaySegment& a, const UnderlaySegment& b) { return a.rgb < b.rgb; });
    placed.vertices.reserve(dxf.vertices.size());
    if (!anyHidden) {
        for (const DxfPoint& p : dxf.vertices) placed.vertices.push_back(at(p.x, p.y));
        return placed;
    }
    // With hidden layers, only the points that a visible segment ends on.
    std::vector<DxfPoint> ends;
    for (const DxfSegment& g : dxf.segments)
        if (!(g.layer < dxf.layers.size() && !dxf.layers[g.layer].visible))
            ends.push_back({g.x1, g.y1}), ends.push_back({g.x2, g.y2});
    auto less = [](const DxfPoint& a, const DxfPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(ends.begin(), ends.end(), less);
    // Matching is exact, so it compares the drawing's own coordinates, before at() shifts and
    // scales them.
    for (const DxfPoint& p : dxf.vertices)
        if (std::binary_search(ends.begin(), ends.end(), p, less)) placed.vertices.push_back(at(p.x, p.y));
    return placed;
}

}  // namespace velda
