#pragma once
// Keeps signals from cutting a save in half.
#include <csignal>

namespace velda {

/// While it lives, the signals that would end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT) are
/// only noted, so that the files being saved are completed and no temporary file is left behind,
/// and SIGXFSZ is ignored, so that a file size limit shows as a failed write. A signal that was
/// ignored before stays ignored. At the end the old handling comes back and a noted signal that
/// nobody took is raised again, so that it then has its usual effect. Guards may nest.
///
/// Signal handling belongs to the whole process: the note is one process-wide value, and guards
/// are meant for the thread that saves.
class SaveSignalGuard {
public:
    SaveSignalGuard();
    ~SaveSignalGuard();
    SaveSignalGuard(const SaveSignalGuard&) = delete;
    SaveSignalGuard& operator=(const SaveSignalGuard&) = delete;

    /// The first signal noted so far, 0 when none.
    int signalNoted() const;
    /// Takes the noted signal: it is not raised again at the end. Returns it (0 when none).
    int takeSignal();

private:
    static constexpr int kCount = 5;
    struct sigaction m_old[kCount] {};
    bool m_installed[kCount]{};
    int m_outerNote = 0;
    bool m_taken = false;
};

}  // namespace velda
