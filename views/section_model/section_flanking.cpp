/*
 * Intersects one flanking element's area box and U line, both stored as plane indices, with one
 * cell of the grid. The indices are first ordered and capped per axis, then tested against the
 * cell on the normal axis, and only then turned into coordinates on the two drawn axes. Box and
 * line take these steps separately, so one can be empty while the other is not.
 */
#include "views/section_model/section_flanking.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/model/model_store.h"

namespace velda {

namespace {

/// Plane indices lo..hi on each axis, ordered and within the grid.
struct IndexBox {
    int lo[3], hi[3];
};

IndexBox indexBox(const ModelStore& store, const std::array<uint16_t, 6>& a)
{
    IndexBox b{};
    for (int k = 0; k < 3; ++k) {
        const int n = store.axis(k).n;
        // Indices come in pairs, X then Y then Z; with n = 2 the pair 9, 0 becomes lo 0 and hi 2.
        b.lo[k] = std::min(int(std::min(a[size_t(2 * k)], a[size_t(2 * k + 1)])), n);
        b.hi[k] = std::min(int(std::max(a[size_t(2 * k)], a[size_t(2 * k + 1)])), n);
    }
    return b;
}

/// Whether the part's extent on the normal axis holds the section's cell, or the plane it lies
/// on bounds the cell.
bool inSection(const IndexBox& b, const SectionPlane& plane)
{
    const int n = plane.normal, d = plane.depth;
    // Cell d lies between planes d and d + 1, so a flat part on plane 1 shows at depths 0 and 1
    // but not at 2.
    if (b.lo[n] == b.hi[n]) return b.lo[n] == d || b.lo[n] == d + 1;
    return b.lo[n] < d + 1 && b.hi[n] > d;
}

}  // namespace

FlankingCut flankingCut(const ModelStore& store, const SectionPlane& section, int element)
{
    FlankingCut cut;
    if (element < 0 || element >= kFlankingCount) return cut;
    const SectionPlane plane = clampPlane(store, section);
    const int ua = sectionU(plane.normal), va = sectionV(plane.normal);
    auto point = [&](const IndexBox& b, bool upperU, bool upperV) {
        return SectionPoint{double(store.planeCoordinate(ua, upperU ? b.hi[ua] : b.lo[ua])),
                            double(store.planeCoordinate(va, upperV ? b.hi[va] : b.lo[va]))};
    };
    const FlankingElement& f = store.flanking[size_t(element)];
    if (f.areaDefined()) {
        const IndexBox b = indexBox(store, f.area);
        if (inSection(b, plane)) {
            const SectionPoint p00 = point(b, false, false), p10 = point(b, true, false), p11 = point(b, true, true),
                               p01 = point(b, false, true);
            // A box that is flat on u or v would give edges that coincide or have no length, so
            // its diagonal stands for it.
            if (b.lo[ua] < b.hi[ua] && b.lo[va] < b.hi[va])
                cut.box = {{p00, p10}, {p10, p11}, {p11, p01}, {p01, p00}};
            else
                cut.box = {{p00, p11}};
        }
    }
    if (f.ulineDefined()) {
        const IndexBox b = indexBox(store, f.uline);
        if (inSection(b, plane)) cut.line = {{point(b, false, false), point(b, true, true)}};
    }
    return cut;
}

}  // namespace velda
