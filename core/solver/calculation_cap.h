#pragma once
// A whole calculation in a test, capped in iterations and in time: a fault that stops the
// convergence (a broken assembly, a preconditioner that is no longer positive) then fails its
// test in seconds, with the cap named, instead of iterating to the model's limit and running
// into the test's time-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "core/model/interruption_poll.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solve_progress.h"

namespace velda::test {

/// Iterations (all cycles together) that a test's calculation may take by default: the largest
/// test model needs a few hundred with the incomplete Cholesky factor.
inline constexpr int32_t kIterationCap = 2000;

/// Seconds that a test's calculation may take; the sanitizer builds run many times slower.
inline double calculationSecondsCap()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return 600;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return 600;
#else
    return 30;
#endif
#else
    return 30;
#endif
}

/// Passed as the progress report and the poll of a calculation: requests an interruption, and
/// fails the running test, once the calculation has taken more iterations or seconds than its
/// cap. Forwards to a test's own progress report and poll.
class CalculationCap final : public ProgressReport, public InterruptionPoll {
public:
    explicit CalculationCap(int32_t iterations = kIterationCap, ProgressReport* progress = nullptr,
                            InterruptionPoll* poll = nullptr)
        : m_iterations(iterations), m_seconds(calculationSecondsCap()), m_progress(progress), m_poll(poll)
    {
    }

    void started(const ProgressValues& v) override
    {
        if (m_progress) m_progress->started(v);
    }
    void cycleStarted(const ProgressValues& v) override
    {
        m_earlier += m_current;
        m_current = 0;
        if (m_progress) m_progress->cycleStarted(v);
    }
    void iterated(const ProgressValues& v) override
    {
        // The report after the last iteration of a cycle repeats its number plus one.
        m_current = std::max(m_current, v.iteration - 1);
        if (m_progress) m_progress->iterated(v);
    }
    void cycleEnded(const ProgressValues& v) override
    {
        if (m_progress) m_progress->cycleEnded(v);
    }
    bool interruptRequested() override
    {
        if (m_tripped) return true;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        if (m_earlier + m_current > m_iterations)
            trip("more than " + std::to_string(m_iterations) + " iterations");
        else if (seconds > m_seconds)
            trip("more than " + std::to_string(int(m_seconds)) + " s");
        return m_tripped || (m_poll && m_poll->interruptRequested());
    }
    bool tripped() const { return m_tripped; }

private:
    void trip(const std::string& what)
    {
        m_tripped = true;
        ADD_FAILURE() << "the calculation took " << what << " (its cap in this test)";
    }

    int32_t m_iterations;
    double m_seconds;
    ProgressReport* m_progress;
    InterruptionPoll* m_poll;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    int32_t m_earlier = 0, m_current = 0;
    bool m_tripped = false;
};

/// runCalculation under a CalculationCap of `iterations`.
inline CalculationResult cappedCalculation(ModelStore& s, const CalculationOptions& options = {},
                                           int32_t iterations = kIterationCap, ProgressReport* progress = nullptr,
                                           InterruptionPoll* poll = nullptr)
{
    CalculationCap cap(iterations, progress, poll);
    return runCalculation(s, &cap, &cap, options);
}

}  // namespace velda::test
