#pragma once
// When the iteration's stop test evaluates its heat balance, which costs about a matrix product.
#include <cstdint>

namespace velda {

/// When the stop test's heat balance is evaluated: every tenth iteration at first, every
/// iteration once the cycle comes within ten times the criteria. The largest change is known
/// after every iteration, the divergences only from a balance: when the largest change first
/// comes within ten times its criterion, the balance is evaluated once more, so that a cycle that
/// converges in fewer than ten iterations (the multigrid's usually do) can stop when it meets the
/// criteria instead of at the tenth. That extra evaluation leaves the countdown alone: a cycle
/// whose divergences are not yet close then still has its balance at the tenth iteration.
struct BalanceSchedule {
    int32_t interval = 10, countdown = 10;
    bool changeWasClose = false;

    /// Counts one iteration with its largest change; true when the balance is due after it.
    bool due(double maxDeltaT, double mxdt)
    {
        const bool close = !changeWasClose && maxDeltaT < 10 * mxdt;
        changeWasClose = changeWasClose || close;
        if (--countdown == 0) {
            countdown = interval;
            return true;
        }
        return close;
    }
    void everyIteration() { interval = countdown = 1; }
};

}  // namespace velda
