/*
 * Replaces the handling of the listed signals in the constructor and puts it back in the
 * destructor. In between, the handler keeps the first signal in one process-wide value, which an
 * inner guard sets aside for the guard around it.
 */
#include "core/model/save_signal_guard.h"

namespace velda {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};

// What a signal handler may touch: one value of an atomic type.
volatile sig_atomic_t g_noted = 0;

extern "C" void noteSignal(int sig)
{
    if (g_noted == 0) g_noted = sig;
}

}  // namespace

SaveSignalGuard::SaveSignalGuard()
{
    m_outerNote = g_noted;
    g_noted = 0;
    for (int i = 0; i < kCount; ++i) {
        const int sig = kSignals[i];
        if (sigaction(sig, nullptr, &m_old[i]) != 0) continue;
        struct sigaction sa {};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        if (sig == SIGXFSZ)
            sa.sa_handler = SIG_IGN;
        else if (m_old[i].sa_handler == SIG_IGN)
            continue;
        else
            sa.sa_handler = noteSignal;
        // Only a replaced signal is marked, so the destructor leaves the others alone.
        m_installed[i] = sigaction(sig, &sa, nullptr) == 0;
    }
}

SaveSignalGuard::~SaveSignalGuard()
{
    const int sig = m_taken ? 0 : int(g_noted);
    for (int i = kCount - 1; i >= 0; --i)
        if (m_installed[i]) sigaction(kSignals[i], &m_old[i], nullptr);
    g_noted = m_outerNote;
    // Comes after the restore, so the signal meets the old handling; under an outer guard that is
    // normally noteSignal, which notes it there.
    if (sig != 0) raise(sig);
}

int SaveSignalGuard::signalNoted() const { return m_taken ? 0 : int(g_noted); }

int SaveSignalGuard::takeSignal()
{
    if (m_taken) return 0;
    m_taken = true;
    return int(g_noted);
}

}  // namespace velda
