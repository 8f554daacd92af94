#pragma once
// How a calculation ended, and the two exceptions that end it early.
#include <string>

#include "core/model/unwind.h"

namespace velda {

/// The outcome code of a calculation: 0 after success or an interruption.
enum class Outcome : int {
    Success = 0,
    OutOfMemory = 1,           ///< message 291
    FileOpenFailed = 2,        ///< message 292
    FileLineError = 3,         ///< message 293
    ZoneInSeveralZones = 4,    ///< messages 298 and 301
    ZoneTouchesOtherType = 5,  ///< messages 299 and 301
    BitmapTooLarge = 6,        ///< message 290
    IndefiniteSystem = 7,      ///< a negative conductivity or surface coefficient: the calculation is refused
    FieldNotFinite = 8,        ///< the temperatures stopped being finite
    ProgramFault = 9,          ///< an exception no rule knows ended it (message 2350)
};

/// A failure that ends the calculation with an outcome code and the message to show for it
/// (its number and its text).
class CalculationFailure : public Unwind {
public:
    CalculationFailure(Outcome outcome, int messageId, const std::string& message)
        : Unwind(message), m_outcome(outcome), m_messageId(messageId)
    {
    }
    Outcome outcome() const { return m_outcome; }
    int messageId() const { return m_messageId; }

private:
    Outcome m_outcome;
    int m_messageId;
};

/// The user interrupted the calculation (Escape, Ctrl+C). Not a failure: the outcome stays 0.
using CalculationInterrupted = Interrupted;

}  // namespace velda
