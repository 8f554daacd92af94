#pragma once
// The Escape poll of the drawing passes: a press abandons the pass by an exception that the
// picture's caller catches.
#include "core/model/interruption_poll.h"
#include "core/model/unwind.h"

namespace velda {

/// The interruption of a picture is the interruption of any task.
using DrawingInterrupted = Interrupted;

class Interruption {
public:
    Interruption() = default;
    /// `poll` (which may be null) is asked at each poll point; a true answer abandons the pass.
    explicit Interruption(InterruptionPoll* poll) : m_poll(poll) {}
    void poll() const
    {
        if (m_poll && m_poll->interruptRequested()) throw Interrupted();
    }

private:
    InterruptionPoll* m_poll = nullptr;
};

}  // namespace velda
