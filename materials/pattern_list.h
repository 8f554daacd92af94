#pragma once
// The fill patterns of sections and of the colours table, read from Patterns.pat.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/file_result.h"

namespace velda {

/// An 8 × 8 two-colour pattern cell that repeats over the filled area.
struct FillPattern {
    uint32_t colour1 = 0;         ///< set bits, red + 256·green + 65536·blue
    uint32_t colour2 = 0xFFFFFF;  ///< clear bits
    std::string name;
    /// The low 8 bits of each row are its pixels, most significant bit leftmost.
    std::array<uint16_t, 8> rows = {135, 15, 30, 60, 120, 240, 225, 195};

    /// True when pixel (x, y) of the cell (0..7 each, y from the top) has the first colour.
    bool isSet(int x, int y) const { return (rows[size_t(y & 7)] >> (7 - (x & 7))) & 1; }
};

class PatternList {
public:
    /// The fewest patterns a list holds: the default pattern of a colour is 16.
    static constexpr int kMinCount = 16;
    /// The most patterns a list holds; further entries of the file are ignored.
    static constexpr int kMaxCount = 1000;

    /// A list of kMinCount default patterns.
    PatternList() : m_patterns(kMinCount + 1) {}

    /// The number N of patterns; they are numbered 1..N.
    int count() const { return int(m_patterns.size()) - 1; }
    /// Pattern k (0..N); pattern 0, the defaults, for any other k.
    const FillPattern& pattern(int k) const { return m_patterns[k >= 0 && k <= count() ? size_t(k) : 0]; }
    /// Pattern number k brought within 1..N (for colours and materials whose number is out of range).
    int validNumber(int k) const { return k >= 1 && k <= count() ? k : (k < 1 ? 1 : count()); }

    /// Reads the text of a pattern file. Section PATTERNS; when its first entry has the key "N",
    /// its value is the declared count and the entries after it are patterns 1, 2, …; otherwise
    /// every entry of the section is a pattern. An entry's key is its pattern's name, its value
    /// ten comma-separated hexadecimal fields: first colour, second colour and the 8 rows
    /// (missing or unreadable fields are 0). N is the largest of the declared count, the number
    /// of pattern entries and 16, at most 1000; patterns the file does not define keep the
    /// defaults. Without a PATTERNS section the list holds 16 default patterns.
    static PatternList parse(std::string_view bytes);

    /// The count declared by the file's N entry, or −1 when it had none.
    int declaredCount() const { return m_declared; }
    /// Number of pattern entries in the file's PATTERNS section.
    int definedCount() const { return m_defined; }

private:
    std::vector<FillPattern> m_patterns;  ///< patterns 0..N
    int m_declared = -1;
    int m_defined = 0;
};

/// Reads a pattern file into `patterns`; cannot open, with `patterns` unchanged, when it cannot be
/// read, which the caller must act on.
FileResult loadPatterns(const std::string& path, PatternList& patterns);

/// The pattern file of the program folder.
std::string patternFilePath(const std::string& programFolder);

}  // namespace velda
