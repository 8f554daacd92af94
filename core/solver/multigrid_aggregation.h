#pragma once
// The multigrid's aggregation: the strong couplings of the finest level and the grouping of the
// variables into aggregates, the coarse variables of the next level.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/solver/multigrid_level.h"
#include "core/solver/parallel.h"

namespace velda::multigrid {

/// agg of a row not yet decided, and of a row without strong couplings (in no aggregate).
inline constexpr int32_t kUndecided = -2;
inline constexpr int32_t kRemoved = -1;
/// The aggregation runs on ranges of rows of at least this many (and at least twice the reach of
/// a strong coupling).
inline constexpr int32_t kAggregationRange = 4096;

/// The strong neighbours of every corner row of the finest level, one bit per neighbour.
std::vector<uint8_t> strongCornerNeighbours(const MultigridLevel& l, const SystemMatrix& m,
                                            const ParallelSettings& par);

/// Groups the variables into aggregates (Vaněk, Mandel and Brezina): a variable whose strong
/// neighbours are all free seeds an aggregate with them; the rest join the aggregate of their
/// strongest seeded neighbour or form aggregates among themselves. Own variables are aggregates
/// by themselves, numbered last; variables without strong couplings belong to none.
///
/// The rows are cut into ranges of at least twice the reach of a strong coupling (the largest
/// |i − j|), so that two ranges with one between them never touch the same row: the even ranges
/// seed on all threads at once, then the odd ones, which see what their neighbours took, and the
/// same for the aggregates formed at the end. The ranges follow from the matrix alone, so the
/// aggregates do not depend on the threads, and an aggregate may reach across a range's edge as
/// it would in one pass over all rows. strongOf(i, f) calls f(j, a_ij) for the strong couplings
/// of row i, `work` weighs the rows for the threads. Returns the count.
template <class StrongOf>
int32_t aggregate(MultigridLevel& l, const StrongOf& strongOf, int64_t work, const ParallelSettings& par)
{
    const int32_t n = l.n, free = l.firstOwn;
    assignLarge(l.agg, size_t(n), kUndecided);
    int32_t* agg = l.agg.data();
    const bool split = par.splits(work);
    // Rows without strong couplings belong to none; the reach of the others' couplings.
    int32_t reach = 0;
#pragma omp parallel for schedule(static) reduction(max : reach) num_threads(par.threads) if (split)
    for (int32_t i = 0; i < free; ++i) {
        bool any = false;
        strongOf(i, [&](int32_t j, double) {
            any = true;
            reach = std::max(reach, std::abs(j - i));
        });
        if (!any) agg[i] = kRemoved;
    }
    const int64_t length = std::max<int64_t>(kAggregationRange, 2 * int64_t(reach));
    int32_t ranges = int32_t(std::max<int64_t>(1, free / length));
    // The rows of range r are r·span … (r+1)·span − 1, the last range up to `free`; an aggregate
    // made by range r is numbered r·span + its number within the range until all are counted.
    // The span is a whole multiple of the reach, so that on the grid a range starts with a plane
    // of nodes: a cut through a plane, between a node and its neighbours of the same plane, left
    // aggregates in a two-dimensional case that slowed the convergence fivefold.
    int32_t span = std::max(1, free / ranges + (free % ranges != 0 ? 1 : 0));
    if (reach > 0) span = int32_t(std::min<int64_t>(free, (int64_t(span) + reach - 1) / reach * reach));
    ranges = std::max(1, free / span + (free % span != 0 ? 1 : 0));
    std::vector<int32_t> counts(size_t(ranges) + 1, 0);
    auto rangesOfParity = [&](int parity, auto&& body) {
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (split && ranges > 2)
        for (int32_t range = parity; range < ranges; range += 2)
            body(range * span, std::min(free, (range + 1) * span), range * span + counts[size_t(range) + 1]);
    };
    // Seeds: a row whose strong neighbours are all undecided takes them.
    for (int parity = 0; parity < 2; ++parity)
        rangesOfParity(parity, [&](int32_t lo, int32_t hi, int32_t first) {
            int32_t id = first;
            for (int32_t i = lo; i < hi; ++i) {
                if (agg[i] != kUndecided) continue;
                bool open = true;
                strongOf(i, [&](int32_t j, double) {
                    if (agg[j] != kUndecided) open = false;
                });
                if (!open) continue;
                agg[i] = id;
                strongOf(i, [&](int32_t j, double) { agg[j] = id; });
                ++id;
            }
            counts[size_t(lo / span) + 1] = id - first;
        });
    // The rest join the aggregate of their strongest seeded neighbour, all rows at once: a row
    // that joins is marked kJoined − aggregate, so that no other row takes it for a seeded one
    // (whether it reads the mark or the undecided before it, it skips the row).
    constexpr int32_t kJoined = kUndecided - 1;
    auto relaxed = [agg](int32_t i) { return std::atomic_ref<int32_t>(agg[i]); };
#pragma omp parallel for schedule(static) num_threads(par.threads) if (split)
    for (int32_t i = 0; i < free; ++i) {
        if (agg[i] != kUndecided) continue;
        double best = 0;
        int32_t joined = kUndecided;
        strongOf(i, [&](int32_t j, double v) {
            const int32_t a = relaxed(j).load(std::memory_order_relaxed);
            if (a >= 0 && std::abs(v) > best) {
                best = std::abs(v);
                joined = kJoined - a;
            }
        });
        if (joined != kUndecided) relaxed(i).store(joined, std::memory_order_relaxed);
    }
    // What is left forms aggregates with its undecided neighbours.
    for (int parity = 0; parity < 2; ++parity)
        rangesOfParity(parity, [&](int32_t lo, int32_t hi, int32_t first) {
            int32_t id = first;
            for (int32_t i = lo; i < hi; ++i) {
                if (agg[i] != kUndecided) continue;
                agg[i] = id;
                strongOf(i, [&](int32_t j, double) {
                    if (agg[j] == kUndecided) agg[j] = id;
                });
                ++id;
            }
            counts[size_t(lo / span) + 1] = id - (lo / span) * span;
        });
    for (size_t r = 0; r < size_t(ranges); ++r) counts[r + 1] += counts[r];
#pragma omp parallel for schedule(static) num_threads(par.threads) if (split)
    for (int32_t i = 0; i < free; ++i) {
        int32_t id = agg[i];
        if (id == kRemoved) continue;
        if (id <= kJoined) id = kJoined - id;
        agg[i] = counts[size_t(id / span)] + id % span;
    }
    const int32_t total = counts.back();
    for (int32_t i = free; i < n; ++i) agg[i] = total + (i - free);
    return total + (n - free);
}

}  // namespace velda::multigrid
