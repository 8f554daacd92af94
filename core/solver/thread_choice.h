#pragma once
// The number of threads a calculation runs on, chosen the same way for the program and
// velda-cli.
#include <optional>
#include <string_view>

#include "core/solver/parallel.h"

namespace velda {

/// A thread count from the value of OMP_NUM_THREADS: its first entry (the variable may list one
/// count per nesting level, "4,2") when that is a whole number of at least 1; nothing otherwise.
std::optional<int> threadsFromEnvironmentValue(std::string_view value);

/// The settings of a calculation that starts now. The thread count is OMP_NUM_THREADS when it
/// holds a count, else `requested` (the parameter `thrd`) when above 0, else the processors this
/// process may run on; never more than those processors, since more threads than cores only
/// make the sweeps wait.
ParallelSettings calculationParallelism(int requested);

}  // namespace velda
