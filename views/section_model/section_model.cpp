/*
 * Converts between grid indices, model units of the section and pixels. Planes are clamped before
 * they are used to pick blocks, and sectionRects keeps the list order, on which rectAt relies to
 * find the topmost rectangle. snapPoint and edgeAt take their reach in pixels and use the
 * SectionTransform to compare it with distances in the model.
 */
#include "views/section_model/section_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model/model_store.h"

namespace velda {

// The drawn pair is the two axes other than the normal, in rising order: normal 0 gives 1 and 2,
// normal 1 gives 0 and 2, normal 2 gives 0 and 1.
int sectionU(int normal) { return normal == 0 ? 1 : 0; }
int sectionV(int normal) { return normal == 2 ? 1 : 2; }

SectionPlane clampPlane(const ModelStore& store, SectionPlane plane)
{
    plane.normal = std::clamp(plane.normal, 0, 2);
    // The inner max keeps the upper limit at 0 on an axis without cells; a limit of -1 would lie
    // below the lower one, for which std::clamp is undefined.
    plane.depth = std::clamp(plane.depth, 0, std::max(int(store.axis(plane.normal).n) - 1, 0));
    return plane;
}

SectionPlane planeShowingBlock(const ModelStore& store, SectionPlane plane, int block)
{
    plane = clampPlane(store, plane);
    if (block < 0 || block >= store.blockCount) return plane;
    const Block& b = store.blocks[size_t(block)];
    const int n = plane.normal, cells = int(store.axis(n).n);
    const int lo = n == 0 ? b.x1 : n == 1 ? b.y1 : b.z1;
    const int hi = std::min(int(n == 0 ? b.x2 : n == 1 ? b.y2 : b.z2), cells);
    // hi is exclusive, so a block with lo 1 and hi 2 moves depth 0 to 1. When nothing is left
    // between lo and hi, also after the cut at the grid's end, the depth stays.
    if (hi > lo) plane.depth = std::clamp(plane.depth, lo, hi - 1);
    return plane;
}

std::vector<SectionRect> sectionRects(const ModelStore& store, const SectionPlane& section)
{
    const SectionPlane plane = clampPlane(store, section);
    const int n = plane.normal, u = sectionU(n), v = sectionV(n);
    auto lo = [](const Block& b, int a) { return int(a == 0 ? b.x1 : a == 1 ? b.y1 : b.z1); };
    auto hi = [](const Block& b, int a) { return int(a == 0 ? b.x2 : a == 1 ? b.y2 : b.z2); };
    std::vector<SectionRect> rects;
    for (int i = 0; i < store.blockCount; ++i) {
        const Block& b = store.blocks[size_t(i)];
        if (!(lo(b, n) <= plane.depth && plane.depth < hi(b, n))) continue;
        auto at = [&](int a, int p) { return double(store.planeCoordinate(a, std::min(p, int(store.axis(a).n)))); };
        SectionRect r;
        r.block = i;
        r.colour = b.colour;
        r.u0 = at(u, lo(b, u));
        r.u1 = at(u, hi(b, u));
        r.v0 = at(v, lo(b, v));
        r.v1 = at(v, hi(b, v));
        // A block that is flat in the section, or lies wholly beyond the grid's last plane, has no
        // area and is dropped. A position in rects can therefore differ from the block's list
        // position, which r.block carries.
        if (r.u1 > r.u0 && r.v1 > r.v0) rects.push_back(r);
    }
    return rects;
}

void SectionTransform::fit(double width, double height, double uLength, double vLength, double margin)
{
    // At least one pixel is kept for the drawing, so a view smaller than its margins still gets a
    // positive scale, by which toModel divides.
    const double w = std::max(width - 2 * margin, 1.0), h = std::max(height - 2 * margin, 1.0);
    const double ul = uLength > 0 ? uLength : 1, vl = vLength > 0 ? vLength : 1;
    // The smaller ratio makes both directions fit, and the space left over is split evenly. A 600
    // × 100 box in 300 × 100 pixels without margin gets scale 0.5 and originY 75, so it is drawn
    // from y 25 to 75.
    scale = std::min(w / ul, h / vl);
    originX = margin + (w - ul * scale) / 2;
    originY = height - margin - (h - vl * scale) / 2;
}

void SectionTransform::zoomAt(double px, double py, double factor)
{
    // The point must be read before the scale changes; the origins are then solved so that it
    // falls on (px, py) again, also when the scale was clamped.
    const SectionPoint m = toModel(px, py);
    scale = std::clamp(scale * factor, 1e-9, 1e12);
    originX = px - m.u * scale;
    originY = py + m.v * scale;
}

namespace {

/// The plane coordinate of `axis` nearest to `c`, with its distance; none on an empty axis.
bool nearestPlane(const ModelStore& store, int axis, double c, double& best)
{
    const Axis& a = store.axis(axis);
    if (a.n == 0) return false;
    const auto begin = a.c.begin(), end = a.c.begin() + a.n;
    // a.c starts at plane 1, hence the + 1. For c = 130 on planes 0, 100 and 300 this gives k = 2,
    // and the loop compares planes 1 and 2; 100 wins at distance 30.
    const int k = int(std::lower_bound(begin, end, float(c)) - begin) + 1;  // plane index of the first ≥ c
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = std::max(k - 1, 0); i <= std::min(k, int(a.n)); ++i) {
        const double d = std::fabs(double(a.planeCoordinate(i)) - c);
        if (d < bestDistance) best = a.planeCoordinate(i), bestDistance = d;
    }
    return true;
}

}  // namespace

