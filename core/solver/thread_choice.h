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

/// The automatic thread count: the processors that other work leaves free, at least one. The
/// sweeps of a calculation wait for their slowest thread, so a thread that has to share its core
/// slows all: on a machine with three times as many runnable threads as cores, 3 threads took
/// 36 s where 4 took 52 s, 8 took 72 s and 15 took 97 s.
int automaticThreadCount(int processors, int busy);

/// Follows the machine's load while a calculation with an automatic thread count iterates.
/// Every look at the runnable threads of the machine (ours counted among them) proposes a count:
/// fewer threads are taken at once, more only when three looks in a row propose more, and then
/// the smallest of their proposals. The sums of the iteration do not depend on the thread
/// count, so a change never changes a number.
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
    static constexpr int kLooksToRaise = 3;
    int m_processors;
    int m_raises = 0;         ///< looks in a row that proposed more threads
    int m_smallestRaise = 0;  ///< the smallest of their proposals
};

/// The settings of a calculation that starts now. The thread count is OMP_NUM_THREADS when it
/// holds a count, else `requested` (the parameter `thrd`) when above 0, else the automatic
/// count, which then follows the load (`followsLoad`); never more than the processors this
/// process may run on, since more threads than cores only make the sweeps wait.
ParallelSettings calculationParallelism(int requested);

}  // namespace velda
