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

/// The threads that are runnable on the machine, from the text of /proc/loadavg (its fourth
/// field, "runnable/total"); nothing when the text does not hold it.
std::optional<int> runnableFromLoadAverage(std::string_view text);

/// The threads other programs keep busy now: runnable threads besides the caller, the median of
/// a few samples a millisecond apart; 0 when the system does not tell.
int busyThreadsNow();

/// The automatic thread count: the processors that other work leaves free, but at least a
/// quarter of them. The sweeps of a calculation wait for their slowest thread, so a thread that
/// has to share its core slows all; yet on a machine that is full anyway a few threads still
/// win a fair share of it.
int automaticThreadCount(int processors, int busy);

/// Follows the machine's load while a calculation with an automatic thread count iterates.
/// Every look at the runnable threads of the machine (ours counted among them) proposes a count;
/// the count changes when two looks in a row propose to change it the same way, and then by the
/// smaller of the two changes. The sums of the iteration do not depend on the thread count, so
/// a change never changes a number.
class LoadFollower {
public:
    explicit LoadFollower(int processors) : m_processors(processors) {}

    /// The count for the next iterations, now running on `current` threads.
    int next(int current) { return next(current, runnableThreadsNow()); }
    /// The same with the look given: `runnable` threads on the machine, nothing when unknown.
    int next(int current, std::optional<int> runnable);

    /// Runnable threads on the machine now, from /proc/loadavg.
    static std::optional<int> runnableThreadsNow();

private:
    int m_processors;
    int m_proposed = 0;  ///< the previous look's proposal, 0 when it proposed no change
};

/// The settings of a calculation that starts now. The thread count is OMP_NUM_THREADS when it
/// holds a count, else `requested` (the parameter `thrd`) when above 0, else the automatic
/// count, which then follows the load (`followsLoad`); never more than the processors this
/// process may run on, since more threads than cores only make the sweeps wait.
ParallelSettings calculationParallelism(int requested);

}  // namespace velda
