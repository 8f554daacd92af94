#pragma once
// The interruption of a calculation, polled at fixed points: between chunks of the set-up loops
// and after every vector operation of the iteration. The GUI answers from the Escape key (and
// advances its activity bar on each poll), the command line from Ctrl+C.
#include "core/model/interruption_poll.h"
#include "core/solver/calculation_outcome.h"

namespace velda {

/// Throws Interrupted when `poll` (which may be null) asks to stop.
inline void pollInterruption(InterruptionPoll* poll)
{
    if (poll && poll->interruptRequested()) throw Interrupted();
}

}  // namespace velda
