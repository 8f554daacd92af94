#pragma once
// The one rule of every numeric table cell: the whole text is the number (blanks around it
// allowed), and a text that is no valid value for its column is refused with the message that
// says why, so that nothing is stored and the user can correct what was typed. No Qt.
#include <optional>
#include <string>
#include <string_view>

#include "core/model/messages.h"

namespace velda {

/// What a column takes.
struct CellNumberRule {
    enum class Kind { Any, Positive, NonNegative, Whole };
    Kind kind = Kind::Any;
    std::string what;          ///< the quantity, as the message names it ("λ", "De breedte")
    long low = 0, high = 0;    ///< Whole: the range
    bool emptyIsZero = false;  ///< an empty text reads as 0 (else it is no number)
};

/// The value of a cell's text, or why it is refused.
struct CellNumber {
    std::optional<double> value;
    Message refusal;  ///< when there is no value: its number and text
};

/// Reads `text` (UTF-8) by `rule`. A number must also be finite as a 32-bit float, which is what
/// the model file keeps.
CellNumber readCellNumber(std::string_view text, const CellNumberRule& rule);

}  // namespace velda
