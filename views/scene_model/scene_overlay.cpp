#include "views/scene_model/scene_overlay.h"

#include <algorithm>

#include "core/model/cut_box.h"
#include "core/model/model_store.h"

namespace velda {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu, kBlack = 0;
constexpr uint32_t kAxisColour[3] = {0x0000FFu, 0x00FF00u, 0xFF0000u};

/// Plane indices lo..hi on each axis.
struct Box {
    int lo[3], hi[3];
};

Box boxOf(const Block& b) { return {{b.x1, b.y1, b.z1}, {b.x2, b.y2, b.z2}}; }
Block blockOf(const Box& b)
{
    return Block{0,
                 uint16_t(b.lo[0]),
                 uint16_t(b.hi[0]),
                 uint16_t(b.lo[1]),
                 uint16_t(b.hi[1]),
                 uint16_t(b.lo[2]),
                 uint16_t(b.hi[2])};
}
Box cutBoxOf(const CutBox& c) { return {{c.xmin, c.ymin, c.zmin}, {c.xmax, c.ymax, c.zmax}}; }
Box wholeGrid(const ModelStore& s) { return {{0, 0, 0}, {s.nx(), s.ny(), s.nz()}}; }

class OverlayBuilder {
public:
    explicit OverlayBuilder(const ModelStore& s) : m_store(s), m_cut(cutBoxOf(s.cutBox)) {}

    std::vector<OverlayStroke> take() { return std::move(m_strokes); }

    OverlaySegment segment(const int (&p)[3], const int (&q)[3]) const
    {
        OverlaySegment g{};
        for (int a = 0; a < 3; ++a) {
            g.a[a] = m_store.planeCoordinate(a, p[a]);
            g.b[a] = m_store.planeCoordinate(a, q[a]);
        }
        return g;
    }

    /// Grid lines on the cut box's lowest plane of axis `normal`, at the planes of its other two
    /// axes; with `only` given, only at those planes (per axis) that lie within the cut box.
    void gridLines(int normal, const std::array<std::vector<int>, 3>* only)
    {
        OverlayStroke& st = stroke(1, kGridLineColour);
        for (int k = 1; k <= 2; ++k) {
            const int a = (normal + k) % 3, b = (normal + 3 - k) % 3;
            auto line = [&](int plane) {
                int p[3], q[3];
                p[normal] = q[normal] = m_cut.lo[normal];
                p[a] = q[a] = plane;
                p[b] = m_cut.lo[b];
                q[b] = m_cut.hi[b];
                st.segments.push_back(segment(p, q));
            };
            if (only) {
                for (int plane : (*only)[size_t(a)])
                    if (plane >= m_cut.lo[a] && plane <= m_cut.hi[a]) line(plane);
            } else {
                for (int plane = m_cut.lo[a]; plane <= m_cut.hi[a]; ++plane) line(plane);
            }
        }
    }

    /// Grid lines on the two faces of the cut box that contain axis `axis`.
    void gridLinesAlong(int axis, const std::array<std::vector<int>, 3>* only)
    {
        if (axis < 0) return;
        for (int normal = 2; normal >= 0; --normal)
            if (normal != axis) gridLines(normal, only);
    }

    /// The wireframe of a box clipped to the cut box: white, then black on top.
    void outline(const Box& box, bool thick)
    {
        const Block clipped = clipToCutBox(blockOf(box), m_store.cutBox);
        const Box b = boxOf(clipped);
        std::vector<OverlaySegment> edges;
        for (int a = 0; a < 3; ++a) {
            const int u = (a + 1) % 3, v = (a + 2) % 3;
            for (int i = 0; i < 4; ++i) {
                int p[3], q[3];
                p[a] = b.lo[a];
                q[a] = b.hi[a];
                p[u] = q[u] = (i & 1) ? b.hi[u] : b.lo[u];
                p[v] = q[v] = (i & 2) ? b.hi[v] : b.lo[v];
                edges.push_back(segment(p, q));
            }
        }
        stroke(thick ? 4 : 3, kWhite).segments = edges;
        stroke(thick ? 2 : 1, kBlack).segments = std::move(edges);
    }

    /// A slab of the raster or dimensions table: drawn only when it overlaps the cut box.
    void slabOutline(const PlaneRange& r)
    {
        if (r.axis < 0) return;
        Box b = wholeGrid(m_store);
        b.lo[r.axis] = r.lo;
        b.hi[r.axis] = r.hi;
        if (overlapsCutBox(blockOf(b), m_store.cutBox)) outline(b, false);
    }

    /// A plane, or a flanking element's box: drawn when it touches the cut box.
    void touchingOutline(const Box& b, bool thick)
    {
        if (touchesCutBox(blockOf(b), m_store.cutBox)) outline(b, thick);
    }

    /// Three lines from the cut box's lowest corner to its far planes: white, then in the axis colours.
    void tripod()
    {
        std::vector<OverlaySegment> lines;
        for (int a = 0; a < 3; ++a) {
            int p[3] = {m_cut.lo[0], m_cut.lo[1], m_cut.lo[2]}, q[3] = {p[0], p[1], p[2]};
            q[a] = m_cut.hi[a];
            lines.push_back(segment(p, q));
        }
        stroke(4, kWhite).segments = lines;
        for (int a = 0; a < 3; ++a) stroke(2, kAxisColour[a]).segments = {lines[size_t(a)]};
    }

