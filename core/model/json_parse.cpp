#include "core/model/json_parse.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace velda {

using Json = nlohmann::ordered_json;

namespace {

/// Builds the document from the parser's events, as the library's own builder does, but keeps
/// the JSON path of the value being read and stops at the depth limit or a number overflow.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
public:
    BoundedBuilder(Json& root, std::string_view text) : m_root(root), m_text(text) {}

    bool null() override { return add(nullptr); }
    bool boolean(bool v) override { return add(v); }
    bool number_integer(number_integer_t v) override { return add(v); }
    bool number_unsigned(number_unsigned_t v) override { return add(v); }
    bool number_float(number_float_t v, const string_t&) override { return add(v); }
    bool string(string_t& v) override { return add(std::move(v)); }
    bool binary(binary_t&) override { return false; }  // JSON text has no binary values
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t& k) override
    {
        m_keys.back() = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override
    {
        if (e.id == 406) {  // out_of_range: a number beyond double range
            m_errorPath = path();
            m_error = m_errorPath + ": getal buiten bereik";
            return false;
        }
        // `position` counts the characters read; the last one read is where the text went wrong.
        const size_t at = std::min(position > 0 ? position - 1 : 0, m_text.size());
        size_t line = 1, lineStart = 0;
        for (size_t i = 0; i < at; ++i)
            if (m_text[i] == '\n') ++line, lineStart = i + 1;
        m_errorLine = long(line);
        m_error = "ongeldige JSON op lijn " + std::to_string(line) + ", kolom " + std::to_string(at - lineStart + 1) +
                  ": " + dutchJsonSyntaxError(e.what());
        return false;
    }

    /// The refusal, with the JSON path or the line it names.
    std::optional<ModelJsonError> error() const
    {
        if (!m_error) return std::nullopt;
        return ModelJsonError(*m_error, m_errorPath, m_errorLine);
    }

private:
    template <typename V>
    bool add(V&& v)
    {
        if (!room()) return false;
        place(Json(std::forward<V>(v)));
        return true;
    }
    /// Whether one more value may be added where the next goes: the refusal otherwise.
    bool room()
    {
        if (m_values >= kMaxJsonValues) {
            m_errorPath = path();
            m_error = m_errorPath + ": te veel waarden (meer dan " + std::to_string(kMaxJsonValues) + ")";
            return false;
        }
        if (!m_stack.empty() && m_stack.back()->is_array() && m_stack.back()->size() >= kMaxJsonArrayLength) {
            m_errorPath = path();
            m_error = m_errorPath + ": te veel elementen (meer dan " + std::to_string(kMaxJsonArrayLength) + ")";
            return false;
        }
        return true;
    }
    Json* place(Json&& v)
    {
        ++m_values;
        if (m_stack.empty()) {
            m_root = std::move(v);
            return &m_root;
        }
        Json& top = *m_stack.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        Json& slot = top[m_keys.back()];
        slot = std::move(v);
        return &slot;
    }
    bool open(Json&& container)
    {
        if (!room()) return false;
        if (m_stack.size() >= size_t(kMaxJsonDepth)) {
            m_errorPath = path();
            m_error = m_errorPath + ": te diep genest (meer dan " + std::to_string(kMaxJsonDepth) + " niveaus)";
            return false;
        }
        m_stack.push_back(place(std::move(container)));
        m_keys.emplace_back();
        return true;
    }
    bool close()
    {
        m_stack.pop_back();
        m_keys.pop_back();
        return true;
    }
    /// The JSON pointer of the value that the next event adds.
    std::string path() const
    {
        std::string p;
        for (size_t i = 0; i < m_stack.size(); ++i) {
            const Json& c = *m_stack[i];
            // An open array holds its open child last; the innermost one gets its next element.
            const size_t next = c.size() - (i + 1 < m_stack.size() ? 1 : 0);
            p += "/" + (c.is_array() ? std::to_string(next) : m_keys[i]);
        }
        return p.empty() ? "/" : p;
    }

    Json& m_root;
    std::string_view m_text;
    std::vector<Json*> m_stack;       // the open containers, outermost first
    std::vector<std::string> m_keys;  // per open object, the key of its value being read
    std::optional<std::string> m_error;
    std::string m_errorPath;
    long m_errorLine = 0;
    size_t m_values = 0;
};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

