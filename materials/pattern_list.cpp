/*
 * Reads fill patterns from the PATTERNS section into a list numbered from 1. PatternList::parse
 * settles the length from the declared count, the entries present and the fixed limits, and
 * patternFromEntry then fills one place per entry, reading its fields with hexField. loadPatterns
 * replaces the caller's list only after the file has been read, so a failed read leaves the old
 * patterns in place.
 */
#include "materials/pattern_list.h"

#include <algorithm>
#include <filesystem>

#include "core/model/line_reader.h"
#include "core/model/number_format.h"
#include "materials/sectioned_text.h"

namespace velda {

namespace {

/// A field read as scanf "%x" reads it: blanks, an optional "0x", hexadecimal digits; 0 when
/// none follow. Values beyond 32 bits keep their low 32 bits.
uint32_t hexField(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    uint32_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = v << 4 | uint32_t(d);
    }
    return v;
}

FillPattern patternFromEntry(const TextEntry& e)
{
    // Fields missing at the end of an entry stay 0; those after the tenth are ignored.
    uint32_t fields[10] = {};
    std::string_view rest = e.value;
    for (int i = 0; i < 10 && !rest.empty(); ++i) {
        const size_t comma = rest.find(',');
        fields[i] = hexField(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    FillPattern p;
    p.name = e.key;
    p.colour1 = fields[0] & 0xFFFFFFu;
    p.colour2 = fields[1] & 0xFFFFFFu;
    // Fields 2 to 9 are the eight rows, each cut to its low 16 bits.
    for (size_t r = 0; r < 8; ++r) p.rows[r] = uint16_t(fields[r + 2]);
    return p;
}

}  // namespace

PatternList PatternList::parse(std::string_view bytes)
{
    PatternList list;
    const SectionedText text = SectionedText::parse(bytes);
    const TextSection* section = text.find("PATTERNS");
    if (!section) return list;

    auto first = section->entries.begin();
    // N is the count only as the first entry; further down it would be read as a pattern named N.
    if (first != section->entries.end() && first->key == "N") {
        std::string_view v = first->value;
        const auto n = scanInt(v);
        list.m_declared = n && *n >= 0 ? *n : -1;
        ++first;
    }
    // Counted after N has been stepped over, so N is not taken for a pattern.
    const int defined = int(std::min<ptrdiff_t>(section->entries.end() - first, kMaxCount));
    list.m_defined = defined;
    // The larger of declared and present counts, within the limits: N=17 without entries gives 17
    // blank patterns, N=10 with ten entries gives 16.
    const int n = std::clamp(std::max({list.m_declared, defined, int(kMinCount)}), int(kMinCount), int(kMaxCount));
    // Place 0 is a filler, so that a pattern's number is its index.
    list.m_patterns.assign(size_t(n) + 1, FillPattern{});
    for (int k = 1; k <= defined; ++k) list.m_patterns[size_t(k)] = patternFromEntry(*(first + (k - 1)));
    return list;
}

FileResult loadPatterns(const std::string& path, PatternList& patterns)
{
    std::string bytes;
    if (FileResult r = readFileBytes(path, bytes); !r.ok()) return r;
    patterns = PatternList::parse(bytes);
    return FileResult::done(path);
}

std::string patternFilePath(const std::string& programFolder)
{
    return (std::filesystem::path(programFolder) / "Patterns.pat").string();
}

}  // namespace velda
