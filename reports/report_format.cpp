/*
 * Builds the number and text fields of the report lines. Numbers become text first and are then
 * padded on the left; a width is a minimum, and only cutAndPad shortens anything. Widths count
 * bytes, which equal characters in Windows-1252 text.
 */
#include "reports/report_format.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace velda {

std::string fixedText(double v, int decimals)
{
    if (decimals < 0) decimals = 6;
    // The sign bit is tested because comparing a NaN with 0 is false either way.
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    // 309 integer digits at most, the decimals, sign and point.
    std::vector<char> buf(size_t(decimals) + 320);
    // The buffer holds the longest double, so the error code needs no test. No terminating zero is
    // written; r.ptr marks the end.
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
    return std::string(buf.data(), r.ptr);
}

std::string fixedField(double v, int width, int decimals)
{
    std::string s = fixedText(v, decimals);
    // The test for a positive width comes first, since a negative one cast to size_t would become
    // huge.
    if (width > 0 && s.size() < size_t(width)) s.insert(0, size_t(width) - s.size(), ' ');
    return s;
}

std::string intField(long long v, int width)
{
    std::string s = std::to_string(v);
    if (width > 0 && s.size() < size_t(width)) s.insert(0, size_t(width) - s.size(), ' ');
    return s;
}

std::string padLeft(std::string_view text, size_t width)
{
    std::string s = text.size() < width ? std::string(width - text.size(), ' ') : std::string();
    return s.append(text);
}

std::string padRight(std::string_view text, size_t width)
{
    std::string s(text);
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string cutAndPad(std::string_view text, size_t width) { return padRight(text.substr(0, width), width); }

}  // namespace velda
