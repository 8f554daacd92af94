#pragma once
// The printf-like fields of the report lines, written without the C locale so that a GUI locale
// never changes a report.
#include <string>
#include <string_view>

namespace velda {

/// printf "%.*f": `decimals` digits after the point (6 when negative, as printf takes it).
std::string fixedText(double v, int decimals);

/// printf "%*.*f": the fixed form right-aligned in `width` characters.
std::string fixedField(double v, int width, int decimals);

/// printf "%*d": the integer right-aligned in `width` characters.
std::string intField(long long v, int width);

/// printf "%-*s": the text padded with spaces to `width` bytes (longer text stays whole).
std::string padRight(std::string_view text, size_t width);

/// printf "%*s": the text right-aligned in `width` bytes.
std::string padLeft(std::string_view text, size_t width);

/// The text cut to `width` bytes and padded with spaces to `width`.
std::string cutAndPad(std::string_view text, size_t width);

}  // namespace velda
