#pragma once
// How the loops of a calculation share out their work over threads: OpenMP when the build has
// it, one thread otherwise. The settings travel with the calculation; nothing here is global.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <vector>

namespace velda {

/// Loops over fewer items than this run on one thread by default: below it, starting the
/// threads and waiting for the slowest costs more than it gains.
inline constexpr int32_t kDefaultParallelThreshold = 200000;

struct ParallelSettings {
    int threads = 1;                                ///< threads of the parallel loops, at least 1
    int32_t threshold = kDefaultParallelThreshold;  ///< loops over at most this many items run on one thread
    bool followsLoad = false;                       ///< the iteration changes `threads` as the machine's load changes

    /// A loop over `items` runs on more than one thread.
    bool splits(int64_t items) const { return threads > 1 && items > threshold; }
};

/// Rows per task of a loop whose rows hold `entries` entries in all, taken by the threads in
/// turn: about 16 384 entries a task, from 64 to 2048 rows. A thread that the system deschedules
/// on a busy machine then holds up one task, not a fixed share of the loop, also where the rows
/// are few and long (a coarse multigrid level).
inline int32_t rowsPerTask(int64_t rows, int64_t entries)
{
    constexpr int64_t kTaskEntries = 16384;
    if (rows <= 0 || entries <= 0) return 2048;
    return int32_t(std::clamp<int64_t>(kTaskEntries * rows / entries, 64, 2048));
}

/// Items per share of a sum: sums are taken share by share and the shares added in order, so
/// that a sum has the same bits whatever the number of threads (and a calculation gives the
/// same numbers on a busy machine as on an idle one).
inline constexpr int64_t kSumShare = 4096;

/// The shares body(begin, end) of the items 0..n−1, kSumShare at a time, in order; the caller adds
/// them up in that order.
template <class Partial, class Body>
std::vector<Partial> sharedSums(const ParallelSettings& par, int64_t n, Body body)
{
    const int64_t shares = (std::max<int64_t>(n, 0) + kSumShare - 1) / kSumShare;
    std::vector<Partial> out(static_cast<size_t>(shares));
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (par.splits(n))
    for (int64_t c = 0; c < shares; ++c) out[size_t(c)] = body(c * kSumShare, std::min(n, (c + 1) * kSumShare));
    return out;
}

/// Carries an exception out of a parallel region, which it must not leave (the program would
/// end): the work of each thread or iteration runs through `run`, which keeps the first exception
/// (most often std::bad_alloc) and skips the work after it on every thread; `rethrow`, after the
/// region, throws it.
class ParallelFailure {
public:
    template <class Work>
    void run(Work&& work) noexcept
    {
        if (m_failed.load(std::memory_order_relaxed)) return;
        try {
            work();
        } catch (...) {
            if (!m_taken.test_and_set(std::memory_order_acq_rel)) m_error = std::current_exception();
            m_failed.store(true, std::memory_order_release);
        }
    }
    bool failed() const { return m_failed.load(std::memory_order_acquire); }
    /// Throws the kept exception, if any: call it after the region has ended.
    void rethrow() const
    {
        if (failed() && m_error) std::rethrow_exception(m_error);
    }

private:
    std::atomic<bool> m_failed{false};
    std::atomic_flag m_taken;
    std::exception_ptr m_error;
};

/// The index of the calling thread within the current parallel loop (0 outside one).
int threadIndex();

/// The number of threads the system offers this process (its CPU affinity), at least 1.
int availableProcessors();

}  // namespace velda
