/*
 * Divides each axis into the intervals between block faces, first numbering the cells by interval
 * and then adding up the cell widths under each number.
 */
#include "reports/block_intervals.h"

#include "core/model/model_store.h"

namespace velda {

std::vector<int> blockIntervalOfCells(const ModelStore& store, int a)
{
    const Axis& axis = store.axis(a);
    std::vector<bool> split(size_t(axis.n) + 1, false);
    for (const Block* b = store.blockBegin(); b != store.blockEnd(); ++b) {
        const int lo = a == 0 ? b->x1 : a == 1 ? b->y1 : b->z1;
        const int hi = a == 0 ? b->x2 : a == 1 ? b->y2 : b->z2;
        for (int p : {lo, hi})
            if (p > 0 && p < axis.n) split[size_t(p)] = true;
    }
    std::vector<int> of(axis.n);
    int interval = 0;
    for (int i = 0; i < axis.n; ++i) {
        if (i > 0 && split[size_t(i)]) ++interval;
        of[size_t(i)] = interval;
    }
    return of;
}

std::array<std::vector<double>, 3> blockIntervals(const ModelStore& store)
{
    std::array<std::vector<double>, 3> out;
    for (int a = 0; a < 3; ++a) {
        const Axis& axis = store.axis(a);
        const std::vector<int> of = blockIntervalOfCells(store, a);
        for (int i = 0; i < axis.n; ++i) {
            // Interval numbers start at 0 and rise by at most 1, so a number equal to the size
            // opens a new sum: cells 0, 0, 1 with widths 2, 3, 4 give 5 and 4.
            if (size_t(of[size_t(i)]) == out[size_t(a)].size()) out[size_t(a)].push_back(0);
            out[size_t(a)].back() += axis.w[size_t(i)];
        }
    }
    return out;
}

}  // namespace velda
