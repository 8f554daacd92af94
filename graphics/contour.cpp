/*
 * Works out temperatures and surface fluxes at grid nodes and draws lines of equal value across
 * the quads of the visible items. For each quad, quadValues supplies the corner values, from the
 * stream function, the surface flux or the temperature field according to the pass, and
 * contourQuad traces the levels between them. The two draw functions differ in what they require
 * of the pass and in the exchange made for flux mode, and share contourItems for the rest.
 */
#include "graphics/contour.h"

#include <algorithm>
#include <cmath>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "graphics/face_quads.h"
#include "graphics/level_step.h"
#include "graphics/stream_function.h"

namespace velda {

// Returns 0 when the grid or field is absent, or when the node's entry is negative or beyond the
// end of the field.
double nodeTemperature(const ModelStore& store, int i, int j, int k)
{
    if (!store.nodeGrid || !store.field) return 0;
    const int32_t v = store.nodeGrid->at(i, j, k);
    return v >= 0 && v < store.field->size() ? (*store.field)[size_t(v)] : 0.0;
}

// Bit 0 of d tells the positive direction and the remaining bits the axis n, so d = 1 is +X and d
// = 0 is -X. The up to four cells that meet at the node in the face plane are averaged by area.
// The result is positive when heat flows inward, against the outward direction.
double surfaceFlux(const ModelStore& store, int i, int j, int k, int d)
{
    if (!store.cellGrid) return 0;
    const CellGrid& grid = *store.cellGrid;
    const CutBox& cut = store.cutBox;
    const int n = d >> 1;
    const bool positive = d & 1;
    const int a = n == 0 ? 1 : 0, b = n == 2 ? 1 : 2;
    // Node i lies between cells i - 1 and i, so these offsets visit the four cells around the node
    // in the plane of axes a and b.
    static const int da[4] = {-1, 0, 0, -1}, db[4] = {-1, -1, 0, 0};
    const int node[3] = {i, j, k};
    const double T0 = nodeTemperature(store, i, j, k);
    double sumAq = 0, sumA = 0;
    int counted = 0;
    for (int pos = 0; pos < 4; ++pos) {
        int in[3] = {i, j, k}, out[3] = {i, j, k};
        in[a] = out[a] = node[a] + da[pos];
        in[b] = out[b] = node[b] + db[pos];
        in[n] = positive ? node[n] - 1 : node[n];
        out[n] = positive ? node[n] : node[n] - 1;
        if (!grid.inside(in[0], in[1], in[2])) continue;
        // Cells cut away by the box do not belong to the displayed surface and add neither flux
        // nor area.
        if (in[0] < cut.xmin || in[0] >= cut.xmax || in[1] < cut.ymin || in[1] >= cut.ymax || in[2] < cut.zmin ||
            in[2] >= cut.zmax)
            continue;
        const int cin = grid.at(in[0], in[1], in[2]);
        if (cin < 0 || !store.colours[size_t(cin)].isMaterial()) continue;
        if (!grid.inside(out[0], out[1], out[2])) continue;
        const double w = double(store.axis(a).w[size_t(in[a])]) * store.axis(b).w[size_t(in[b])];
        const int cout = grid.at(out[0], out[1], out[2]);
        // A neighbour that is neither material nor boundary keeps q at 0 but still counts its
        // area: fluxes 40 and 0 over equal areas average 20.
        double q = 0;
        if (cout >= 0 && store.colours[size_t(cout)].isMaterial()) {
            int inward[3] = {i, j, k}, outward[3] = {i, j, k};
            inward[n] += positive ? -1 : 1;
            outward[n] += positive ? 1 : -1;
            const double Tin = nodeTemperature(store, inward[0], inward[1], inward[2]);
            const double Tout = nodeTemperature(store, outward[0], outward[1], outward[2]);
            const double din = store.axis(n).w[size_t(in[n])], dout = store.axis(n).w[size_t(out[n])];
            const double lin = store.colours[size_t(cin)].lamb, lout = store.colours[size_t(cout)].lamb;
            // The mean of the one-sided conduction fluxes on the two sides of the node, with grun
            // scaling the cell widths. For conductivities 1 inside and 2 outside, temperatures 20,
            // 10 and 0 from inside to outside, and widths and grun of 1, it is (-10 - 20) / 2 =
            // -15.
            q = (lin * (T0 - Tin) / din + lout * (Tout - T0) / dout) / (2.0 * store.grun);
        } else if (cout >= 0 && store.colours[size_t(cout)].type == ColourType::Boundary) {
            q = store.colours[size_t(cout)].hglo * (store.colours[size_t(cout)].temp - T0);
        } else if (cout >= 0 && store.colours[size_t(cout)].type == ColourType::ZoneBoundary) {
            // The zone's solved air temperature, not its unused temp field.
            q = store.colours[size_t(cout)].hglo * (store.colours[size_t(cout)].zoneTemperature - T0);
        }
        sumAq += w * q;
        sumA += w;
        ++counted;
    }
    return counted > 0 ? sumAq / sumA : 0.0;
}

void quadValues(const PicturePass& pass, const Face& f, bool own, const int (&nodes)[4][3], double (&values)[4])
{
    if (pass.fluxMode && pass.stream) {
        pass.stream->quadValues(f, own, nodes, values);
        return;
    }
    const int outward = outwardDirection(f, own);
    for (int c = 0; c < 4; ++c) {
        if (pass.fluxMode)
            values[c] = std::fabs(surfaceFlux(pass.store, nodes[c][0], nodes[c][1], nodes[c][2], outward));
        else
            values[c] = nodeTemperature(pass.store, nodes[c][0], nodes[c][1], nodes[c][2]);
    }
}

void contourQuad(const double (&f)[4], const ScreenPoint (&p)[4], const DisplayRanges& r, const LineStyleSet& styles,
                 bool fluxMode, const SegmentSink& sink)
{
    double lo = std::min(std::min(f[0], f[1]), std::min(f[2], f[3]));
    double hi = std::max(std::max(f[0], f[1]), std::max(f[2], f[3]));
    if (fluxMode) {
        if (lo > 1e36) return;
    } else {
        lo = std::max(lo, double(r.tmin));
        hi = std::min(hi, double(r.tmax));
    }
    const double tin1 = r.tin1, tin2 = r.tin2;
    if (!(tin1 > 0)) return;
    double L = std::floor(lo / tin1) * tin1;
    // Rounding down may land below tmin, so the first level moves up to the next multiple; flux
    // levels are not held to the range.
    if (!fluxMode && L < r.tmin) L += tin1;
    const double U = (std::floor(hi / tin1) + 0.5) * tin1;
    if (L > U) return;
    const double step = levelStep(L, U, tin1);
    int drawn = 0;
    for (float level = float(L); level <= U && drawn <= kMaxLevelsPerQuad; level += float(step), ++drawn) {
        // The ratio is near 0 or near 1 at a multiple of tin2, depending on how rounding fell, so
        // both ends are tested. A tin2 of 0 gives NaN, fails both tests and leaves the first
        // style.
        const double ratio = std::fmod(std::fabs(level / tin2), 1.0);
        const bool second = ratio < 0.0001 || ratio > 0.9999;
        const Pen pen{styles.colour[second ? LineStyleSet::Isotherm2 : LineStyleSet::Isotherm1],
                      styles.width[second ? LineStyleSet::Isotherm2 : LineStyleSet::Isotherm1]};
        // Width 0 hides a style; the level still counts towards the limit.
        if (pen.width <= 0) continue;
        double x = level;
        // The edge test below is strict, so a level equal to a corner value would miss both edges
        // there. A small shift avoids this: level 4 at a corner of 4 is traced at 4.0001 and cuts
        // one of the adjoining edges.
        for (int c = 0; c < 4; ++c)
            if (x == f[c]) x += 0.0001 * tin1;
        ScreenPoint first;
        int crossings = 0;
        for (int k = 0; k < 4; ++k) {
            const double fa = f[k], fb = f[(k + 1) & 3];
            if (!((fa < x && x < fb) || (fb < x && x < fa))) continue;
            const double t = (x - fa) / (fb - fa);
            const ScreenPoint& a = p[k];
            const ScreenPoint& b = p[(k + 1) & 3];
            const ScreenPoint point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.depth + (b.depth - a.depth) * t};
            // Going once round the quad crosses a level 0, 2 or 4 times, so crossings pair up in
            // edge order. In a saddle this joins edges 0 and 1, then 2 and 3, the same division
            // that cutBand makes for corners 0, 10, 0, 10.
            if (crossings++ % 2 == 0)
                first = point;
            else
                sink(first, point, pen);
        }
        if (level + float(step) == level) break;  // the increment is lost in single precision
    }
}

