#pragma once
// The exceptions that end a long task early (a calculation, a picture, a report) and unwind it to
// the place that started it, which catches them and tells the user.
#include <stdexcept>
#include <string>

namespace velda {

/// The base of what unwinds a task: the user's interruption and the failures that end a
/// calculation with an outcome and its message.
class Unwind : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The user interrupted the task (Escape, Ctrl+C). Not a failure: nothing is reported as wrong.
class Interrupted : public Unwind {
public:
    Interrupted() : Unwind("interrupted") {}
};

}  // namespace velda
