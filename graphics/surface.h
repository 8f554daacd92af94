#pragma once
// The drawing surface that every picture draws on: pixels, runs, filled quadrilaterals with a
// solid colour or an 8 × 8 pattern, clip rectangles, an origin and text.
#include <cstdint>
#include <string>
#include <string_view>

namespace velda {

/// A colour as red + 256·green + 65536·blue.
using Colour = uint32_t;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;

constexpr uint8_t redOf(Colour c) { return uint8_t(c & 0xFF); }
constexpr uint8_t greenOf(Colour c) { return uint8_t((c >> 8) & 0xFF); }
constexpr uint8_t blueOf(Colour c) { return uint8_t((c >> 16) & 0xFF); }

/// An 8 × 8 two-colour fill: 8 rows of 16 bits whose 8 most significant bits are the pixels from
/// left to right. A bit 1 takes the background colour, a bit 0 the foreground colour.
struct PatternBrush {
    uint16_t rows[8] = {};
    Colour background = kWhite;
    Colour foreground = kBlack;

    /// Colour of the pattern at device pixel (x, y); the pattern repeats every 8 pixels.
    Colour at(int x, int y) const
    {
        const bool bit = (rows[y & 7] >> (15 - (x & 7))) & 1;
        return bit ? background : foreground;
    }
};

/// A rectangle of pixels, right and bottom exclusive.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const PixelRect&) const = default;
};

struct PointF {
    double x = 0, y = 0;
};

/// A font by face name and size in points (at 96 pixels per inch).
struct TextFont {
    std::string face = "Arial Symbol1";
    double points = 8;
    /// The size in pixels, rounded as the platform's font mapper does.
    int pixelSize() const { return int(points * 96.0 / 72.0 + 0.5); }
};

struct TextExtent {
    int width = 0;   ///< advance of the text, pixels
    int height = 0;  ///< line height, pixels
};

/// Every coordinate below is relative to the origin; clipping is in device pixels.
class Surface {
public:
    virtual ~Surface() = default;

    virtual int width() const = 0;   ///< device width, pixels
    virtual int height() const = 0;  ///< device height, pixels

    virtual void setPixel(int x, int y, Colour c) = 0;
    /// Pixels x0 ≤ x < x1 of row y.
    virtual void fillRun(int x0, int x1, int y, Colour c) = 0;
    virtual void fillRect(const PixelRect& r, Colour c) = 0;
    /// Fills a quadrilateral without outline: the pixels whose centres lie inside it.
    virtual void fillQuad(const PointF (&corners)[4], Colour c) = 0;
    /// As fillQuad, with a pattern aligned to the device's top-left corner.
    virtual void fillQuad(const PointF (&corners)[4], const PatternBrush& brush) = 0;
    void fillWhite(const PixelRect& r) { fillRect(r, kWhite); }

    /// Restricts drawing to r (device pixels) within the surface.
    virtual void setClip(const PixelRect& r) = 0;
    virtual void clearClip() = 0;
    virtual void setOrigin(int x, int y) = 0;
    virtual int originX() const = 0;
    virtual int originY() const = 0;

    /// Width and line height of one line of UTF-8 text.
    virtual TextExtent measureText(const TextFont& font, std::string_view text) = 0;
    /// One line of UTF-8 text with its top-left corner at (x, y), transparent background.
    virtual void drawText(const TextFont& font, int x, int y, std::string_view text, Colour c) = 0;
};

}  // namespace velda
