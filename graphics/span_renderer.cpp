/*
 * Fills overlapping polygons row by row from a table of edges, choosing the nearest polygon at
 * each pixel where several overlap. A polygon is registered first, and its edges then refer to it
 * by the returned index. Rendering sorts the edge table, carries the edges crossing the current
 * row in x order and keeps the polygons open at the current column in a list that the depth
 * comparison shares and reorders. The row is gathered as colour runs before anything reaches the
 * surface.
 */
#include "graphics/span_renderer.h"

#include <algorithm>
#include <cmath>

namespace velda {

// Only the pointer to the item is kept, so the item must outlive the call of render.
int32_t SpanRenderer::addPolygon(const DrawItem* item, Colour colour)
{
    m_polygons.push_back({item, colour});
    return int32_t(m_polygons.size() - 1);
}

// Turns the edge to run downwards and keeps its former direction in opens: an upward edge opens
// its polygon, a downward one closes it. Horizontal edges drop out because both ends fall in the
// same row.
void SpanRenderer::addEdge(double x0, double y0, double x1, double y1, int32_t polygon)
{
    const bool opens = y0 > y1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (y1 < 0 || y0 >= m_H) return;
    const double l = std::floor(y0);
    // Ends on a scanline are nudged just below it, which gives y0 < y ≤ y1: from 2.0 to 5.0 the
    // edge covers rows 3, 4 and 5, and an edge starting at 5.0 begins with row 6.
    if (std::fabs(l - y0) < 0.00001) y0 = l + 0.00001;
    if (std::fabs(y1 - std::trunc(y1)) < 0.00001) y1 = std::trunc(y1) + 0.00001;
    // Without a scanline between its ends, as from 2.0 to 2.9, the edge has no row to cover. This
    // also keeps the divisor below from being zero.
    if (l == std::trunc(y1)) return;
    Edge e;
    e.slope = (x1 - x0) / (y1 - y0);
    e.first = int32_t(l) + 1;
    // The extra 0.001 sorts a closing edge behind an opening one at the same x.
    e.x = x0 + (e.first - y0) * e.slope + (opens ? 0.0 : 0.001);
    e.lastY = y1;
    e.polygon = polygon;
    e.opens = opens;
    // An edge starting above the View is stepped down to row 0, since render begins at the
    // smallest first row.
    while (e.first < 0) {
        e.x += e.slope;
        e.first += 1;
    }
    e.scanline = e.first;
    m_edges.push_back(e);
}

// Finds the open polygon with the smallest depth at the pixel, or -1 when none is open. Disjoint
// depth ranges decide without evaluating a plane: 0.1..0.3 beats 0.7..0.9 at once. On equal depths
// the later entry wins.
int32_t SpanRenderer::frontmost(int px, int y)
{
    if (m_open.empty()) return -1;
    size_t best = 0;
    const DrawItem* b = m_polygons[size_t(m_open[0])].item;
    bool haveDepth = false;
    double bestDepth = 0;
    for (size_t i = 1; i < m_open.size(); ++i) {
        const DrawItem* c = m_polygons[size_t(m_open[i])].item;
        if (b->dmax < c->dmin) continue;
        if (c->dmax < b->dmin) {
            best = i, b = c, haveDepth = false;
            continue;
        }
        // The best item's depth is worked out only when ranges overlap, and is dropped whenever
        // the best item changes by range alone.
        if (!haveDepth) {
            bestDepth = b->a * px + b->b * y + b->c;
            haveDepth = true;
        }
        if (c->dmin > bestDepth) continue;
        if (c->dmax < bestDepth) {
            best = i, b = c, haveDepth = false;
            continue;
        }
        const double depth = c->a * px + c->b * y + c->c;
        if (depth <= bestDepth) best = i, b = c, bestDepth = depth;
    }
    // The winner moves to the front, so the next pixel starts with the likeliest candidate. The
    // order of the list carries no meaning otherwise.
    std::swap(m_open[0], m_open[best]);
    return m_open[0];
}

void SpanRenderer::render(Surface& surface, const Interruption& interruption)
{
    if (m_edges.empty()) return;
    // Sorted by first row and then x, the table can be consumed with one index that only moves
    // forward.
    std::sort(m_edges.begin(), m_edges.end(),
              [](const Edge& a, const Edge& b) { return a.first != b.first ? a.first < b.first : a.x < b.x; });
    std::vector<Edge> active;
    size_t nextEdge = 0;
    struct Run {
        int start;
        Colour colour;
    };
    std::vector<Run> runs;
    runs.reserve(size_t(m_W) + 1);
    std::vector<int32_t> closedEarly;
    // White doubles as the mark for no colour: a white polygon in front still hides those behind
    // it, and the surface keeps its pixels there.
    constexpr Colour kNone = kWhite;
    int line = 0;
    for (int y = m_edges[0].first; y < m_H; ++y, ++line) {
        if (line % 11 == 0) interruption.poll();
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge& e) { return e.lastY < y; }),
                     active.end());
        if (active.empty() && nextEdge == m_edges.size()) break;
        for (Edge& e : active)
            while (e.scanline < y) {
                e.x += e.slope;
                ++e.scanline;
            }
        // The active edges are nearly sorted from the previous scanline: an insertion sort. The new
        // ones come sorted by x from the edge table and are merged in after them (both stable).
        for (size_t i = 1; i < active.size(); ++i)
            for (size_t j = i; j > 0 && active[j - 1].x > active[j].x; --j) std::swap(active[j - 1], active[j]);
        const size_t old = active.size();
        while (nextEdge < m_edges.size() && m_edges[nextEdge].first == y) active.push_back(m_edges[nextEdge++]);
        if (old > 0 && active.size() > old)
            std::inplace_merge(active.begin(), active.begin() + long(old), active.end(),
                               [](const Edge& a, const Edge& b) { return a.x < b.x; });

        runs.clear();
        Colour runColour = kNone;
        runs.push_back({0, kNone});
        int p = 0;
        // Each row starts with nothing open, so an unmatched edge cannot affect the following
        // rows.
        m_open.clear();
        closedEarly.clear();
        auto setColour = [&](int px, Colour c) {
            if (c == runColour) return;
            // This happens at column 0, where the initial run has no width yet.
            if (runs.back().start == px)
                runs.back().colour = c;
            else
                runs.push_back({px, c});
            runColour = c;
        };
        // Colours the columns from p up to but excluding e with the polygons open so far, so it
        // must run before an edge changes that list.
        auto emitTo = [&](int e) {
            if (p >= e) return;
            if (m_open.size() <= 1) {  // one colour over the whole stretch
                setColour(p, m_open.empty() ? kNone : m_polygons[size_t(m_open[0])].colour);
            } else {
                for (int px = p; px < e; ++px) setColour(px, m_polygons[size_t(frontmost(px, y))].colour);
            }
            p = e;
        };
        for (const Edge& e : active) {
            // The remaining edges lie further right still; polygons left open are filled up to the
            // right edge after the loop.
            if (e.x >= m_W) break;
            // An opening edge at 2.5 makes column 3 the first one covered, and a closing edge at
            // 12.5 leaves column 12 as the last. Edges left of the View leave p at 0.
            if (e.x > p) emitTo(std::min(int(std::trunc(e.x)) + 1, m_W));
            if (e.opens) {
                // A sliver whose edges cross in rounding closes before it opens on this scanline:
                // it covers nothing here, rather than everything up to the right edge.
                const auto early = std::find(closedEarly.begin(), closedEarly.end(), e.polygon);
                if (early != closedEarly.end()) {
                    *early = closedEarly.back();
                    closedEarly.pop_back();
                } else {
                    m_open.push_back(e.polygon);
                }
            } else {
                const auto it = std::find(m_open.begin(), m_open.end(), e.polygon);
                if (it != m_open.end()) {
                    *it = m_open.back();
                    m_open.pop_back();
                } else {
                    closedEarly.push_back(e.polygon);
                }
            }
        }
        emitTo(m_W);
        for (size_t i = 0; i < runs.size(); ++i) {
            if (runs[i].colour == kNone) continue;
            const int end = i + 1 < runs.size() ? runs[i + 1].start : m_W;
            surface.fillRun(runs[i].start, end, y, runs[i].colour);
        }
    }
}

}  // namespace velda
