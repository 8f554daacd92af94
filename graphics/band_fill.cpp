/*
 * Cuts quads that carry a value at each corner into bands between levels and paints each band in
 * one flat colour. fillBands fetches the values and screen points of a quad, cutQuadIntoBands
 * chooses the levels and colours, and cutBand turns one band into triangles for a sink. The sink
 * gathers the triangles of the whole pass in one SpanRenderer, which paints them in a single
 * render call at the end.
 */
#include "graphics/band_fill.h"

#include <algorithm>
#include <cmath>

#include "core/model/colour_palette.h"
#include "core/model/model_store.h"
#include "graphics/face_quads.h"
#include "graphics/level_step.h"
#include "graphics/span_renderer.h"

namespace velda {

namespace {

constexpr Colour kGrey = kScaleOutsideColour;

// Collects the polygon of band [a, b] and emits its triangles as fans.
void cutBand(const double (&f)[4], const ScreenPoint (&p)[4], double a, double b, double e, Colour colour,
             const TriangleSink& sink)
{
    // Four corners plus at most two crossings on each of the four edges make 12 points, the most
    // one band can yield.
    ScreenPoint pts[12];
    double val[12];
    int n = 0;
    auto lerp = [&](int k, double t) {
        const ScreenPoint& u = p[k];
        const ScreenPoint& v = p[(k + 1) & 3];
        return ScreenPoint{u.x + (v.x - u.x) * t, u.y + (v.y - u.y) * t, u.depth + (v.depth - u.depth) * t};
    };
    for (int k = 0; k < 4; ++k) {
        const double fk = f[k], fn = f[(k + 1) & 3];
        if (a - e <= fk && fk <= b + e) pts[n] = p[k], val[n++] = fk;
        double ts[2];
        double vs[2];
        int m = 0;
        for (double level : {a, b}) {
            // A crossing counts when its level is more than e from both corner values; a nearer
            // corner already passes the test above, so the same point is not taken twice.
            if ((fk + e < level && level < fn - e) || (fn + e < level && level < fk - e)) {
                ts[m] = (level - fk) / (fn - fk);
                vs[m++] = level;
            }
        }
        // On a falling edge b is met before a, so the crossings are put into walking order to keep
        // the outline from folding over itself.
        if (m == 2 && ts[1] < ts[0]) std::swap(ts[0], ts[1]), std::swap(vs[0], vs[1]);
        for (int i = 0; i < m; ++i) pts[n] = lerp(k, ts[i]), val[n++] = vs[i];
    }
    if (n < 3) return;
    // Corner values 0, 10, 0, 10 and band [4, 6] give eight points with values 4, 6, 6, 4, 4, 6,
    // 6, 4. The first fan closes at the fourth point, back on its starting level, and the second
    // begins at the fifth; a single fan would also cover the gap between the two pieces.
    const bool saddle = n >= 6;
    auto near = [&](int i, double level) { return std::fabs(val[i] - level) <= e; };
    int start = 0;
    for (int i = 2; i < n;) {
        if (i - start < 2) {
            ++i;
            continue;
        }
        sink(pts[start], pts[i - 1], pts[i], colour);
        if (saddle && ((near(start, a) && near(i, a)) || (near(start, b) && near(i, b)))) {
            start = i + 1;  // the fan closes; the next point starts a new one
            i = start + 2;
            continue;
        }
        ++i;
    }
}

}  // namespace

void cutQuadIntoBands(const double (&f)[4], const ScreenPoint (&p)[4], const DisplayRanges& r, bool fluxMode,
                      bool heatFlow, const ColourScale& scale, const TriangleSink& sink)
{
    double lo = std::min(std::min(f[0], f[1]), std::min(f[2], f[3]));
    double hi = std::max(std::max(f[0], f[1]), std::max(f[2], f[3]));
    const double tin1 = r.tin1;
    double e = 0.001 * std::min(hi - lo, tin1);
    if (fluxMode && lo == 0 && hi == 0) {
        cutBand(f, p, -1e38, 1e38, 0.001, kGrey, sink);
        return;
    }
    if (!(tin1 > 0)) return;
    if (fluxMode && heatFlow) {
        if (lo > 1e36) {
            cutBand(f, p, -1e38, 1e38, e, kGrey, sink);
            return;
        }
        // The extra half increment keeps rounding in the repeated additions from dropping the last
        // strip: values 0.2 to 2.5 with tin1 1 give U = 2.5 and strips from 0, 1 and 2.
        const double U = (std::floor(hi / tin1) + 0.5) * tin1;
        const double first = std::floor(lo / tin1) * tin1, step = levelStep(first, U, tin1);
        int n = 0;
        for (double L = first; L <= U && n <= kMaxLevelsPerQuad; L += step, ++n) {
            cutBand(f, p, L, L + step, e, bandColour(L, tin1, r.tin2), sink);
            if (L + step == L) break;
        }
        return;
    }
    bool below = lo<r.tmin, above = hi> r.tmax;
    if (below) lo = r.tmin;
    if (above) hi = r.tmax;
    double L = std::floor(lo / tin1) * tin1;
    // Coloured bands start on multiples of tin1, so the rest between tmin and the first multiple
    // goes grey: with tmin 0.5 and lowest value 0.7, L moves from 0 to 1.
    if (L < r.tmin) L += tin1, below = true;
    double U = (std::floor(hi / tin1) + 0.5) * tin1;
    if (U > r.tmax) U -= tin1, above = true;
    if (below) cutBand(f, p, -1e38, L, e, kGrey, sink);
    const double span = double(r.tmax) - r.tmin;
    const double step = levelStep(L, U, tin1);
    for (int n = 0; L <= U && n <= kMaxLevelsPerQuad; ++n) {
        cutBand(f, p, L, L + step, e, scale.scaleColour((L - r.tmin) / span), sink);
        // At large magnitudes adding step may leave L unchanged, which would cut the same band
        // again and again.
        if (L + step == L) break;
        L += step;
    }
    // The loop has normally moved L to the upper edge of the last coloured band, so grey continues
    // from there without a gap.
    if (above) cutBand(f, p, L, 1e38, e, kGrey, sink);
}

void fillBands(PicturePass& pass)
{
    if (!pass.store.field || !pass.scale) return;
    const bool heatFlow = pass.fluxMode && isTwoDimensional(pass.store);
    if (heatFlow && !pass.stream) return;
    SpanRenderer spans(pass.W, pass.H);
    for (const DrawItem& item : pass.items) {
        const Face& face = pass.faceOf(item);
        const TriangleSink sink = [&](const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, Colour colour) {
            // Triangles wholly beyond one side of the picture are dropped before they add edges.
            if ((a.x <= 0 && b.x <= 0 && c.x <= 0) || (a.y <= 0 && b.y <= 0 && c.y <= 0) ||
                (a.x >= pass.W && b.x >= pass.W && c.x >= pass.W) || (a.y >= pass.H && b.y >= pass.H && c.y >= pass.H))
                return;
            const int32_t poly = spans.addPolygon(&item, colour);
            spans.addEdge(a.x, a.y, b.x, b.y, poly);
            spans.addEdge(b.x, b.y, c.x, c.y, poly);
            spans.addEdge(c.x, c.y, a.x, a.y, poly);
        };
        forEachQuad(face, item.own, [&](const int(&nodes)[4][3]) {
            double values[4];
            quadValues(pass, face, item.own, nodes, values);
            ScreenPoint points[4];
            for (int c = 0; c < 4; ++c) points[c] = pass.project(nodes[c][0], nodes[c][1], nodes[c][2]);
            cutQuadIntoBands(values, points, pass.store.ranges, pass.fluxMode, heatFlow, *pass.scale, sink);
        });
    }
    spans.render(pass.surface, pass.interruption);
}

}  // namespace velda
