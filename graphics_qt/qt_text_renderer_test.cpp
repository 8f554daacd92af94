/*
 * Checks text by counting the pixels that differ from the white of a fresh surface, and checks the
 * image conversion by reading single colours back.
 */
#include "graphics_qt/qt_text_renderer.h"

#include <gtest/gtest.h>

#include "graphics/pixel_surface.h"
#include "graphics_qt/pixel_image.h"

namespace velda {
namespace {

TEST(QtTextRenderer, DrawsDarkPixelsInsideTheLineBox)
{
    ensureGuiApplication();
    QtTextRenderer text;
    PixelSurface s(200, 60);
    s.setTextRenderer(&text);
    const TextFont font{"Arial Symbol1", 12};
    const TextExtent e = s.measureText(font, "[W/mK] 0.123");
    EXPECT_GT(e.width, 40);
    EXPECT_GE(e.height, font.pixelSize());
    s.setOrigin(10, 5);
    s.drawText(font, 0, 0, "[W/mK] 0.123", kBlack);
    int dark = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (s.pixel(x, y) != kWhite) {
                ++dark;
                // The box starts at the origin (10, 5). The right edge allows 2 pixels more than
                // the measured width, matching the spare columns of the mask.
                if (x < 10 || y < 5 || x > 10 + e.width + 2 || y > 5 + e.height) ++outside;
            }
    EXPECT_GT(dark, 50);
    EXPECT_EQ(outside, 0);
}

TEST(QtTextRenderer, EmptyTextDrawsNothing)
{
    ensureGuiApplication();
    QtTextRenderer text;
    PixelSurface s(20, 20);
    s.setTextRenderer(&text);
    // The renderer's mask for an empty string is still two pixels wide, but its coverage is zero
    // throughout.
    s.drawText(TextFont{}, 0, 0, "", kBlack);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(s.pixel(x, y), kWhite);
}

TEST(PixelImage, SameColoursInTheQImage)
{
    PixelSurface s(3, 2);
    // Colour holds red in its low byte while qRgb takes red first, so swapped channels would show
    // up here.
    s.setPixel(2, 1, 0x102030);  // red 0x30, green 0x20, blue 0x10
    const QImage image = toQImage(s);
    ASSERT_EQ(image.width(), 3);
    EXPECT_EQ(image.pixel(2, 1), qRgb(0x30, 0x20, 0x10));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace velda
