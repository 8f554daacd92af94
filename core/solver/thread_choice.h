#pragma once
// The number of threads a calculation runs on, chosen the same way for the program and
// velda-cli.
#include <chrono>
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

/// The state letter of a thread ('R' runnable, 'S' sleeping, ...) from the text of its
/// /proc/.../stat, which follows the command name in parentheses (a name may itself hold spaces
/// and parentheses); nothing when the text does not hold it.
std::optional<char> stateFromTaskStat(std::string_view text);

/// The threads of this process that are runnable now (running or waiting for a processor), from
/// /proc/self/task; nothing when the system does not tell.
std::optional<int> ownRunnableThreadsNow();

/// The threads other work keeps runnable beside a calculation on `calculationThreads` threads:
/// the machine's `machine` runnable threads less this process's `own` runnable ones, of which at
/// most `calculationThreads` are the calculation's (whether they run, spin or sleep, the count
/// holds); the process's other runnable threads (a window painting) count as other work.
int otherRunnable(int machine, int own, int calculationThreads);

/// `otherRunnable` with the machine's and this process's runnable threads now (without a look at
/// its own threads, the looking one alone is taken off); nothing when the system does not tell.
std::optional<int> otherRunnableThreadsNow(int calculationThreads = 1);

/// The threads other programs keep busy now: the median of a few looks a millisecond apart at
/// `otherRunnableThreadsNow`; 0 when the system does not tell.
int busyThreadsNow();

/// The automatic thread count: the processors that other work leaves free, at least one. The
/// sweeps of a calculation wait for their slowest thread, so a thread that has to share its core
/// slows all: on a machine with three times as many runnable threads as cores, 3 threads took
/// 36 s where 4 took 52 s, 8 took 72 s and 15 took 97 s.
int automaticThreadCount(int processors, int busy);

/// Follows the machine's load while a calculation with an automatic thread count runs (between
/// its iterations and before its assembly, set-up and results). Every look at the threads other
/// programs keep runnable proposes a count: fewer threads when two looks in a row propose fewer
/// (the larger of the two), more only when three looks in a row propose more (the smallest of
/// their proposals). One look alone changes nothing: a look catches a process that runs for a
/// moment (a compiler starting, a kernel thread) as often as a lasting load, and a thread given up
/// for it stays given up for the rest of the calculation. The sums of the calculation do not
/// depend on the thread count, so a change never changes a number.
class LoadFollower {
public:
    /// Between looks in the iteration: a look costs about 0.13 ms beside 15 threads of ours (it
    /// reads the state of each), an iteration of a small system less than a millisecond.
    static constexpr std::chrono::milliseconds kLookInterval{20};

    explicit LoadFollower(int processors) : m_processors(processors) {}

    /// A look is due in the iteration: none was taken yet, or `kLookInterval` has passed since the
    /// last one (`now` the time of asking).
    bool due(std::chrono::steady_clock::time_point now) const
    {
        return m_looks == 0 || now - m_lastLook >= kLookInterval;
    }

    /// The count for the next work, now running on `current` threads.
    int next(int current) { return next(current, otherRunnableThreadsNow(current)); }
    /// The same with the look given, taken now: `busy` threads of other programs runnable,
    /// nothing when unknown.
    int next(int current, std::optional<int> busy);

    /// Runnable threads on the machine now, ours among them, from /proc/loadavg.
    static std::optional<int> runnableThreadsNow();

private:
    static constexpr int kLooksToLower = 2;
    static constexpr int kLooksToRaise = 3;
    int m_processors;
    int m_looks = 0;          ///< looks taken
    int m_lowers = 0;         ///< looks in a row that proposed fewer threads
    int m_largestLower = 0;   ///< the largest of their proposals
    int m_raises = 0;         ///< looks in a row that proposed more threads
    int m_smallestRaise = 0;  ///< the smallest of their proposals
    std::chrono::steady_clock::time_point m_lastLook{};
};

/// The settings of a calculation that starts now. The thread count is OMP_NUM_THREADS when it
/// holds a count, else `requested` (the parameter `thrd`) when above 0, else the automatic
/// count, which then follows the load (`followsLoad`); never more than the processors this
/// process may run on, since more threads than cores only make the sweeps wait.
ParallelSettings calculationParallelism(int requested);

}  // namespace velda
