#pragma once
// The interruption of a calculation, polled at fixed points: between chunks of the set-up loops
// and after every vector operation of the iteration. The GUI answers from the Escape key (and
// advances its activity bar on each poll), the command line from Ctrl+C.
#include "core/solver/calculation_outcome.h"

namespace velda {

class InterruptionPoll {
public:
    virtual ~InterruptionPoll() = default;
    /// Called at every poll point; true when the user asked to stop.
    virtual bool interruptRequested() = 0;
};

/// Throws CalculationInterrupted when `poll` (which may be null) asks to stop.
inline void pollInterruption(InterruptionPoll* poll)
{
    if (poll && poll->interruptRequested()) throw CalculationInterrupted();
}

}  // namespace velda
