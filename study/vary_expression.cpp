/*
 * Turns a vary expression into a `Variation` and carries its values into a model. `parseVariation`
 * moves a `Scanner` once from left to right, through keyword, number and property or axis to the
 * `=`, and leaves the list behind it to `readValues`. The first mismatch throws with its position.
 * Parsing needs no model, so whether a colour is in use or an interval exists only shows when
 * `apply` calls the setter.
 */
#include "study/vary_expression.h"

#include <cctype>
#include <cmath>
#include <string_view>

#include "core/model/number_format.h"

namespace velda {

namespace {

/// A cursor over the expression that throws with the position of what it did not find.
class Scanner {
public:
    explicit Scanner(const std::string& text) : m_text(text) {}

    void skipSpaces()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    }
    bool atEnd()
    {
        skipSpaces();
        return m_pos >= m_text.size();
    }
    [[noreturn]] void fail(const std::string& expected) const
    {
        // The cursor counts from 0 and the reported position from 1. At the end of the text this
        // gives one past the last character.
        throw VaryExpressionError(m_text, int(m_pos) + 1, expected);
    }
    std::string word()
    {
        skipSpaces();
        const size_t start = m_pos;
        while (m_pos < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    /// A keyword of `choices`; fails naming them.
    int keyword(std::initializer_list<const char*> choices, const std::string& expected)
    {
        skipSpaces();
        const size_t start = m_pos;
        const std::string w = word();
        int n = 0;
        for (const char* c : choices) {
            if (w == c) return n;
            ++n;
        }
        // Goes back to the start of the word, so that the error points at its first letter and not
        // behind it.
        m_pos = start;
        fail(expected);
    }
    int integer(const std::string& expected)
    {
        skipSpaces();
        const size_t start = m_pos;
        long v = 0;
        // The bound on v stops reading after at most six significant digits, so a long run of
        // digits cannot overflow; digits left over fail at the next expected character.
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])) && v < 100000)
            v = v * 10 + (m_text[m_pos++] - '0');
        if (m_pos == start) fail(expected);
        return int(v);
    }
    double number()
    {
        skipSpaces();
        std::string_view rest(m_text);
        rest.remove_prefix(m_pos);
        const size_t before = rest.size();
        const std::optional<double> v = scanReal(rest);
        // The cursor has not moved yet, so a failure points at the start of the number.
        if (!v || rest.size() == before || !std::isfinite(*v)) fail("een getal verwacht");
        // `scanReal` shortens the view by what it read; the difference in length is the distance
        // to advance.
        m_pos += before - rest.size();
        return *v;
    }
    void expect(char c, const std::string& expected)
    {
        skipSpaces();
        if (m_pos >= m_text.size() || m_text[m_pos] != c) fail(expected);
        ++m_pos;
    }
    bool accept(char c)
    {
        skipSpaces();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    size_t position() const { return m_pos; }
    void rewind(size_t pos) { m_pos = pos; }

private:
    // A reference, so the text must outlive the scanner.
    const std::string& m_text;
    size_t m_pos = 0;
};

void readValues(Scanner& s, std::vector<double>& values)
{
    do {
        const size_t start = s.position();
        const double from = s.number();
        if (!s.accept(':')) {
            values.push_back(from);
            // In a do-while loop `continue` goes to the condition, so the comma is still looked
            // for after a single value.
            continue;
        }
        const double to = s.number();
        s.expect(':', "':' en een stapgrootte verwacht");
        const size_t stepAt = s.position();
        const double step = s.number();
        // A negative quotient means that the step leads away from the end. Equal ends give 0 and
        // pass, yielding one value.
        if (step == 0 || (to - from) / step < 0) {
            s.rewind(stepAt);
            s.fail("de stap moet van het begin naar het einde lopen en mag niet 0 zijn");
        }
        // Each value from the start and its index, so that no rounding error adds up; the end
        // counts when a step lands on it within a millionth of a step.
        const double count = std::floor((to - from) / step + 1e-6);
        // `count` is the number of steps, one less than the number of values, hence >=. It is
        // tested as a double, before the casts to int below.
        if (count >= kMaxRangeValues) {
            s.rewind(start);
            s.fail("het bereik geeft meer dan " + std::to_string(kMaxRangeValues) + " waarden");
        }
        // For 0:0.3:0.1 the quotient is just under 3 in doubles and the margin lifts it to 3
        // steps. The last value would be 0.30000000000000004, so `to` itself is stored. For
        // 10:25:10 the last step gives 20, too far from 25 to be replaced.
        for (int k = 0; k <= int(count); ++k)
            values.push_back(
                k == int(count) && std::fabs(from + k * step - to) < 1e-6 * std::fabs(step) ? to : from + k * step);
    } while (s.accept(','));
}

}  // namespace

// The base class is built before the members, so `what()` already holds the formatted text when
// `m_message` copies it.
VaryExpressionError::VaryExpressionError(const std::string& text, int position, const std::string& expected)
    : std::runtime_error(formatMessage(MsgVarySyntax, {text, position, expected})),
      m_position(position), m_message{MsgVarySyntax, what()}
{
}

// Uses the English words even when the expression was written with `kleur` or `breedte`.
std::string Variation::label() const
{
    if (kind == Kind::Colour) return "colour " + std::to_string(colour) + " " + colourValueName(value);
    return std::string("width ") + "xyz"[axis] + " " + std::to_string(interval);
}

std::optional<Message> Variation::apply(ModelStore& store, double v) const
{
    if (kind == Kind::Colour) return setColourValue(store, colour, value, v);
    return setDimensionIntervalWidth(store, axis, interval, v);
}

Variation parseVariation(const std::string& text)
{
    Scanner s(text);
    Variation v;
    v.text = text;
    const int kind = s.keyword({"colour", "kleur", "width", "breedte"}, "'colour' of 'width' verwacht");
    // Choices 0 and 1 are the two words for a colour, 2 and 3 those for a width.
    if (kind < 2) {
        v.kind = Variation::Kind::Colour;
        const size_t at = s.position();
        v.colour = s.integer("een kleurnummer verwacht");
        if (v.colour > 255) {
            s.rewind(at);
            // `at` was taken before the blanks, so they are skipped again to point at the digits:
            // in "colour 300 lamb=1" the error is at 8, not 7.
            s.skipSpaces();
            s.fail("een kleurnummer van 0 tot 255 verwacht");
        }
        // The index is cast to the enum, so these words must stay in the order of `ColourValue`.
        v.value = ColourValue(s.keyword({"lamb", "temp", "hglo"}, "'lamb', 'temp' of 'hglo' verwacht"));
    } else {
        v.kind = Variation::Kind::Width;
        v.axis = s.keyword({"x", "y", "z"}, "een as verwacht: x, y of z");
        const size_t at = s.position();
        v.interval = s.integer("het nummer van een maatinterval verwacht");
        if (v.interval < 1) {
            s.rewind(at);
            s.skipSpaces();
            s.fail("maatintervallen zijn genummerd vanaf 1");
        }
    }
    s.expect('=', "'=' verwacht");
    readValues(s, v.values);
    if (!s.atEnd()) s.fail("',' of het einde verwacht");
    return v;
}

}  // namespace velda