SnapResult snapPoint(const ModelStore& store, const SectionPlane& plane, const SectionTransform& t, SectionPoint p,
                     const std::vector<SectionPoint>& vertices, const SnapSettings& settings)
{
    const int ua = sectionU(plane.normal), va = sectionV(plane.normal);
    const double uLength = store.axis(ua).length(), vLength = store.axis(va).length();
    SnapResult r;
    r.point = p;
    if (settings.enabled) {
        // Eight pixels at scale 2 reach 4 model units, so snapping feels the same at each zoom.
        const double reach = settings.tolerancePx / std::max(t.scale, 1e-300);
        // Starts as the squared reach and shrinks to the nearest vertex found, so one comparison
        // serves as both limit and minimum.
        double bestVertex = reach * reach;
        const SectionPoint* vertex = nullptr;
        for (const SectionPoint& q : vertices) {
            const double du = q.u - p.u, dv = q.v - p.v, d = du * du + dv * dv;
            if (d <= bestVertex) bestVertex = d, vertex = &q;
        }
        if (vertex) {
            r.point = *vertex;
            r.kind = SnapKind::Vertex;
        } else {
            double pu = 0, pv = 0;
            const bool onU = nearestPlane(store, ua, p.u, pu) && std::fabs(pu - p.u) <= reach;
            const bool onV = nearestPlane(store, va, p.v, pv) && std::fabs(pv - p.v) <= reach;
            auto step = [&](double c) { return settings.step > 0 ? std::round(c / settings.step) * settings.step : c; };
            r.point.u = onU ? pu : step(p.u);
            r.point.v = onV ? pv : step(p.v);
            r.kind = onU && onV          ? SnapKind::Corner
                     : onU || onV        ? SnapKind::Plane
                     : settings.step > 0 ? SnapKind::Step
                                         : SnapKind::None;
        }
    }
    // Applies with snapping off as well, and after the kind is set: (340, -7) with step 5 becomes
    // (340, -5) and then (300, 0) in a box of 300 × 100, still reported as Step.
    if (settings.withinObject) {
        r.point.u = std::clamp(r.point.u, 0.0, uLength);
        r.point.v = std::clamp(r.point.v, 0.0, vLength);
    }
    return r;
}

int rectAt(const std::vector<SectionRect>& rects, SectionPoint p)
{
    for (int i = int(rects.size()) - 1; i >= 0; --i)
        if (rects[size_t(i)].contains(p.u, p.v)) return i;
    return -1;
}

int edgeAt(const SectionRect& r, const SectionTransform& t, double px, double py, double tolerancePx)
{
    const double x0 = t.x(r.u0), x1 = t.x(r.u1), y0 = t.y(r.v0), y1 = t.y(r.v1);  // y0 is the lower edge
    // Each edge is lengthened by the tolerance at both ends, so a corner can also be caught from
    // just outside the rectangle.
    const bool alongX = px >= x0 - tolerancePx && px <= x1 + tolerancePx;
    const bool alongY = py >= y1 - tolerancePx && py <= y0 + tolerancePx;
    double best = tolerancePx;
    int edge = -1;
    auto consider = [&](int e, double d, bool along) {
        // On equal distances the later call wins, so at a corner the bottom or top edge goes
        // before the left or right one.
        if (along && d <= best) best = d, edge = e;
    };
    consider(0, std::fabs(px - x0), alongY);
    consider(1, std::fabs(px - x1), alongY);
    consider(2, std::fabs(py - y0), alongX);
    consider(3, std::fabs(py - y1), alongX);
    return edge;
}

}  // namespace velda
