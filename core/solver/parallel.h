#pragma once
// The threads of the calculation: OpenMP when the build has it, one thread otherwise.
#include <cstdint>

namespace velda {

/// Loops over fewer items than this run on one thread: below it, starting the threads and
/// waiting for the slowest costs more than it gains. 200000 unless set for this thread.
int32_t parallelThreshold();

/// Sets the threshold for the calculations run by this thread (tests use 0 to exercise the
/// parallel paths on small grids); a negative value restores the default.
void setParallelThreshold(int32_t items);

/// The number of threads the parallel loops use.
int solverThreadCount();

/// Sets the number of threads for the parallel loops of this thread (0: all cores).
void setSolverThreadCount(int threads);

/// The index of the calling thread within the current parallel loop (0 outside one).
int threadIndex();

}  // namespace velda