    /// The coordinate planes x = 0, y = 0, z = 0 that the cut box reaches, as rectangles across
    /// it, with the lines where two of them meet.
    void coordinatePlanes()
    {
        OverlayStroke& st = stroke(1, kCoordinatePlaneColour);
        for (int a = 0; a < 3; ++a) {
            if (m_cut.lo[a] != 0) continue;
            const int u = (a + 1) % 3, v = (a + 2) % 3;
            const int corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i) {
                int p[3], q[3];
                p[a] = q[a] = 0;
                p[u] = corner[i][0] ? m_cut.hi[u] : m_cut.lo[u];
                p[v] = corner[i][1] ? m_cut.hi[v] : m_cut.lo[v];
                q[u] = corner[(i + 1) % 4][0] ? m_cut.hi[u] : m_cut.lo[u];
                q[v] = corner[(i + 1) % 4][1] ? m_cut.hi[v] : m_cut.lo[v];
                st.segments.push_back(segment(p, q));
            }
            const int b = u;  // the meeting line of the planes a and b runs along the third axis
            if (m_cut.lo[b] == 0) {
                int p[3], q[3];
                p[a] = q[a] = 0;
                p[b] = q[b] = 0;
                p[v] = m_cut.lo[v];
                q[v] = m_cut.hi[v];
                st.segments.push_back(segment(p, q));
            }
        }
    }

    void flankingArea(int e, int flattenAxis = -1)
    {
        const FlankingElement& f = m_store.flanking[size_t(e)];
        if (f.A == 0) return;
        Box b = {{f.area[0], f.area[2], f.area[4]}, {f.area[1], f.area[3], f.area[5]}};
        if (flattenAxis >= 0) b.hi[flattenAxis] = b.lo[flattenAxis];
        touchingOutline(b, true);
    }

    void flankingULine(int e)
    {
        const FlankingElement& f = m_store.flanking[size_t(e)];
        if (f.U == 0) return;
        touchingOutline({{f.uline[0], f.uline[2], f.uline[4]}, {f.uline[1], f.uline[3], f.uline[5]}}, true);
    }

    /// The flanking-elements table's current element as it is defined, also when it gives no
    /// A or U, so that a box or a line being built can be seen: its box, then its U line.
    void flankingElement(int e)
    {
        if (e < 0 || e >= kFlankingCount) return;
        const FlankingElement& f = m_store.flanking[size_t(e)];
        auto box = [](const std::array<uint16_t, 6>& a) {
            Box b{};
            for (int k = 0; k < 3; ++k) {
                b.lo[k] = std::min(a[size_t(2 * k)], a[size_t(2 * k + 1)]);
                b.hi[k] = std::max(a[size_t(2 * k)], a[size_t(2 * k + 1)]);
            }
            return b;
        };
        if (f.areaDefined()) touchingOutline(box(f.area), true);
        if (f.ulineDefined()) {
            const Box l = box(f.uline);
            if (!touchesCutBox(blockOf(l), m_store.cutBox)) return;
            const Box c = boxOf(clipToCutBox(blockOf(l), m_store.cutBox));
            std::vector<OverlaySegment> edge = {segment(c.lo, c.hi)};
            stroke(5, kWhite).segments = edge;
            stroke(3, kULineColour).segments = std::move(edge);
        }
    }

    void results(int kind)
    {
        switch (kind) {
        case 2:
        case 10: flankingArea(0); break;
        case 3:
        case 4: flankingArea(kind - 2); break;
        case 5:
        case 6:
        case 7: flankingULine(kind - 5); break;
        case 8:
        case 9:
        case 15:
            for (int e = 0; e < 3; ++e) flankingArea(e);
            break;
        case 12:
        case 13:
        case 14: {
            const int flat = m_store.nz() == 1 ? 2 : m_store.ny() == 1 ? 1 : 0;
            flankingArea(kind - 12, flat);
            break;
        }
        default: break;
        }
    }

private:
    OverlayStroke& stroke(float width, uint32_t rgb)
    {
        m_strokes.push_back(OverlayStroke{width, rgb, {}});
        return m_strokes.back();
    }

    const ModelStore& m_store;
    Box m_cut;
    std::vector<OverlayStroke> m_strokes;
};

}  // namespace

std::vector<OverlayStroke> buildOverlay(const ModelStore& store, const TableHighlight& h)
{
    OverlayBuilder o(store);
    switch (h.focus) {
    case TableFocus::Raster:
        o.gridLinesAlong(h.range.axis, nullptr);
        o.slabOutline(h.range);
        o.tripod();
        break;
    case TableFocus::Dimensions:
        o.gridLinesAlong(h.range.axis, &h.boundaries);
        o.slabOutline(h.range);
        o.tripod();
        break;
    case TableFocus::Coordinates:
        o.gridLinesAlong(h.range.axis, nullptr);
        o.coordinatePlanes();
        if (h.range.axis >= 0) {
            Box plane = wholeGrid(store);
            plane.lo[h.range.axis] = plane.hi[h.range.axis] = h.range.hi;
            o.touchingOutline(plane, false);
        }
        // With the origin in the cut box the tripod runs along the coordinate axes.
        o.tripod();
        break;
    case TableFocus::Results: o.results(h.resultKind); break;
    case TableFocus::Blocks:
        if (h.block >= 0 && h.block < store.blockCount) {
            const Block& b = store.blocks[size_t(h.block)];
            o.touchingOutline(Box{{b.x1, b.y1, b.z1}, {b.x2, b.y2, b.z2}}, true);
        }
        o.tripod();
        break;
    case TableFocus::Flanking:
        // The grid lines on the cut box's lowest faces show the grid points a pick snaps to.
        for (int normal = 2; normal >= 0; --normal) o.gridLines(normal, nullptr);
        o.flankingElement(h.element);
        o.tripod();
        break;
    default: break;
    }
    std::vector<OverlayStroke> strokes = o.take();
    strokes.erase(
        std::remove_if(strokes.begin(), strokes.end(), [](const OverlayStroke& s) { return s.segments.empty(); }),
        strokes.end());
    return strokes;
}

}  // namespace velda
