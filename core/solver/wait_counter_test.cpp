#include "core/solver/wait_counter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace velda {
namespace {

TEST(WaitCounter, WaitersSeeEveryAdvanceWhetherTheySpinOrSleep)
{
    // A producer that pauses longer than the spin time at some steps, so that the waiters go
    // to sleep there and must be woken; each step's payload must be visible to them.
    constexpr int kSteps = 40;
    WaitCounter counter;
    std::vector<int> payload(kSteps + 1, 0);
    std::vector<int> seen[3];
    std::vector<std::thread> waiters;
    for (auto& mine : seen)
        waiters.emplace_back([&counter, &payload, &mine] {
            for (int step = 1; step <= kSteps; ++step) {
                counter.waitFor(step);
                mine.push_back(payload[size_t(step)]);
            }
        });
    for (int step = 1; step <= kSteps; ++step) {
        if (step % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(3 * WaitCounter::kSpinMicroseconds));
        payload[size_t(step)] = step * 10;
        counter.advanceTo(step);
    }
    for (auto& w : waiters) w.join();
    for (const auto& mine : seen) {
        ASSERT_EQ(mine.size(), size_t(kSteps));
        for (int step = 1; step <= kSteps; ++step) EXPECT_EQ(mine[size_t(step - 1)], step * 10);
    }
    EXPECT_EQ(counter.value(), kSteps);
    counter.waitFor(kSteps);  // reached already: returns at once
}

}  // namespace
}  // namespace velda
