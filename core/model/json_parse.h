#pragma once
// Parsing JSON text from outside into a document: nesting depth and numbers are bounded, and
// every refusal is a Dutch message with the JSON path or the line and column.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velda {

/// A JSON model that is refused; `what()` names the JSON path (or line and column) and the fault.
class ModelJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Deepest nesting of arrays and objects that a JSON model may have (a model needs 4).
inline constexpr int kMaxJsonDepth = 32;

/// Parses `text` as one JSON value. Throws ModelJsonError: "PATH: te diep genest ..." beyond
/// kMaxJsonDepth levels, "PATH: getal buiten bereik" for a number beyond double range, and
/// "ongeldige JSON op lijn L, kolom C: ..." for a syntax error. Nesting is refused before it is
/// built, so no input can exhaust the stack.
nlohmann::ordered_json parseJsonText(std::string_view text);

/// The Dutch text of the JSON library's syntax error message `what` (without line and column).
std::string dutchJsonSyntaxError(const std::string& what);

}  // namespace velda
