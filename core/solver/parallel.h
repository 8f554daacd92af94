#pragma once
// How the loops of a calculation share out their work over threads: OpenMP when the build has
// it, one thread otherwise. The settings travel with the calculation; nothing here is global.
#include <cstdint>

namespace velda {

/// Loops over fewer items than this run on one thread by default: below it, starting the
/// threads and waiting for the slowest costs more than it gains.
inline constexpr int32_t kDefaultParallelThreshold = 200000;

struct ParallelSettings {
    int threads = 1;                                ///< threads of the parallel loops, at least 1
    int32_t threshold = kDefaultParallelThreshold;  ///< loops over at most this many items run on one thread

    /// A loop over `items` runs on more than one thread.
    bool splits(int64_t items) const { return threads > 1 && items > threshold; }
};

/// The index of the calling thread within the current parallel loop (0 outside one).
int threadIndex();

/// The number of threads the system offers this process (its CPU affinity), at least 1.
int availableProcessors();

}  // namespace velda
