/*
 * Turns the face list into coloured triangles, one mesh per used material colour. buildSceneMeshes
 * walks the visible faces once and hands each side to MeshBuilder, which either emits flat
 * rectangles, faded outside a highlighted plane range, or cuts each grid cell into temperature
 * bands. Triangles are wound clockwise seen from the side they face, which is the front face the
 * drawing code must select. Coordinates stay plane indices until the corners are looked up in the
 * store.
 */
#include "views/scene_model/scene_mesh.h"

#include <algorithm>
#include <cmath>

#include "core/model/colour_palette.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "graphics/face_list.h"

namespace velda {

namespace {

constexpr uint32_t rgbOf(const ColourEntry& c) { return packRgb(c.r, c.g, c.b); }

/// A rectangle on a face's plane: plane indices per axis, lo..hi.
struct Rect {
    int lo[3], hi[3];
};

Rect faceRect(const Face& f) { return {{f.x1, f.y1, f.z1}, {f.x2, f.y2, f.z2}}; }

/// The four corners of a rectangle in the normal axis' plane, clockwise seen from the front side
/// whose outward direction is `front` (0 −X … 5 +Z).
void cornersClockwise(const Rect& r, int front, int (&out)[4][3])
{
    // The axes follow cyclically: for front 5 (+Z), a is 2, p is 0 (X) and q is 1 (Y). Only lo is
    // read on axis a, since a face lies in one plane.
    const int a = front >> 1, p = (a + 1) % 3, q = (a + 2) % 3;
    // (p, q) in this order runs anticlockwise seen from +a.
    static const int fwd[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Odd fronts look from the positive side, where the (p, q) order is anticlockwise, so the walk
    // is reversed; even fronts see it mirrored and need no reversal.
    static const int rev[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int(*o)[2] = (front & 1) ? rev : fwd;
    for (int c = 0; c < 4; ++c) {
        out[c][a] = r.lo[a];
        out[c][p] = o[c][0] ? r.hi[p] : r.lo[p];
        out[c][q] = o[c][1] ? r.hi[q] : r.lo[q];
    }
}

void frontNormal(int front, float (&n)[3])
{
    n[0] = n[1] = n[2] = 0;
    n[front >> 1] = (front & 1) ? 1.0f : -1.0f;
}

// Appends the triangles of one side of a face to a mesh. It keeps references to the store and the
// scale, so both must outlive it; the range is copied.
class MeshBuilder {
public:
    MeshBuilder(const ModelStore& s, DisplayMode mode, const ColourScale& scale, const PlaneRange& range)
        : m_store(s), m_mode(mode), m_scale(scale), m_range(range)
    {
    }

    void addSide(ColourMesh& mesh, const Face& f, bool own)
    {
        // Flipping the lowest bit keeps the axis and reverses the sign: a face towards +X (1) is
        // seen from the neighbour's side as −X (0).
        const int front = own ? f.direction : (f.direction ^ 1);
        if (m_mode == DisplayMode::Temperatures) {
            addTemperatureSide(mesh, f, front);
            return;
        }
        const uint32_t rgb = sideColour(f, own);
        const Rect r = faceRect(f);
        if (m_range.axis < 0) {
            addRect(mesh, r, front, rgb);
            return;
        }
        const int a = m_range.axis;
        if (a == f.normalAxis()) {
            // A face lying across the range's axis has one plane index there, so it is kept or
            // faded whole; the planes at both ends of the range count as inside.
            const bool inside = r.lo[a] >= m_range.lo && r.lo[a] <= m_range.hi;
            addRect(mesh, r, front, inside ? rgb : fadeColour(rgb));
            return;
        }
        // Up to three parts along the range's axis: before, inside and after the range.
        const int cuts[4] = {r.lo[a], std::clamp(m_range.lo, r.lo[a], r.hi[a]),
                             std::clamp(m_range.hi, r.lo[a], r.hi[a]), r.hi[a]};
        // Empty parts are skipped. A face from 2 to 10 with range 4 to 6 gives 2–4 faded, 4–6 full
        // and 6–10 faded; with range 12 to 14 the cuts are 2, 10, 10, 10 and one faded part
        // remains.
        for (int k = 0; k < 3; ++k) {
            if (cuts[k + 1] <= cuts[k]) continue;
            Rect part = r;
            part.lo[a] = cuts[k];
            part.hi[a] = cuts[k + 1];
            addRect(mesh, part, front, k == 1 ? rgb : fadeColour(rgb));
        }
    }

private:
    // The neighbour's block is looked up only for faces between colours, because buildSceneMeshes
    // asks for the far side of no others.
    uint32_t sideColour(const Face& f, bool own) const
    {
        const auto& blocks = m_store.blocks;
        const ColourEntry& mine = m_store.colours[blocks[f.block].colour];
        if (m_mode == DisplayMode::Materials) return rgbOf(own ? mine : m_store.colours[blocks[f.neighbour].colour]);
        // Boundary conditions: each material surface shows what it touches.
        if (own) return f.betweenColours ? rgbOf(m_store.colours[blocks[f.neighbour].colour]) : kFreeSurfaceColour;
        return rgbOf(mine);
    }

    void point(const int (&g)[3], float (&out)[3]) const
    {
        for (int a = 0; a < 3; ++a) out[a] = m_store.planeCoordinate(a, g[a]);
    }

    void addRect(ColourMesh& mesh, const Rect& r, int front, uint32_t rgb) const
    {
        int c[4][3];
        cornersClockwise(r, front, c);
        MeshTriangle t{};
        frontNormal(front, t.n);
        t.rgb = rgb;
        static const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& ix : tri) {
            for (int v = 0; v < 3; ++v) point(c[ix[v]], t.p[v]);
            mesh.triangles.push_back(t);
        }
    }

    // Works cell by cell because temperatures are known at grid points: each cell becomes two
    // triangles, over which the temperature is taken as linear. The block colours and the
    // highlighted range play no part here.
    void addTemperatureSide(ColourMesh& mesh, const Face& f, int front) const
    {
        const Rect r = faceRect(f);
        const int a = f.normalAxis(), p = (a + 1) % 3, q = (a + 2) % 3;
        MeshTriangle t{};
        frontNormal(front, t.n);
        const DisplayRanges& dr = m_store.ranges;
        for (int i = r.lo[p]; i < r.hi[p]; ++i)
            for (int j = r.lo[q]; j < r.hi[q]; ++j) {
                Rect cell = r;
                cell.lo[p] = i;
                cell.hi[p] = i + 1;
                cell.lo[q] = j;
                cell.hi[q] = j + 1;
                int c[4][3];
                cornersClockwise(cell, front, c);
                static const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
                for (const auto& ix : tri) {
                    double pts[3][3], temps[3];
                    for (int v = 0; v < 3; ++v) {
                        const auto& g = c[ix[v]];
                        for (int k = 0; k < 3; ++k) pts[v][k] = m_store.planeCoordinate(k, g[k]);
                        temps[v] = gridPointTemperature(m_store, g[0], g[1], g[2]);
                    }
                    for (const BandPiece& piece : temperatureBands(pts, temps, dr.tmin, dr.tmax, dr.tin1, m_scale)) {
                        t.rgb = piece.rgb;
                        // A fan keeps the winding of the triangle it was cut from.
                        for (size_t k = 1; k + 1 < piece.polygon.size(); ++k) {
                            const std::array<double, 3>* v[3] = {&piece.polygon[0], &piece.polygon[k],
                                                                 &piece.polygon[k + 1]};
                            for (int m = 0; m < 3; ++m)
                                for (int d = 0; d < 3; ++d) t.p[m][d] = float((*v[m])[size_t(d)]);
                            mesh.triangles.push_back(t);
                        }
                    }
                }
            }
    }

    const ModelStore& m_store;
    DisplayMode m_mode;
    const ColourScale& m_scale;
    PlaneRange m_range;
};

struct TempPoint {
    std::array<double, 3> p;
    double t;
};

/// The part of a convex polygon where t ≥ limit (keepAbove) or t ≤ limit, by linear
/// interpolation along the edges; a corner within `slack` of the limit counts as inside.
std::vector<TempPoint> clipPolygon(const std::vector<TempPoint>& in, double limit, bool keepAbove, double slack)
{
    std::vector<TempPoint> out;
    if (in.empty()) return out;
    // The slack keeps rounding from cutting slivers off corners that lie on a band limit.
    auto inside = [&](const TempPoint& v) { return keepAbove ? v.t >= limit - slack : v.t <= limit + slack; };
    for (size_t i = 0; i < in.size(); ++i) {
        const TempPoint& a = in[i];
        const TempPoint& b = in[(i + 1) % in.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            // The divisor cannot be zero: one end is inside and the other is not, so their
            // temperatures differ. From 12 to 38 with limit 25, s is 0.5.
            const double s = (limit - a.t) / (b.t - a.t);
            TempPoint m;
            for (int d = 0; d < 3; ++d) m.p[size_t(d)] = a.p[size_t(d)] + s * (b.p[size_t(d)] - a.p[size_t(d)]);
            // Set to the limit itself rather than interpolated, so a second clip of the same
            // polygon sees no rounding error here.
            m.t = limit;
            out.push_back(m);
        }
    }
    return out;
}

}  // namespace

// Red sits in the lowest byte, then green, then blue; each is faded on its own.
uint32_t fadeColour(uint32_t rgb)
{
    return packRgb(fadeComponent(uint8_t(rgb)), fadeComponent(uint8_t(rgb >> 8)), fadeComponent(uint8_t(rgb >> 16)));
}

double gridPointTemperature(const ModelStore& store, int i, int j, int k)
{
    // Without a grid or field, or where the grid point has no valid node number, the answer is 0
    // rather than an error.
    if (!store.nodeGrid || !store.field) return 0;
    const int32_t v = store.nodeGrid->at(i, j, k);
    if (v < 0 || v >= store.field->size()) return 0;
    return (*store.field)[size_t(v)];
}

// Cuts a triangle at multiples of step and colours each piece by the start of its band. With tmin
// 0, tmax 100, step 10 and corners at 12, 25 and 38, the bands start at 10, 20 and 30 and take
// scale positions 0.1, 0.2 and 0.3.
std::vector<BandPiece> temperatureBands(const double (&p)[3][3], const double (&t)[3], double tmin, double tmax,
                                        double step, const ColourScale& scale)
{
    std::vector<BandPiece> pieces;
    std::vector<TempPoint> tri(3);
    for (int v = 0; v < 3; ++v) tri[size_t(v)] = {{p[v][0], p[v][1], p[v][2]}, t[v]};
    auto emit = [&](std::vector<TempPoint> poly, uint32_t rgb, double start) {
        if (poly.size() < 3) return;
        BandPiece piece{{}, rgb, start};
        for (const TempPoint& q : poly) piece.polygon.push_back(q.p);
        pieces.push_back(std::move(piece));
    };
    // Written as negations so that NaN also lands here; the whole triangle then gets the outside
    // colour and no division by the range takes place.
    if (!(step > 0) || !(tmax > tmin)) {
        emit(tri, kScaleOutsideColour, tmin);
        return pieces;
    }
    const double slack = step / 1000;
    double lo = std::min({t[0], t[1], t[2]}), hi = std::max({t[0], t[1], t[2]});
    bool below = lo<tmin, above = hi> tmax;
    if (below) lo = tmin;
    if (above) hi = tmax;
    // Bands start at multiples of step, not at tmin. With tmin 5, step 10 and a lowest corner of
    // 7, b moves from 0 to 10 and what lies under 10 gets the outside colour.
    double b = std::floor(lo / step) * step;
    if (b < tmin) {
        below = true;
        b += step;
    }
    // The half step puts the loop's end between two band starts, so rounding in the repeated
    // additions cannot drop or add a band: a highest corner of 38 gives 35, and 30 is the last
    // start.
    double e = (std::floor(hi / step) + 0.5) * step;
    if (e > tmax) {
        above = true;
        e -= step;
    }
    if (below) emit(clipPolygon(tri, b, false, slack), kScaleOutsideColour, tmin);
    // A triangle far beyond the range has no bands; bound the loop for absurd steps.
    for (int guard = 0; b <= e && guard < 100000; ++guard) {
        emit(clipPolygon(clipPolygon(tri, b, true, slack), b + step, false, slack),
             scale.scaleColour((b - tmin) / (tmax - tmin)), b);
        b += step;
    }
    // After the loop b is the end of the last band, so the outside colour joins it without a gap;
    // if no band was drawn, b is still the first start.
    if (above) emit(clipPolygon(tri, b, true, slack), kScaleOutsideColour, tmax);
    return pieces;
}

std::vector<ColourMesh> buildSceneMeshes(const ModelStore& store, const FaceList& faces, DisplayMode mode,
                                         const ColourScale& scale, const PlaneRange& highlight)
{
    std::vector<ColourMesh> meshes;
    if (mode == DisplayMode::Temperatures && !store.field) return meshes;
    // Fading applies to flat colours only, so a highlight is dropped in the temperature display.
    const PlaneRange range = mode == DisplayMode::Temperatures ? PlaneRange{} : highlight;
    MeshBuilder builder(store, mode, scale, range);
    // Each face goes to the mesh of the colour of its own block and, between colours, to that of
    // its neighbour's; one pass over the faces fills every mesh.
    std::vector<int> meshOf(kColourCount, -1);
    // All meshes are created before any is filled, so the references passed to addSide stay valid.
    // A colour that is unused or no material keeps −1 and gets no triangles.
    for (int c = 0; c < kColourCount; ++c)
        if (store.colours[size_t(c)].used && store.colours[size_t(c)].isMaterial()) {
            meshOf[size_t(c)] = int(meshes.size());
            meshes.push_back({c, {}});
        }
    for (const Face& f : faces.faces()) {
        if (f.hidden) continue;
        const int own = meshOf[store.blocks[f.block].colour];
        if (own >= 0) builder.addSide(meshes[size_t(own)], f, true);
        // A face between two colours is added twice with opposite windings, so each material's
        // mesh is closed by its own side of the shared surface.
        if (f.betweenColours) {
            const int other = meshOf[store.blocks[f.neighbour].colour];
            if (other >= 0) builder.addSide(meshes[size_t(other)], f, false);
        }
    }
    return meshes;
}

}  // namespace velda
