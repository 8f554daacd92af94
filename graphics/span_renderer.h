#pragma once
// Fills polygons scanline by scanline, front to back per pixel, painting each pixel once: the
// perspective faces and the band fills of sections and perspective.
#include <cstdint>
#include <vector>

#include "graphics/interruption.h"
#include "graphics/picture_types.h"
#include "graphics/surface.h"

namespace velda {

class SpanRenderer {
public:
    struct Polygon {
        const DrawItem* item;  ///< depth plane and depth range
        Colour colour;
    };
    struct Edge {
        int32_t scanline;  ///< scanline that x belongs to
        double x, slope;
        int32_t first;  ///< first scanline covered
        double lastY;   // double: a float cannot tell 383.99999 from 384
        int32_t polygon;
        bool opens;
    };

    /// A View of W × H pixels.
    SpanRenderer(int W, int H) : m_W(W), m_H(H) {}

    int32_t addPolygon(const DrawItem* item, Colour colour);
    /// Adds the edge (x0, y0)–(x1, y1); it covers the scanlines y with y0 < y ≤ y1.
    void addEdge(double x0, double y0, double x1, double y1, int32_t polygon);
    const std::vector<Edge>& edges() const { return m_edges; }

    /// Fills the polygons on the surface; white counts as no colour and is not drawn.
    void render(Surface& surface, const Interruption& interruption);

private:
    int32_t frontmost(int px, int y);
    int m_W, m_H;
    std::vector<Polygon> m_polygons;
    std::vector<Edge> m_edges;
    std::vector<int32_t> m_open;
};

}  // namespace velda
