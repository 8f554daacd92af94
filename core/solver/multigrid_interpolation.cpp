#include "core/solver/multigrid_interpolation.h"

#include <atomic>

namespace velda::multigrid {

/// The rows of each aggregate in ascending order (a counting sort of agg; on several threads the
/// rows of an aggregate come in any order and are sorted after).
void collectMembers(MultigridLevel& l, int32_t coarse, const ParallelSettings& par)
{
    const int32_t n = l.n;
    const int32_t* agg = l.agg.data();
    const bool split = par.splits(n);
    l.memberStart.assign(size_t(coarse) + 1, 0);
    int32_t* count = l.memberStart.data() + 1;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (split)
    for (int32_t i = 0; i < n; ++i)
        if (agg[i] >= 0) std::atomic_ref<int32_t>(count[agg[i]]).fetch_add(1, std::memory_order_relaxed);
    for (size_t c = 0; c < size_t(coarse); ++c) l.memberStart[c + 1] += l.memberStart[c];
    assignLarge(l.members, size_t(l.memberStart.back()), int32_t(0));
    std::vector<int32_t> next(l.memberStart.begin(), l.memberStart.end() - 1);
    int32_t* members = l.members.data();
#pragma omp parallel for schedule(static) num_threads(par.threads) if (split)
    for (int32_t i = 0; i < n; ++i)
        if (agg[i] >= 0)
            members[std::atomic_ref<int32_t>(next[size_t(agg[i])]).fetch_add(1, std::memory_order_relaxed)] = i;
    if (!split) return;
    const int32_t* start = l.memberStart.data();
#pragma omp parallel for schedule(static) num_threads(par.threads)
    for (int32_t c = 0; c < coarse; ++c) std::sort(members + start[c], members + start[c + 1]);
}

}  // namespace velda::multigrid
