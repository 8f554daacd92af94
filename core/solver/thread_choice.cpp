/*
 * Settles how many threads a calculation runs on, first at its start and then, for an automatic
 * count, while it runs. calculationParallelism takes the count from OMP_NUM_THREADS, then from the
 * request, and only then measures the load. The load is the machine's runnable threads from
 * /proc/loadavg less this process's own from /proc/self/task, and automaticThreadCount turns it
 * into a proposal. LoadFollower::next makes the same proposal from later looks, but holds it back
 * until enough looks in a row agree. A failed read travels up as nullopt, so that it is not taken
 * for an idle machine until busyThreadsNow settles on 0.
 */
#include "core/solver/thread_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <dirent.h>

namespace velda {

namespace {

std::optional<int> wholeCount(std::string_view value)
{
    int count = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
    // The whole text must be used up: "3x" stops at the x and gives nothing, as do empty text and
    // a number too large for int. A minus sign passes, so callers check the range.
    if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return count;
}

std::string_view trimmed(std::string_view v)
{
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n')) v.remove_suffix(1);
    return v;
}

}  // namespace

std::optional<int> threadsFromEnvironmentValue(std::string_view value)
{
    value = trimmed(value);
    // Without a comma, find gives npos and substr keeps the whole text. The second trim serves
    // entries such as "4 ,2".
    const std::optional<int> count = wholeCount(trimmed(value.substr(0, value.find(','))));
    if (!count || *count < 1) return std::nullopt;
    return count;
}

std::optional<int> runnableFromLoadAverage(std::string_view text)
{
    // "0.30 0.66 0.33 2/345 1234": three averages, then runnable/total.
    for (int field = 0; field < 3; ++field) {
        const size_t space = text.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        text.remove_prefix(space + 1);
    }
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::optional<int> runnable = wholeCount(text.substr(0, slash));
    if (!runnable || *runnable < 0) return std::nullopt;
    return runnable;
}

std::optional<int> LoadFollower::runnableThreadsNow()
{
    char text[128] = {};
    FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f) return std::nullopt;
    const size_t got = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    return runnableFromLoadAverage(std::string_view(text, got));
}

std::optional<char> stateFromTaskStat(std::string_view text)
{
    // "1234 (name) R 1 ...": the name may hold ") ", so the state follows the last ')'.
    const size_t close = text.rfind(')');
    // The length is tested before text[close + 1] is read. "5 (omp) " has its last ')' at 6 and
    // size 8, so 6 + 2 >= 8 gives nothing.
    if (close == std::string_view::npos || close + 2 >= text.size() || text[close + 1] != ' ') return std::nullopt;
    const char state = text[close + 2];
    if (!std::isalpha(static_cast<unsigned char>(state))) return std::nullopt;
    return state;
}

std::optional<int> ownRunnableThreadsNow()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return std::nullopt;
    int runnable = 0;
    bool any = false;
    while (const dirent* e = readdir(tasks)) {
        // Passes over "." and "..": thread entries are named by number.
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const std::string path = std::string("/proc/self/task/") + e->d_name + "/stat";
        FILE* f = std::fopen(path.c_str(), "r");
        if (!f) continue;  // the thread has ended
        char text[512];
        const size_t got = std::fread(text, 1, sizeof text, f);
        std::fclose(f);
        if (const std::optional<char> state = stateFromTaskStat(std::string_view(text, got))) {
            any = true;
            runnable += *state == 'R';
        }
    }
    closedir(tasks);
    // No state read at all means unknown, which differs from a count of 0.
    if (!any) return std::nullopt;
    return runnable;
}

int otherRunnable(int machine, int own, int calculationThreads)
{
    // With machine 19, own 11 and 7 calculation threads, 7 are taken off and 12 remain. The inner
    // max keeps the clamp's bounds in order; the outer one is needed because the two counts are
    // read at different moments.
    return std::max(0, machine - std::clamp(own, 0, std::max(1, calculationThreads)));
}

std::optional<int> otherRunnableThreadsNow(int calculationThreads)
{
    const std::optional<int> machine = LoadFollower::runnableThreadsNow();
    if (!machine) return std::nullopt;
    return otherRunnable(*machine, ownRunnableThreadsNow().value_or(1), calculationThreads);
}

int LoadFollower::next(int current, std::optional<int> busy)
{
    ++m_looks;
    m_lastLook = std::chrono::steady_clock::now();
    // An unknown look still restarts the interval that due() measures, but leaves both runs as
    // they stand.
    if (!busy) return current;
    const int proposed = automaticThreadCount(m_processors, *busy);
    if (proposed < current) {
        // A thread that has to share its core holds up all the others: fewer at the second look
        // in a row, by the smaller step.
        m_raises = 0;
        // With 16 processors and 14 threads, busy 10 and then 12 propose 6 and then 4, so the
        // second look returns 6.
        m_largestLower = m_lowers == 0 ? proposed : std::max(m_largestLower, proposed);
        if (++m_lowers < kLooksToLower) return current;
        m_lowers = 0;
        return m_largestLower;
    }
    m_lowers = 0;
    if (proposed == current) {
        m_raises = 0;
        return current;
    }
    // More only when three looks in a row find the cores free, and then by the smallest step.
    m_smallestRaise = m_raises == 0 ? proposed : std::min(m_smallestRaise, proposed);
    if (++m_raises < kLooksToRaise) return current;
    m_raises = 0;
    return m_smallestRaise;
}

int busyThreadsNow()
{
    std::array<int, 5> samples{};
    int taken = 0;
    for (int k = 0; k < int(samples.size()); ++k) {
        if (k > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::optional<int> busy = otherRunnableThreadsNow();
        if (!busy) break;
        samples[size_t(taken++)] = *busy;
    }
    if (taken == 0) return 0;
    // Only the samples taken are sorted; the unused zeros would pull the median down.
    std::sort(samples.begin(), samples.begin() + taken);
    return samples[size_t(taken / 2)];
}

int automaticThreadCount(int processors, int busy)
{
    processors = std::max(1, processors);
    return std::clamp(processors - std::max(0, busy), 1, processors);
}

ParallelSettings calculationParallelism(int requested)
{
    const int processors = availableProcessors();
    int threads = 0;
    const char* env = std::getenv("OMP_NUM_THREADS");
    if (const std::optional<int> set = env ? threadsFromEnvironmentValue(env) : std::nullopt)
        threads = *set;
    else if (requested > 0)
        threads = requested;
    ParallelSettings p;
    // 0 can only mean that neither source gave a count, since a count from the variable is at
    // least 1.
    if (threads == 0) {
        threads = automaticThreadCount(processors, busyThreadsNow());
        p.followsLoad = true;
    }
    p.threads = std::clamp(threads, 1, processors);
    return p;
}

}  // namespace velda
