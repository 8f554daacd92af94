/*
 * Splits text into named sections of key and value entries in a single pass, then answers lookups
 * by linear search. Each entry goes to the section opened last, so the order of lines decides
 * ownership.
 */
#include "materials/sectioned_text.h"

#include "core/model/line_reader.h"

namespace velda {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

std::optional<std::string> TextSection::value(std::string_view key) const
{
    // With duplicate keys the first entry in file order wins.
    for (const TextEntry& e : entries)
        if (e.key == key) return e.value;
    return std::nullopt;
}

SectionedText SectionedText::parse(std::string_view bytes)
{
    SectionedText text;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        // After a last line without a line end this is size + 1, which still ends the loop.
        pos = end + 1;
        // Removed before the cut, so the CR does not count towards kMaxLine.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxLine) line = line.substr(0, kMaxLine);
        if (line.empty() || line[0] == ';') continue;
        // Tested after the cut: a header longer than kMaxLine has normally lost its "]" and opens
        // no section.
        if (line[0] == '[' && line.back() == ']' && line.size() > 2) {
            text.m_sections.push_back(TextSection{std::string(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0 || eq + 1 >= line.size()) continue;
        if (text.m_sections.empty()) continue;
        std::string_view key = line.substr(0, eq);
        while (!key.empty() && isBlank(key.back())) key.remove_suffix(1);
        // Leading blanks stay part of the key, while the value is trimmed at both ends and may
        // become empty.
        text.m_sections.back().entries.push_back(
            TextEntry{std::string(key), std::string(trimmed(line.substr(eq + 1)))});
    }
    return text;
}

std::optional<SectionedText> SectionedText::readFile(const std::string& path)
{
    std::string bytes;
    if (!readFileBytes(path, bytes)) return std::nullopt;
    return parse(bytes);
}

const TextSection* SectionedText::find(std::string_view name) const
{
    for (const TextSection& s : m_sections)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace velda
