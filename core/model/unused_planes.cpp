/*
 * Finds the grid planes that nothing lies on and merges the cells beside them. One pass per axis
 * flags the planes in use; the removal turns those flags into kept coordinates and an old-to-new
 * index map, and hands both to replaceAxisPlanes. The change mark is set once, after the last
 * axis, and only if a plane went.
 */
#include "core/model/unused_planes.h"

#include <cstdint>

#include "core/model/grid_planes.h"
#include "core/model/model_change.h"
#include "core/model/model_store.h"

namespace velda {

std::vector<bool> usedPlanes(const ModelStore& store, int axis)
{
    const int n = store.axis(axis).n;
    std::vector<bool> used(size_t(n) + 1, false);
    auto use = [&](int plane) {
        // Indices outside 0..n are skipped, which keeps the write inside the n + 1 flags.
        if (plane >= 0 && plane <= n) used[size_t(plane)] = true;
    };
    use(0);
    use(n);
    // The arrays below hold a start and end per axis, so axis 1 reads entries 2 and 3.
    const size_t lo = size_t(2 * axis), hi = lo + 1;
    for (const Block* b = store.blockBegin(); b != store.blockEnd(); ++b) {
        const uint16_t ends[6] = {b->x1, b->x2, b->y1, b->y2, b->z1, b->z2};
        use(ends[lo]);
        use(ends[hi]);
    }
    const CutBox& c = store.cutBox;
    const uint16_t sides[6] = {c.xmin, c.xmax, c.ymin, c.ymax, c.zmin, c.zmax};
    use(sides[lo]);
    use(sides[hi]);
    for (const FlankingElement& f : store.flanking) {
        if (f.areaDefined()) {
            use(f.area[lo]);
            use(f.area[hi]);
        }
        if (f.ulineDefined()) {
            use(f.uline[lo]);
            use(f.uline[hi]);
        }
    }
    return used;
}

int removeUnusedPlanes(ModelStore& store, const std::array<bool, 3>& axes)
{
    int removed = 0;
    for (int ax = 0; ax < 3; ++ax) {
        if (!axes[size_t(ax)]) continue;
        const Axis& a = store.axis(ax);
        if (a.n < 2) continue;
        const std::vector<bool> used = usedPlanes(store, ax);
        // The kept planes at the store's own sums of the widths, so that they stay to the bit.
        std::vector<double> kept;
        std::vector<uint16_t> newIndex(size_t(a.n) + 1, 0);
        double sum = 0;
        for (int p = 0; p <= a.n; ++p) {
            if (p > 0) sum += double(a.w[size_t(p) - 1]);
            if (used[size_t(p)]) kept.push_back(sum);
            // A dropped plane maps to the last kept one below it: with 1 and 3 unused of 0..6, the
            // map is 0, 0, 1, 1, 2, 3, 4.
            newIndex[size_t(p)] = uint16_t(kept.empty() ? 0 : kept.size() - 1);
        }
        if (kept.size() == size_t(a.n) + 1) continue;
        removed += int(size_t(a.n) + 1 - kept.size());
        replaceAxisPlanes(store, ax, widthsThroughPlanes(kept), newIndex);
    }
    if (removed > 0) markModelChanged(store);
    return removed;
}

}  // namespace velda
