#include "core/solver/thread_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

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

TEST(LoadFollower, FewerAtOnceMoreAfterThreeLooks)
{
    LoadFollower f(16);
    // 8 threads of ours running and 8 others: no change.
    EXPECT_EQ(f.next(8, 16), 8);
    // The others end: three looks must find the cores free (a look without change in between
    // starts the count again); then the smallest proposal is taken.
    EXPECT_EQ(f.next(8, 8), 8);
    EXPECT_EQ(f.next(8, 16), 8);
    EXPECT_EQ(f.next(8, 8), 8);
    EXPECT_EQ(f.next(8, 10), 8);
    EXPECT_EQ(f.next(8, 9), 14);
    // A build starts beside us: fewer threads at the first look.
    EXPECT_EQ(f.next(14, 24), 6);
    EXPECT_EQ(f.next(6, 60), 1);
    // Nothing known: no change.
    EXPECT_EQ(f.next(1, std::nullopt), 1);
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
