/*
 * Draws pixels, runs, quads and text into a buffer of three bytes a pixel, white at first.
 * Callers' coordinates are shifted by the origin (m_ox, m_oy) into buffer coordinates and then cut
 * to the clip rectangle, itself in buffer coordinates. The clip methods keep that rectangle within
 * the buffer, and the drawing code relies on this instead of checking the buffer's bounds.
 */
#include "graphics/pixel_surface.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velda {

// Negative sizes become 0. The buffer's size uses m_width and m_height, so these must be declared
// before m_rgb: members are initialised in declaration order.
PixelSurface::PixelSurface(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_rgb(size_t(m_width) * size_t(m_height) * 3, uint8_t(255)), m_clip{0, 0, m_width, m_height}
{
}

// Replaces the former clip. A rectangle beside the surface leaves an empty range, such as 250 to
// 200 on a width of 200, and nothing is drawn.
void PixelSurface::setClip(const PixelRect& r)
{
    m_clip = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, m_width), std::min(r.bottom, m_height)};
}

void PixelSurface::clearClip() { m_clip = {0, 0, m_width, m_height}; }

void PixelSurface::setPixel(int x, int y, Colour c)
{
    const int dx = x + m_ox, dy = y + m_oy;
    if (dx >= m_clip.left && dx < m_clip.right && dy >= m_clip.top && dy < m_clip.bottom) put(dx, dy, c);
}

void PixelSurface::fillRun(int x0, int x1, int y, Colour c)
{
    const int dy = y + m_oy;
    if (dy < m_clip.top || dy >= m_clip.bottom) return;
    const int a = std::max(x0 + m_ox, m_clip.left), b = std::min(x1 + m_ox, m_clip.right);
    if (a >= b) return;
    uint8_t* p = &m_rgb[(size_t(dy) * size_t(m_width) + size_t(a)) * 3];
    const uint8_t r = redOf(c), g = greenOf(c), bl = blueOf(c);
    for (int x = a; x < b; ++x) {
        *p++ = r;
        *p++ = g;
        *p++ = bl;
    }
}

void PixelSurface::fillRect(const PixelRect& r, Colour c)
{
    for (int y = r.top; y < r.bottom; ++y) fillRun(r.left, r.right, y, c);
}

// Scanline fill of a simple polygon: a pixel is filled when its centre lies inside (even-odd).
template <class ColourAt>
void PixelSurface::fillPolygon(const PointF* p, int n, ColourAt colourAt)
{
    double ymin = p[0].y, ymax = p[0].y;
    for (int i = 1; i < n; ++i) {
        ymin = std::min(ymin, p[i].y);
        ymax = std::max(ymax, p[i].y);
    }
    if (!(ymin == ymin) || !(ymax == ymax)) return;  // not a number
    // ceil(y − 0.5) is the first row whose centre is not above y: 2.3 gives row 2, 2.6 gives row
    // 3. The bottom row is excluded, so quads sharing an edge neither overlap nor leave a gap.
    const int top = std::max(int(std::ceil(ymin + m_oy - 0.5)), m_clip.top);
    const int bottom = std::min(int(std::ceil(ymax + m_oy - 0.5)), m_clip.bottom);
    double xs[8];
    for (int dy = top; dy < bottom; ++dy) {
        const double yc = dy - m_oy + 0.5;
        int k = 0;
        for (int i = 0; i < n; ++i) {
            const PointF& a = p[i];
            const PointF& b = p[(i + 1) % n];
            // The half-open tests keep the number of crossings even when a corner lies on yc, and
            // skip horizontal edges, which would divide by zero.
            if (k < 8 && ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y)))
                xs[k++] = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
        }
        for (int i = 1; i < k; ++i)  // insertion sort of at most 8 crossings
            for (int j = i; j > 0 && xs[j - 1] > xs[j]; --j) std::swap(xs[j - 1], xs[j]);
        // Pixels between crossings 0 and 1, then 2 and 3, are inside; a concave quad can have
        // four. Crossings at 1.2 and 4.5 fill pixels 1 to 3.
        for (int i = 0; i + 1 < k; i += 2) {
            const int x0 = std::max(int(std::ceil(xs[i] + m_ox - 0.5)), m_clip.left);
            const int x1 = std::min(int(std::ceil(xs[i + 1] + m_ox - 0.5)), m_clip.right);
            for (int dx = x0; dx < x1; ++dx) put(dx, dy, colourAt(dx, dy));
        }
    }
}

void PixelSurface::fillQuad(const PointF (&corners)[4], Colour c)
{
    fillPolygon(corners, 4, [c](int, int) { return c; });
}

// The brush gets buffer coordinates, so a pattern runs on across neighbouring quads and does not
// move with the origin.
void PixelSurface::fillQuad(const PointF (&corners)[4], const PatternBrush& brush)
{
    fillPolygon(corners, 4, [&brush](int x, int y) { return brush.at(x, y); });
}

TextExtent PixelSurface::measureText(const TextFont& font, std::string_view text)
{
    return m_text ? m_text->measure(font, text) : TextExtent{};
}

void PixelSurface::drawText(const TextFont& font, int x, int y, std::string_view text, Colour c)
{
    // Without a text renderer in m_text, text is left out and the rest of the picture is still
    // drawn.
    if (!m_text || text.empty()) return;
    const TextMask mask = m_text->render(font, text);
    const int ox = x + m_ox, oy = y + m_oy;
    for (int my = 0; my < mask.height; ++my) {
        const int dy = oy + my;
        if (dy < m_clip.top || dy >= m_clip.bottom) continue;
        for (int mx = 0; mx < mask.width; ++mx) {
            const int dx = ox + mx;
            if (dx < m_clip.left || dx >= m_clip.right) continue;
            const unsigned a = mask.coverage[size_t(my) * size_t(mask.width) + size_t(mx)];
            if (a == 0) continue;
            uint8_t* p = &m_rgb[(size_t(dy) * size_t(m_width) + size_t(dx)) * 3];
            const uint8_t src[3] = {redOf(c), greenOf(c), blueOf(c)};
            // Blends by coverage with rounding: 255 gives exactly the text colour, 128 with black
            // on white gives 127.
            for (int ch = 0; ch < 3; ++ch) p[ch] = uint8_t((src[ch] * a + p[ch] * (255 - a) + 127) / 255);
        }
    }
}

}  // namespace velda
