/*
 * Slow side of a counter that threads wait on. A waiter first spins for a bounded time, then
 * sleeps in the kernel on the counter's own word, and an advance that finds sleepers wakes all of
 * them.
 */
#include "core/solver/wait_counter.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>

namespace velda {

namespace {

static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t), "the futex word is the counter itself");

int* futexWord(const std::atomic<int32_t>& a) { return reinterpret_cast<int*>(const_cast<std::atomic<int32_t>*>(&a)); }

inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

void WaitCounter::waitSlowly(int32_t target) const
{
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::microseconds(kSpinMicroseconds);
    for (int spins = 1;; ++spins) {
        if (m_value.load(std::memory_order_acquire) >= target) return;
        relax();
        // The clock is read on every 32nd spin only, so the loop stays mostly loads and pauses.
        if (spins % 32 == 0 && Clock::now() > until) break;
    }
    for (;;) {
        // Announced first, read second, as advanceTo writes first and reads second: either this
        // read sees the new value or advanceTo sees the sleeper and wakes it.
        m_sleepers.fetch_add(1, std::memory_order_seq_cst);
        const int32_t seen = m_value.load(std::memory_order_seq_cst);
        // The kernel sleeps only if the word still equals `seen`, so an advance after the read
        // makes the call return at once. The target is checked again afterwards, as a wake may
        // come for a smaller value.
        if (seen < target) syscall(SYS_futex, futexWord(m_value), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
        m_sleepers.fetch_sub(1, std::memory_order_relaxed);
        if (m_value.load(std::memory_order_acquire) >= target) return;
    }
}

void WaitCounter::wakeAll()
{
    syscall(SYS_futex, futexWord(m_value), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace velda
