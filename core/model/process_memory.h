#pragma once
// The resident memory of the running process: its peak, which a long task measures per step, and
// its size now.
#include <cstdint>

namespace velda {

/// Starts a new peak: the kernel's high-water mark of resident memory is set to the resident
/// size now. False where the kernel does not allow it (the peak then stays the process's).
bool resetPeakMemory();

/// The peak resident memory in bytes since the start or the last reset; 0 where unknown.
uint64_t peakMemoryBytes();

/// The resident memory in bytes now; 0 where unknown.
uint64_t residentMemoryBytes();

}  // namespace velda
