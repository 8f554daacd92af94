#pragma once
// The sectioned text form of the material database and pattern files: bracketed section names
// and key=value entries, compared exactly, with case.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velda {

struct TextEntry {
    std::string key;    ///< text before the first "=", trailing blanks removed
    std::string value;  ///< text after it, leading and trailing blanks removed
};

struct TextSection {
    std::string name;
    std::vector<TextEntry> entries;  ///< in file order

    /// The value of the first entry with this key, or nothing.
    std::optional<std::string> value(std::string_view key) const;
};

class SectionedText {
public:
    /// Longest line taken, in characters; the rest of a longer line is dropped.
    static constexpr size_t kMaxLine = 1023;

    /// Splits file bytes into sections. Lines end with LF or CR LF; lines starting with ";" are
    /// comments; "[name]" (at least one character between the brackets) starts a section; a line
    /// with at least one character before and after its first "=" is an entry of the section
    /// started last. Entries before the first section and all other lines are ignored.
    static SectionedText parse(std::string_view bytes);
    /// Reads and parses a file; nothing when it cannot be opened.
    static std::optional<SectionedText> readFile(const std::string& path);

    /// The sections in file order; a name may occur more than once.
    const std::vector<TextSection>& sections() const { return m_sections; }
    /// The first section of this name, or null.
    const TextSection* find(std::string_view name) const;

private:
    std::vector<TextSection> m_sections;
};

}  // namespace velda
