#pragma once
// The user's request to stop a long piece of work (a calculation, a picture), polled at fixed
// points. The GUI answers from the Escape key, the command line from Ctrl+C.
namespace velda {

class InterruptionPoll {
public:
    virtual ~InterruptionPoll() = default;
    /// Called at every poll point; true when the user asked to stop.
    virtual bool interruptRequested() = 0;
};

}  // namespace velda
