#pragma once
// Locale-independent number writing and scanning in the forms of the program's text files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velda {

/// A real in printf "%g" form: six significant digits, trailing zeros dropped.
std::string formatG(double v);

/// A single-precision value as the double of its shortest decimal form, so that JSON shows 0.01
/// rather than the float's binary expansion 0.009999999776482582.
double shortestDouble(float v);

/// A real in printf "%f" form: six decimals.
std::string formatF(double v);

/// Scans an integer as scanf "%d" does: leading blanks skipped, optional sign, decimal digits.
/// Advances `text` past the number. Empty when no digit follows or the value leaves 32 bits.
std::optional<int32_t> scanInt(std::string_view& text);

/// Scans a real as scanf "%f" does (leading blanks, sign, digits, point, exponent).
/// Advances `text` past the number. Empty when nothing converts or the value is not finite.
std::optional<double> scanReal(std::string_view& text);

/// Scans up to `count` integers; returns how many were converted.
int scanInts(std::string_view text, int32_t* out, int count);

/// Scans up to `count` reals; returns how many were converted.
int scanReals(std::string_view text, double* out, int count);

}  // namespace velda