/// What the parser says it met or expected ("string literal", "']'"), as a Dutch noun phrase.
std::string tokenPhrase(std::string_view token, bool expected)
{
    if (token == "end of input") return expected ? "het einde van de tekst" : "einde van de tekst";
    if (token == "string literal") return expected ? "een tekst tussen aanhalingstekens" : "tekst";
    if (token == "number literal") return expected ? "een getal" : "getal";
    if (token == "'[', '{', or a literal") return "een waarde";
    if (token == "true literal" || token == "false literal" || token == "null literal")
        return (expected ? "" : "waarde ") + std::string(token.substr(0, token.find(' ')));
    if (token.size() == 3 && token[0] == '\'') return (expected ? "" : "teken ") + std::string(token);
    return expected ? "een geldig teken" : "teken";
}

/// The lexer's description of a bad token, in Dutch.
std::string lexerPhrase(std::string_view m)
{
    if (startsWith(m, "invalid literal")) return "ongeldige waarde";
    if (startsWith(m, "invalid number")) return "ongeldig getal";
    if (startsWith(m, "invalid string: control character ") && m.size() >= 40) {
        const std::string code(m.substr(34, 6));  // U+001B
        return "stuurteken " + code + " in een tekst; schrijf het als \\u" + code.substr(2);
    }
    if (startsWith(m, "invalid string: ill-formed UTF-8 byte")) return "ongeldige UTF-8 in een tekst";
    if (startsWith(m, "invalid string: missing closing quote")) return "tekst zonder sluitend aanhalingsteken";
    if (startsWith(m, "invalid string: '\\u' must be followed by 4 hex digits"))
        return "na \\u in een tekst horen vier hexadecimale cijfers";
    if (startsWith(m, "invalid string: surrogate")) return "ongeldig surrogaatpaar (\\uD800..\\uDFFF) in een tekst";
    if (startsWith(m, "invalid string: forbidden character after backslash"))
        return "ongeldig teken na \\ in een tekst";
    if (startsWith(m, "invalid BOM")) return "ongeldige byte-volgordemarkering (BOM)";
    if (startsWith(m, "invalid comment")) return "ongeldig commentaar";
    return "ongeldige invoer";
}

}  // namespace

std::string dutchJsonSyntaxError(const std::string& what)
{
    // "... parse error at line L, column C: syntax error while parsing CONTEXT - DETAIL", where
    // DETAIL is "unexpected TOKEN" or "LEXER MESSAGE; last read: 'TEXT'", then "; expected TOKEN".
    const size_t dash = what.find(" - ");
    if (dash == std::string::npos) return "ongeldige invoer";
    std::string_view detail = std::string_view(what).substr(dash + 3);
    std::string_view rest = detail;
    if (const size_t l = detail.find("; last read: '"); l != std::string_view::npos) {
        rest = detail.substr(l + 14);
        detail = detail.substr(0, l);
    }
    std::string expected;
    if (const size_t e = rest.rfind("; expected "); e != std::string_view::npos) {
        expected = "; verwacht " + tokenPhrase(rest.substr(e + 11), true);
        if (rest.data() == detail.data()) detail = detail.substr(0, e);
    }
    if (startsWith(detail, "unexpected ")) {
        const std::string token = tokenPhrase(detail.substr(11), false);
        const bool deWord = startsWith(token, "tekst") || startsWith(token, "waarde");
        return (deWord ? "onverwachte " : "onverwacht ") + token + expected;
    }
    return lexerPhrase(detail) + expected;
}

Json parseJsonText(std::string_view text)
{
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) throw ModelJsonError("de tekst is leeg");
    Json root;
    BoundedBuilder builder(root, text);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
    if (auto error = builder.error()) throw *error;
    if (!ok) throw ModelJsonError("ongeldige JSON");
    return root;
}

}  // namespace velda
