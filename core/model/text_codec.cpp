/*
 * Converts text between Windows-1252 and UTF-8 through Unicode code points. Both directions share
 * one table for the bytes 0x80 to 0x9F, the only ones whose code point can differ from the byte.
 * The way back decodes strictly and gives up at the first sequence it cannot turn into one byte.
 */
#include "core/model/text_codec.h"

#include <cstdint>

namespace velda {

namespace {
// Unicode code points of the bytes 0x80..0x9F; 0 where the byte is undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Cuts the code point into groups of six bits from the low end, and the lead byte takes what is
// left: 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
}  // namespace

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Byte 0x80 becomes U+20AC through the table, while 0x81 has a 0 entry there and stays
        // U+0081.
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            appendUtf8(out, kHigh[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

std::optional<std::string> utf8ToCp1252(std::string_view text, std::string* bad)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        char32_t cp;
        size_t len;
        if (b0 < 0x80) {
            cp = b0;
            len = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1F;
            len = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            len = 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            len = 4;
        } else {
            if (bad) *bad = "\\x" + std::string(1, "0123456789abcdef"[b0 >> 4]) + "0123456789abcdef"[b0 & 15];
            return std::nullopt;
        }
        // Checked before the loop below, which would otherwise read past the end of the view.
        if (i + len > text.size()) {
            if (bad) *bad = "(afgebroken UTF-8)";
            return std::nullopt;
        }
        for (size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) {
                if (bad) *bad = "(ongeldige UTF-8)";
                return std::nullopt;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // C0 AF decodes to 0x2F, which fits in one byte, so it counts as overlong.
        const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (bad) *bad = "(ongeldige UTF-8)";
            return std::nullopt;
        }
        int byte = -1;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            byte = int(cp);
        } else {
            // The 0 entries cannot match here, since cp is at least 0x80.
            for (int k = 0; k < 32; ++k)
                if (kHigh[k] == cp) byte = 0x80 + k;
            // The reverse of the fallback in cp1252ToUtf8: U+0081 returns to byte 0x81, but U+0080
            // is refused, because its slot belongs to U+20AC.
            if (byte < 0 && cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] == 0) byte = int(cp);
        }
        if (byte < 0) {
            if (bad) *bad = std::string(text.substr(i, len));
            return std::nullopt;
        }
        out += char(byte);
        i += len;
    }
    return out;
}

}  // namespace velda
