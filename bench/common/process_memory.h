#pragma once
// The memory of the running process, as the benchmarks report it.

namespace velda::bench {

/// A line of /proc/self/status in KB ("VmRSS" the resident size now, "VmHWM" its peak); 0 where
/// there is none.
long processStatusKb(const char* key);

}  // namespace velda::bench
