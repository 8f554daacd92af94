#pragma once
// An in-memory RGB bitmap that implements the drawing surface.
#include <cstdint>
#include <vector>

#include "graphics/surface.h"
#include "graphics/text_renderer.h"

namespace velda {

class PixelSurface final : public Surface {
public:
    /// A white bitmap; throws std::bad_alloc when it cannot be allocated.
    PixelSurface(int width, int height);

    int width() const override { return m_width; }
    int height() const override { return m_height; }

    void setPixel(int x, int y, Colour c) override;
    void fillRun(int x0, int x1, int y, Colour c) override;
    void fillRect(const PixelRect& r, Colour c) override;
    void fillQuad(const PointF (&corners)[4], Colour c) override;
    void fillQuad(const PointF (&corners)[4], const PatternBrush& brush) override;

    void setClip(const PixelRect& r) override;
    void clearClip() override;
    void setOrigin(int x, int y) override
    {
        m_ox = x;
        m_oy = y;
    }
    int originX() const override { return m_ox; }
    int originY() const override { return m_oy; }

    /// Text needs a renderer; without one, text is measured as empty and not drawn.
    void setTextRenderer(TextRenderer* renderer) { m_text = renderer; }
    TextExtent measureText(const TextFont& font, std::string_view text) override;
    void drawText(const TextFont& font, int x, int y, std::string_view text, Colour c) override;

    /// The colour at device pixel (x, y).
    Colour pixel(int x, int y) const
    {
        const uint8_t* p = &m_rgb[(size_t(y) * size_t(m_width) + size_t(x)) * 3];
        return Colour(p[0]) | Colour(p[1]) << 8 | Colour(p[2]) << 16;
    }
    /// Rows top-down, 3 bytes per pixel in the order red, green, blue, no padding.
    const uint8_t* rgb() const { return m_rgb.data(); }
    uint8_t* rgb() { return m_rgb.data(); }

private:
    template <class ColourAt>
    void fillPolygon(const PointF* p, int n, ColourAt colourAt);
    void put(int dx, int dy, Colour c)
    {
        uint8_t* p = &m_rgb[(size_t(dy) * size_t(m_width) + size_t(dx)) * 3];
        p[0] = redOf(c);
        p[1] = greenOf(c);
        p[2] = blueOf(c);
    }

    int m_width, m_height;
    std::vector<uint8_t> m_rgb;
    PixelRect m_clip;
    int m_ox = 0, m_oy = 0;
    TextRenderer* m_text = nullptr;
};

}  // namespace velda
