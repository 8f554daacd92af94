/*
 * Draws on small in-memory bitmaps and compares the result pixel by pixel, covering origin and
 * clip, quad fills, pattern fills and thick lines. The line tests list whole sets of coloured
 * pixels, gathered by setPixels, so a stray pixel fails them as surely as an absent one. Line
 * cases run through one parameterised test that draws in black on a fresh white surface.
 */
#include "graphics/pixel_surface.h"

#include <gtest/gtest.h>

#include <ostream>

#include "graphics/thick_line.h"

namespace velda {
namespace {

// Scans row by row from the left, and EXPECT_EQ on vectors compares order too, so expected lists
// must be sorted by y, then x, whichever way a line was drawn. A pixel painted white cannot be
// told from an untouched one.
std::vector<std::pair<int, int>> setPixels(const PixelSurface& s)
{
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) != kWhite) out.emplace_back(x, y);
    return out;
}

using Pixels = std::vector<std::pair<int, int>>;

TEST(PixelSurface, OriginAndClipApplyToEveryPrimitive)
{
    PixelSurface s(10, 10);
    s.setOrigin(2, 3);
    s.setPixel(0, 0, kBlack);
    EXPECT_EQ(s.pixel(2, 3), kBlack);
    // The clip is in device pixels and is not shifted by the origin (2, 3); its right and bottom
    // sides are exclusive.
    s.setClip({0, 0, 5, 5});
    s.fillRun(-10, 20, 1, 0x0000FF);  // device row 4, columns 0..4 only
    for (int x = 0; x < 10; ++x) EXPECT_EQ(s.pixel(x, 4), x < 5 ? Colour(0x0000FF) : kWhite) << x;
    s.setPixel(5, 0, kBlack);  // device (7, 3), outside the clip
    EXPECT_EQ(s.pixel(7, 3), kWhite);
    s.clearClip();
    s.setPixel(100, 100, kBlack);  // outside the surface: ignored
}

TEST(PixelSurface, QuadFillsPixelCentresInside)
{
    PixelSurface s(10, 10);
    const PointF q[4] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    // Centres 1.5, 2.5 and 3.5 lie between x = 1 and 4, and 1.5 and 2.5 between y = 1 and 3, which
    // gives 3 × 2 pixels.
    s.fillQuad(q, 0x123456);
    const Pixels expected = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}};
    EXPECT_EQ(setPixels(s), expected);
    EXPECT_EQ(s.pixel(1, 1), Colour(0x123456));
}

TEST(PixelSurface, PatternBitOneIsBackgroundAlignedToDevice)
{
    PixelSurface s(16, 2);
    PatternBrush brush;
    brush.rows[0] = 0x8000;  // only the leftmost pixel of row 0 has bit 1
    brush.rows[1] = 0xFF00;
    brush.background = 0x0000FF;
    brush.foreground = 0x00FF00;
    const PointF q[4] = {{0, 0}, {16, 0}, {16, 2}, {0, 2}};
    s.fillQuad(q, brush);
    EXPECT_EQ(s.pixel(0, 0), Colour(0x0000FF));
    EXPECT_EQ(s.pixel(8, 0), Colour(0x0000FF));
    EXPECT_EQ(s.pixel(1, 0), Colour(0x00FF00));
    EXPECT_EQ(s.pixel(7, 1), Colour(0x0000FF));
}

struct LineCase {
    double x1, y1, x2, y2;
    int width;
    Pixels pixels;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase; without it a failing case is shown as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ") width " << c.width;
}

class ThickLine : public testing::TestWithParam<LineCase> {};

TEST_P(ThickLine, PlotsThePixelsOfTheRule)
{
    const LineCase& c = GetParam();
    PixelSurface s(20, 20);
    drawThickLine(s, Pen{kBlack, c.width}, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(setPixels(s), c.pixels);
}

// Reversed axis-parallel lines must give the same pixels. With width 2 a point at (10, 10) takes
// the extra pixel on the left and above, covering 9 and 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThickLine,
    testing::Values(
        LineCase{0.5, 0.5, 3.5, 0.5, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        LineCase{3.5, 0.5, 0.5, 0.5, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        LineCase{2.0, 1.0, 2.0, 4.0, 1, {{2, 1}, {2, 2}, {2, 3}}},
        LineCase{2.0, 4.0, 2.0, 1.0, 1, {{2, 1}, {2, 2}, {2, 3}}}, LineCase{5.2, 7.7, 5.2, 7.7, 1, {{5, 7}}},
        LineCase{
            10, 10, 10, 10, 3, {{9, 9}, {10, 9}, {11, 9}, {9, 10}, {10, 10}, {11, 10}, {9, 11}, {10, 11}, {11, 11}}},
        LineCase{10, 10, 10, 10, 2, {{9, 9}, {10, 9}, {9, 10}, {10, 10}}},
        // shallow, going left: columns from trunc(x1) down while c > x2
        LineCase{4.0, 0.0, 0.5, 1.0, 1, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        LineCase{0.0, 0.0, 4.0, 2.0, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}}));

TEST(ThickLineInterruption, EscapeAbandonsBeforeDrawing)
{
    PixelSurface s(4, 4);
    // Answers yes to the first poll, so the white pixel at the line's start shows that polling
    // comes before plotting.
    struct EscapeHeld final : InterruptionPoll {
        bool interruptRequested() override { return true; }
    } escape;
    Interruption esc(&escape);
    EXPECT_THROW(drawThickLine(s, Pen{}, 0, 0, 3, 3, esc), DrawingInterrupted);
    EXPECT_EQ(s.pixel(0, 0), kWhite);
}

}  // namespace
}  // namespace velda
