/*
 * Writes and scans numbers with std::to_chars and std::from_chars, which ignore the locale. The
 * single-number scanners work on a copy of the view and move the caller's view only on success, so
 * a failed scan leaves it where it was. The list scanners repeat them until the count is reached
 * or a scan fails.
 */
#include "core/model/number_format.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace velda {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void skipBlanks(std::string_view& text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    text.remove_prefix(i);
}
}  // namespace

std::string formatG(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

double shortestDouble(float v)
{
    // The float overload yields the fewest digits that identify the float, and reading those as a
    // double gives 0.01 for 0.01f.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    std::from_chars(buf, r.ptr, d);
    return d;
}

std::string formatF(double v)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

std::optional<int32_t> scanInt(std::string_view& text)
{
    std::string_view t = text;
    skipBlanks(t);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    int64_t value = 0;
    size_t digits = 0;
    while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') {
        value = value * 10 + (t[digits] - '0');
        // Checked after each digit so that the 64-bit value cannot overflow. One above the maximum
        // passes here because "-2147483648" needs it; without the minus sign the range test below
        // refuses it.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return std::nullopt;
    text = t.substr(digits);
    return int32_t(value);
}

std::optional<double> scanReal(std::string_view& text)
{
    std::string_view t = text;
    skipBlanks(t);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // Only decimal forms: from_chars would also take "inf" and "nan", which no file may hold.
    if (t.empty() || !((t[0] >= '0' && t[0] <= '9') || t[0] == '.')) return std::nullopt;
    // The sign was taken off by hand because from_chars does not accept a leading plus.
    double value = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) return std::nullopt;
    if (r.ec != std::errc()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    text = t.substr(size_t(r.ptr - t.data()));
    return negative ? -value : value;
}

int scanInts(std::string_view text, int32_t* out, int count)
{
    // The view is a copy, so the caller's text does not move, and elements of `out` from the
    // returned count on are not written.
    int n = 0;
    while (n < count) {
        auto v = scanInt(text);
        if (!v) break;
        out[n++] = *v;
    }
    return n;
}

int scanReals(std::string_view text, double* out, int count)
{
    int n = 0;
    while (n < count) {
        auto v = scanReal(text);
        if (!v) break;
        out[n++] = *v;
    }
    return n;
}

}  // namespace velda
