#pragma once
// Sweeps over the grid lines along Z in the order of a forward (or backward) substitution: line
// (i, j) needs only lines (i − 1, j) and (i, j − 1), so threads can sweep bands of lines by
// wavefronts. Every node is computed with the same operations in the same order as in one
// sequential sweep, whatever the number of threads.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/solver/parallel.h"
#include "core/solver/system_matrix.h"
#include "core/solver/wait_counter.h"

namespace velda {

class WavefrontSweep {
public:
    /// Keeps a reference to the matrix's grid lines, which must outlive the sweep.
    explicit WavefrontSweep(const SystemMatrix& m);

    /// Calls body(begin, end, line) for the node range of every grid line, in the order of a
    /// forward (or backward) sweep as far as the lines depend on one another.
    template <class LineBody>
    void run(bool backward, const ParallelSettings& parallel, LineBody body) const;

    /// Bytes held beside the matrix.
    size_t bytes() const { return m_nodesBelowRow.capacity() * sizeof(int64_t); }

private:
    /// The pipelined sweeps pay for large systems with more than one row of lines to share out.
    bool pipelinePays(const ParallelSettings& par) const
    {
        return m_a.nc >= par.threshold && par.threads > 1 && m_a.linesY > 1;
    }
    /// The first line row j of each of `bands` bands, balanced by nodes: band b holds rows
    /// bounds[b] .. bounds[b + 1] − 1 of every plane i.
    std::vector<int32_t> rowShares(int bands) const;

    const SystemMatrix& m_a;
    std::vector<int64_t> m_nodesBelowRow;  ///< nodes in the line rows j' < j, over all planes
};

// The sweeps run as tasks: the line rows j are cut into bands (several per thread, balanced by
// nodes), and a task sweeps the lines of one band in one plane i. Task (i, b) needs tasks
// (i − 1, b) and (i, b − 1) (lines (i − 1, j) and (i, j − 1)); the threads take tasks in the order
// of the wavefronts i + b and wait only for those two, so a thread that the system deschedules
// on a loaded machine holds up little. Every node is computed exactly as in a sequential sweep.
template <class LineBody>
void WavefrontSweep::run(bool backward, const ParallelSettings& parallel, LineBody body) const
{
    const int32_t px = m_a.linesX, py = m_a.linesY;
    const int32_t* ls = m_a.lineStart.data();
    if (!pipelinePays(parallel)) {
        if (!backward)
            for (int32_t line = 0; line < px * py; ++line) body(ls[line], ls[line + 1], line);
        else
            for (int32_t line = px * py - 1; line >= 0; --line) body(ls[line], ls[line + 1], line);
        return;
    }
    const int threads = parallel.threads;
    // Up to four bands per thread, but tasks of at least about 2000 nodes, so that taking a task
    // costs little against sweeping it.
    const int64_t perPlane = m_a.nc / std::max(1, px);
    const int bands = std::max(1, std::min<int>(py, std::clamp<int>(int(perPlane / 2000), threads, 4 * threads)));
    const std::vector<int32_t> bounds = rowShares(bands);
    // Tasks in wavefront order: w = i + b ascending, b ascending within a wavefront.
    std::vector<std::pair<int32_t, int32_t>> tasks;
    tasks.reserve(size_t(px) * size_t(bands));
    for (int32_t w = 0; w < px + bands - 1; ++w)
        for (int32_t b = std::max(0, w - (px - 1)); b <= std::min(bands - 1, w); ++b) tasks.emplace_back(w - b, b);
    std::vector<WaitCounter> done(static_cast<size_t>(bands));  // planes completed per band
    std::atomic<int64_t> next{0};
    const int64_t taskCount = int64_t(tasks.size());
#pragma omp parallel num_threads(threads)
    {
        for (int64_t q; (q = next.fetch_add(1, std::memory_order_relaxed)) < taskCount;) {
            // Backward sweeps run the same schedule mirrored: plane px − 1 − i, band bands − 1 − b.
            const int32_t step = tasks[size_t(q)].first, slot = tasks[size_t(q)].second;
            const int32_t i = backward ? px - 1 - step : step;
            const int32_t band = backward ? bands - 1 - slot : slot;
            done[size_t(band)].waitFor(step);
            if (slot > 0) done[size_t(backward ? band + 1 : band - 1)].waitFor(step + 1);
            const int32_t j0 = bounds[size_t(band)], j1 = bounds[size_t(band) + 1];
            if (!backward)
                for (int32_t j = j0; j < j1; ++j) body(ls[i * py + j], ls[i * py + j + 1], i * py + j);
            else
                for (int32_t j = j1 - 1; j >= j0; --j) body(ls[i * py + j], ls[i * py + j + 1], i * py + j);
            done[size_t(band)].advanceTo(step + 1);
        }
    }
}

}  // namespace velda