namespace {

void contourItems(PicturePass& pass)
{
    const SegmentSink sink = [&pass](const ScreenPoint& a, const ScreenPoint& b, const Pen& pen) {
        pass.drawLine(a, b, pen);
    };
    for (const DrawItem& item : pass.items) {
        const Face& face = pass.faceOf(item);
        forEachQuad(face, item.own, [&](const int(&nodes)[4][3]) {
            double values[4];
            quadValues(pass, face, item.own, nodes, values);
            ScreenPoint points[4];
            for (int c = 0; c < 4; ++c) points[c] = pass.project(nodes[c][0], nodes[c][1], nodes[c][2]);
            contourQuad(values, points, pass.store.ranges, pass.store.lineStyles, pass.fluxMode, sink);
        });
    }
}

}  // namespace

void drawIsotherms(PicturePass& pass)
{
    if (!pass.store.field) return;
    contourItems(pass);
}

void drawFluxLines(PicturePass& pass)
{
    if (!pass.store.field) return;
    // Two-dimensional objects are contoured from the stream function, so without one there is
    // nothing to draw.
    if (isTwoDimensional(pass.store) && !pass.stream) return;
    // contourQuad expects the range and styles in the store to be exchanged already, so this
    // object is made first and lives until the contouring is done.
    FluxModeExchange exchange(pass);
    contourItems(pass);
}

}  // namespace velda
