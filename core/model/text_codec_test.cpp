/*
 * Checks the two conversions against each other over the byte values 1 to 255, then against fixed
 * pairs and refused input.
 */
#include "core/model/text_codec.h"

#include <gtest/gtest.h>

namespace velda {
namespace {

TEST(TextCodec, Windows1252RoundTripsThroughUtf8)
{
    std::string all;
    for (int b = 1; b < 256; ++b) all += char(b);
    const std::string utf8 = cp1252ToUtf8(all);
    EXPECT_EQ(utf8ToCp1252(utf8), all);
    // Fixed pairs are needed too: a mistake made alike in both directions would still round-trip.
    EXPECT_EQ(cp1252ToUtf8("\x80\xe9\xb2"), "€é²");
    EXPECT_EQ(utf8ToCp1252("coördinaten €"), std::string("co\xf6rdinaten \x80"));
}

TEST(TextCodec, CharactersOutsideWindows1252AreRefused)
{
    std::string bad;
    EXPECT_FALSE(utf8ToCp1252("λ = 0.04", &bad));
    EXPECT_EQ(bad, "λ");
    EXPECT_FALSE(utf8ToCp1252("\xc3", &bad));          // cut off
    EXPECT_FALSE(utf8ToCp1252("\xc0\xaf", &bad));      // overlong
    EXPECT_FALSE(utf8ToCp1252("\xed\xa0\x80", &bad));  // surrogate
}

}  // namespace
}  // namespace velda
