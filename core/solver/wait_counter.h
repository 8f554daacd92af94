#pragma once
// A counter that threads wait on until it reaches a value: the progress of one band of a
// wavefront sweep. A waiter spins for up to a millisecond (a task takes microseconds, and a
// thread that sleeps on a loaded machine waits long for its core again: sleeping after 50 µs
// made a loaded calculation five times slower) and then sleeps in the kernel, so that the
// threads that wait for one the system has descheduled leave it their cores instead of
// competing with it.
#include <atomic>
#include <cstdint>

namespace velda {

class alignas(64) WaitCounter {
public:
    /// Returns once the counter is at least `target`; what was written before the advance that
    /// reached it is visible.
    void waitFor(int32_t target) const
    {
        if (m_value.load(std::memory_order_acquire) < target) waitSlowly(target);
    }

    /// Sets the counter (values only grow) and wakes the threads that sleep on it.
    void advanceTo(int32_t value)
    {
        m_value.store(value, std::memory_order_seq_cst);
        if (m_sleepers.load(std::memory_order_seq_cst) > 0) wakeAll();
    }

    int32_t value() const { return m_value.load(std::memory_order_acquire); }

    /// How long a waiter spins before it sleeps, in microseconds.
    static constexpr int kSpinMicroseconds = 1000;

private:
    void waitSlowly(int32_t target) const;
    void wakeAll();

    std::atomic<int32_t> m_value{0};
    mutable std::atomic<int32_t> m_sleepers{0};
};

}  // namespace velda
