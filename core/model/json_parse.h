#pragma once
// Parsing JSON text from outside into a document: nesting depth and numbers are bounded, and
// every refusal is a Dutch message with the JSON path or the line and column.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velda {

/// A JSON model that is refused; `what()` names the JSON path (or line and column) and the fault,
/// `jsonPath()` the path alone (empty for a syntax error), `line()` the line of a syntax error.
class ModelJsonError : public std::runtime_error {
public:
    explicit ModelJsonError(const std::string& what, std::string jsonPath = {}, long line = 0)
        : std::runtime_error(what), m_jsonPath(std::move(jsonPath)), m_line(line)
    {
    }
    const std::string& jsonPath() const { return m_jsonPath; }
    long line() const { return m_line; }

private:
    std::string m_jsonPath;
    long m_line;
};

/// Deepest nesting of arrays and objects that a JSON model may have (a model needs 4).
inline constexpr int kMaxJsonDepth = 32;
/// Most elements of one array: a model has at most 65 535 planes per axis and 65 535 blocks.
inline constexpr size_t kMaxJsonArrayLength = 65536;
/// Most values in all (a model at the largest capacities holds about a million), so that the
/// document never takes more than a few times the text's size, whatever the text.
inline constexpr size_t kMaxJsonValues = size_t(1) << 21;

/// Parses `text` as one JSON value. Throws ModelJsonError: "PATH: te diep genest ..." beyond
/// kMaxJsonDepth levels, "PATH: te veel elementen ..." for an array beyond kMaxJsonArrayLength,
/// "PATH: te veel waarden ..." beyond kMaxJsonValues, "PATH: getal buiten bereik" for a number
/// beyond double range, "de tekst is leeg" for text of white space alone, and
/// "ongeldige JSON op lijn L, kolom C: ..." for a syntax error. Nesting is refused before it is
/// built, so no input can exhaust the stack.
nlohmann::ordered_json parseJsonText(std::string_view text);

/// The Dutch text of the JSON library's syntax error message `what` (without line and column).
std::string dutchJsonSyntaxError(const std::string& what);

}  // namespace velda
