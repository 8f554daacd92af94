/*
 * Groups the cells of each axis into runs and rescales one run when its width is edited. The three
 * arrays filled by compute belong together and are what setWidth works from, so compute has to run
 * first, and again after the store's blocks or widths change some other way.
 */
#include "views/tables_model/dimension_intervals.h"

#include <cmath>
#include <limits>

#include "core/model/model_store.h"
#include "reports/block_intervals.h"

namespace velda {

void DimensionIntervals::compute(const ModelStore& store)
{
    for (int a = 0; a < 3; ++a) {
        const Axis& axis = store.axis(a);
        auto& of = m_of[size_t(a)];
        auto& width = m_width[size_t(a)];
        auto& first = m_first[size_t(a)];
        of = blockIntervalOfCells(store, a);
        width.clear();
        first.clear();
        for (int i = 0; i < axis.n; ++i) {
            // The interval numbers must start at 0 and rise by one: cells numbered 0, 0, 1 of
            // widths 10, 10, 20 give widths 20, 20 and planes 0, 2, 3.
            if (size_t(of[size_t(i)]) == width.size()) {
                width.push_back(0);
                first.push_back(i);
            }
            width.back() += axis.w[size_t(i)];
        }
        first.push_back(axis.n);
    }
}

bool DimensionIntervals::setWidth(ModelStore& store, int a, int i, double v)
{
    if (a < 0 || a > 2 || i < 0 || i >= count(a)) return false;
    if (!std::isfinite(v) || v <= 0 || v > std::numeric_limits<float>::max()) return false;
    Axis& axis = store.axis(a);
    const int lo = lowerPlane(a, i), hi = lowerPlane(a, i + 1);
    const double w = width(a, i);
    double sum = 0;
    for (int c = lo; c < hi; ++c) sum += axis.w[size_t(c)];
    // Cells that are all 0 wide cannot keep proportions: they share the new width equally.
    const bool share = !(sum > 0);
    const double factor = w > 0 ? v / w : 1.0;
    std::vector<float> next(size_t(hi - lo));
    for (int c = lo; c < hi; ++c) {
        const double old = axis.w[size_t(c)];
        const double scaled = share ? v / (hi - lo) : old * factor;
        const float f = float(scaled);
        // Narrowing to float can give 0 or infinity; cells that were 0 wide may stay 0.
        if ((share || old > 0) && !(std::isfinite(f) && f > 0)) return false;
        next[size_t(c - lo)] = f;
    }
    double total = 0;
    for (int c = 0; c < axis.n; ++c) total += c >= lo && c < hi ? next[size_t(c - lo)] : axis.w[size_t(c)];
    if (!(total <= std::numeric_limits<float>::max())) return false;
    // Written only after every check, so a refusal leaves the store untouched.
    for (int c = lo; c < hi; ++c) axis.w[size_t(c)] = next[size_t(c - lo)];
    m_width[size_t(a)][size_t(i)] = float(v);
    store.recomputeCoordinatesAndExtents();
    return true;
}

}  // namespace velda
