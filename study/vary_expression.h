#pragma once
// A vary expression of a parameter study: what to change and the values it takes.
//   colour N lamb|temp|hglo=VALUES    a colour's λ, θ or h
//   width x|y|z N=VALUES              the width of dimension interval N (from 1), model units
// VALUES is a comma-separated list of numbers and ranges FROM:TO:STEP (TO included when a step
// lands on it).
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/messages.h"
#include "study/model_variation.h"

namespace velda {

class ModelStore;

struct Variation {
    enum class Kind { Colour, Width };
    Kind kind = Kind::Colour;
    int colour = 0;                           ///< Kind::Colour
    ColourValue value = ColourValue::Lambda;  ///< Kind::Colour
    int axis = 0;                             ///< Kind::Width: 0 X, 1 Y, 2 Z
    int interval = 1;                         ///< Kind::Width, from 1
    std::vector<double> values;
    std::string text;  ///< the expression as given

    /// The column name of the parameter in a study's table: "colour 12 lamb", "width x 3".
    std::string label() const;
    /// Sets value `v` in the store (`setColourValue`, `setDimensionIntervalWidth`).
    std::optional<Message> apply(ModelStore& store, double v) const;
};

/// A vary expression that does not parse: the position (from 1) of the first character that is
/// wrong and what was expected there; `message()` is the numbered Dutch message.
class VaryExpressionError : public std::runtime_error {
public:
    VaryExpressionError(const std::string& text, int position, const std::string& expected);
    int position() const { return m_position; }
    Message message() const { return m_message; }

private:
    int m_position;
    Message m_message;
};

/// The most values one range may give.
inline constexpr int kMaxRangeValues = 1000000;

/// Parses a vary expression; throws VaryExpressionError.
Variation parseVariation(const std::string& text);

}  // namespace velda
