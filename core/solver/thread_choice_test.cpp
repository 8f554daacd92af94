#include "core/solver/thread_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace velda {
namespace {

struct EnvironmentCase {
    const char* value;
    int threads;  ///< 0: no count
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << '"' << c.value << "\" -> " << c.threads; }

class ThreadsFromEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(ThreadsFromEnvironment, TakesTheFirstWholeCount)
{
    const EnvironmentCase c = GetParam();
    const std::optional<int> got = threadsFromEnvironmentValue(c.value);
    if (c.threads == 0)
        EXPECT_FALSE(got.has_value()) << c.value;
    else
        EXPECT_EQ(got.value_or(-1), c.threads) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Values, ThreadsFromEnvironment,
                         ::testing::Values(EnvironmentCase{"4", 4}, EnvironmentCase{" 8 ", 8},
                                           EnvironmentCase{"4,2", 4}, EnvironmentCase{"12,", 12},
                                           EnvironmentCase{"0", 0}, EnvironmentCase{"-3", 0}, EnvironmentCase{"", 0},
                                           EnvironmentCase{"four", 0}, EnvironmentCase{"3x", 0},
                                           EnvironmentCase{"2.5", 0}, EnvironmentCase{"99999999999", 0}));

TEST(RunnableFromLoadAverage, ReadsTheFourthField)
{
    EXPECT_EQ(runnableFromLoadAverage("0.30 0.66 0.33 2/345 1234\n").value_or(-1), 2);
    EXPECT_EQ(runnableFromLoadAverage("35.12 25.14 13.83 25/270 5813").value_or(-1), 25);
    EXPECT_FALSE(runnableFromLoadAverage("0.30 0.66 0.33").has_value());
    EXPECT_FALSE(runnableFromLoadAverage("0.30 0.66 0.33 x/345 1").has_value());
    EXPECT_FALSE(runnableFromLoadAverage("").has_value());
}

TEST(AutomaticThreadCount, TheFreeProcessorsAtLeastOne)
{
    struct Case {
        int processors, busy, threads;
    };
    for (const Case c : {Case{16, 0, 16}, Case{16, 8, 8}, Case{16, 12, 4}, Case{16, 40, 1}, Case{15, 30, 1},
                         Case{2, 1, 1}, Case{2, 0, 2}, Case{1, 5, 1}, Case{3, -1, 3}, Case{0, 0, 1}})
        EXPECT_EQ(automaticThreadCount(c.processors, c.busy), c.threads) << c.processors << " " << c.busy;
}

TEST(StateFromTaskStat, TheLetterAfterTheLastParenthesis)
{
    struct Case {
        const char* text;
        char state;  ///< 0: none
    };
    for (const Case c : {Case{"1234 (velda) R 1 1234 1234 0 -1", 'R'}, Case{"77 (velda-cli) S 76 77 76 34817", 'S'},
                         Case{"9 (a) b) (c) R 1 2 3", 'R'}, Case{"9 (x y) D 1", 'D'}, Case{"5 (omp) R", 'R'},
                         Case{"5 (omp)", 0}, Case{"5 (omp) ", 0}, Case{"5 (omp)R 1", 0}, Case{"5 (omp) 1 2", 0},
                         Case{"no parenthesis R", 0}, Case{"", 0}}) {
        const std::optional<char> got = stateFromTaskStat(c.text);
        if (c.state == 0)
            EXPECT_FALSE(got.has_value()) << c.text;
        else
            EXPECT_EQ(got.value_or('?'), c.state) << c.text;
    }
}

TEST(OwnRunnableThreads, CountsSpinningThreadsAndNotSleepingOnes)
{
    if (!ownRunnableThreadsNow()) {
        GTEST_SKIP() << "the system does not tell the threads' states";
    }
    // Two threads that spin are runnable (running or waiting for a core), as is the one that looks.
    // Once both spin; a thread may still be seen in another state for a moment (a page fault of
    // its stack, a sanitizer's start-up), so a bounded number of looks is allowed.
    std::atomic<bool> stop{false};
    std::atomic<int> spinning{0};
    {
        std::vector<std::thread> spinners;
        for (int k = 0; k < 2; ++k)
            spinners.emplace_back([&stop, &spinning] {
                spinning.fetch_add(1);
                while (!stop.load(std::memory_order_relaxed)) {}
            });
        while (spinning.load() < 2) std::this_thread::yield();
        int seen = 0;
        for (int look = 0; look < 2000 && seen < 3; ++look) {
            seen = ownRunnableThreadsNow().value_or(0);
            if (seen < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GE(seen, 3);
        stop = true;
        for (std::thread& t : spinners) t.join();
    }
    // Four threads asleep on a condition are not: once they sleep, only the looking one remains
    // of the five (a thread still on its way to sleep is waited for, a bounded number of looks).
    std::mutex m;
    std::condition_variable wake;
    bool release = false;
    std::vector<std::thread> sleepers;
    for (int k = 0; k < 4; ++k)
        sleepers.emplace_back([&] {
            std::unique_lock<std::mutex> lock(m);
            wake.wait(lock, [&] { return release; });
        });
    int own = 5;
    for (int look = 0; look < 2000 && own > 1; ++look) {
        own = ownRunnableThreadsNow().value_or(5);
        if (own > 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(own, 1);
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    wake.notify_all();
    for (std::thread& t : sleepers) t.join();
    if (const std::optional<int> others = otherRunnableThreadsNow()) {
        EXPECT_GE(*others, 0);
    }
}

TEST(OtherRunnable, TheMachineLessTheCalculationsOwn)
{
    struct Case {
        int machine, own, calculation, others;
    };
    for (const Case c : {Case{15, 7, 7, 8},    // 7 threads of ours running or spinning beside 8 others
                         Case{9, 1, 7, 8},     // the same with ours asleep but the one that looks
                         Case{12, 4, 7, 8},    // some of ours asleep
                         Case{19, 11, 7, 12},  // 4 more threads of the process (a window painting) count as others
                         Case{1, 1, 1, 0},     // an idle machine at the start
                         Case{3, 3, 1, 2},     // at the start, beside two of the process's own
                         Case{5, 0, 4, 5},     // none of ours seen runnable (read between the looks)
                         Case{2, 6, 8, 0},     // more of ours than the machine's count: never below 0
                         Case{4, 2, 0, 3}})    // a calculation counts at least the looking thread
        EXPECT_EQ(otherRunnable(c.machine, c.own, c.calculation), c.others)
            << c.machine << " " << c.own << " " << c.calculation;
}

struct FollowerCase {
    const char* name;
    int start;                               ///< the threads before the first look
    std::vector<std::pair<int, int>> looks;  ///< busy threads of other programs (-1: unknown), then the count
};

void PrintTo(const FollowerCase& c, std::ostream* os) { *os << c.name; }

class LoadFollowerLooks : public ::testing::TestWithParam<FollowerCase> {};

TEST_P(LoadFollowerLooks, FewerAfterTwoLooksMoreAfterThree)
{
    const FollowerCase& c = GetParam();
    LoadFollower f(16);
    int threads = c.start;
    for (size_t k = 0; k < c.looks.size(); ++k) {
        const auto [busy, expected] = c.looks[k];
        threads = f.next(threads, busy < 0 ? std::nullopt : std::optional<int>(busy));
        EXPECT_EQ(threads, expected) << "look " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, LoadFollowerLooks,
    ::testing::Values(
        // 8 threads of ours and 8 of other programs: no change.
        FollowerCase{"Steady", 8, {{8, 8}, {8, 8}, {8, 8}}},
        // The others end: three looks in a row must find the cores free (a look without change in
        // between starts the count again); then the smallest of their proposals is taken.
        FollowerCase{"MoreAfterThreeLooks", 8, {{0, 8}, {8, 8}, {0, 8}, {2, 8}, {1, 14}}},
        // A build starts beside us: fewer at the second look, the larger of the two proposals.
        FollowerCase{"FewerAfterTwoLooks", 14, {{10, 14}, {12, 6}, {54, 6}, {54, 1}}},
        // A process that runs for a moment: one look sees it, the next does not.
        FollowerCase{"OneLookIsAMoment", 7, {{9, 7}, {8, 7}, {9, 7}, {8, 7}, {9, 7}, {7, 7}}},
        // A look that proposes more breaks a run of looks that propose fewer, and the other way.
        FollowerCase{"RunsAreBroken", 6, {{12, 6}, {5, 6}, {12, 6}, {12, 4}, {0, 4}, {0, 4}, {13, 4}, {0, 4}}},
        // Nothing known: no change, and the runs go on.
        FollowerCase{"UnknownLooks", 8, {{-1, 8}, {12, 8}, {-1, 8}, {12, 4}, {-1, 4}}}),
    [](const ::testing::TestParamInfo<FollowerCase>& info) { return std::string(info.param.name); });

TEST(LoadFollower, LooksInTheIterationAtIntervals)
{
    using Clock = std::chrono::steady_clock;
    LoadFollower f(4);
    const Clock::time_point before = Clock::now();
    EXPECT_TRUE(f.due(before));  // no look yet
    f.next(2, 1);
    const Clock::time_point after = Clock::now();
    EXPECT_FALSE(f.due(before + LoadFollower::kLookInterval / 4));
    EXPECT_TRUE(f.due(after + LoadFollower::kLookInterval));
}

/// Sets OMP_NUM_THREADS for one test and restores it afterwards.
class ScopedThreadsVariable {
public:
    explicit ScopedThreadsVariable(const char* value)
    {
        if (const char* old = std::getenv("OMP_NUM_THREADS")) m_old = old, m_had = true;
        if (value)
            setenv("OMP_NUM_THREADS", value, 1);
        else
            unsetenv("OMP_NUM_THREADS");
    }
    ~ScopedThreadsVariable()
    {
        if (m_had)
            setenv("OMP_NUM_THREADS", m_old.c_str(), 1);
        else
            unsetenv("OMP_NUM_THREADS");
    }

private:
    std::string m_old;
    bool m_had = false;
};

TEST(CalculationParallelism, EnvironmentThenParameterThenTheMachine)
{
    const int processors = availableProcessors();
    ASSERT_GE(processors, 1);
    {
        ScopedThreadsVariable env(nullptr);
        EXPECT_EQ(calculationParallelism(1).threads, 1);
        EXPECT_EQ(calculationParallelism(2).threads, std::min(2, processors));
        EXPECT_EQ(calculationParallelism(10000).threads, processors);  // never more than the processors
        const ParallelSettings automatic = calculationParallelism(0);
        EXPECT_GE(automatic.threads, 1);
        EXPECT_LE(automatic.threads, processors);
        EXPECT_TRUE(automatic.followsLoad);
        EXPECT_FALSE(calculationParallelism(2).followsLoad);
    }
    {
        ScopedThreadsVariable env("1");
        EXPECT_EQ(calculationParallelism(3).threads, 1);  // the variable overrides the parameter file
    }
    {
        ScopedThreadsVariable env("none");
        EXPECT_EQ(calculationParallelism(1).threads, 1);  // a variable without a count is passed over
    }
    EXPECT_EQ(calculationParallelism(1).threshold, kDefaultParallelThreshold);
}

}  // namespace
}  // namespace velda
