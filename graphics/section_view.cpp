/*
 * Keeps the window of a section in model units and maps it to pixels. Choosing a section computes
 * its total window; fit then derives scale and offsets from the current window, and project and
 * selectSectionItems use them. The zoom and pan steps change the window but not the transform, so
 * fit must run again before the next projection or pixel-based step. They also save the old window
 * in previous, which swapPrevious brings back.
 */
#include "graphics/section_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/model/model_store.h"
#include "graphics/face_list.h"

namespace velda {

void SectionView::setProjection(Projection p, FillMode& fill, const ModelStore& store)
{
    if (p == Projection::Perspective) {
        projection = p;
        navigation = NavigationMode::Rotate;
        if (fill == FillMode::Patterns) fill = FillMode::Materials;
        return;
    }
    // Sections do not offer boundary conditions, and offer fluxes just for a two-dimensional
    // object; either falls back to no fill.
    if (fill == FillMode::BoundaryConditions || (fill == FillMode::Fluxes && !isTwoDimensional(store)))
        fill = FillMode::NoFill;
    // Must be set before computeTotal, which maps the extents through sectionCoordinates for this
    // projection.
    projection = p;
    computeTotal(store);
}

void SectionView::sectionCoordinates(double x, double y, double z, double& u, double& v) const
{
    // V grows downwards, so the model's upward axis is negated. The Min and Max sections of an
    // axis are seen from opposite sides, hence their mirrored U.
    switch (projection) {
    case Projection::SectionXmin: u = -y, v = -z; break;
    case Projection::SectionXmax: u = y, v = -z; break;
    case Projection::SectionYmin: u = x, v = -z; break;
    case Projection::SectionYmax: u = -x, v = -z; break;
    case Projection::SectionZmin: u = -x, v = -y; break;
    case Projection::SectionZmax: u = x, v = -y; break;
    default: u = x, v = -z; break;
    }
}

void SectionView::computeTotal(const ModelStore& store)
{
    const Extents& e = store.extents;
    double umin = 1e300, umax = -1e300, vmin = 1e300, vmax = -1e300;
    // The three bits of c pick 0 or the full extent per axis, visiting the eight corners of the
    // object; minima and maxima are needed because negated axes swap the ends.
    for (int c = 0; c < 8; ++c) {
        double u, v;
        sectionCoordinates(c & 1 ? e.X : 0, c & 2 ? e.Y : 0, c & 4 ? e.Z : 0, u, v);
        umin = std::min(umin, u), umax = std::max(umax, u), vmin = std::min(vmin, v), vmax = std::max(vmax, v);
    }
    const double du = umax - umin, dv = vmax - vmin;
    // A margin of 2.5% on each side: in SectionXmin with Y = 4, U runs from -4 to 0 and the window
    // from -4.1 to 0.1.
    total = {float(umin - 0.025 * du), float(umax + 0.025 * du), float(vmin - 0.025 * dv), float(vmax + 0.025 * dv)};
    // Resetting previous as well keeps swapPrevious from restoring a window in another section's
    // coordinates.
    current = previous = total;
    navigation = NavigationMode::ZoomWindow;
}

void SectionView::fit(int width, int height)
{
    W = width;
    H = height;
    const double dU = double(current.umax) - current.umin, dV = double(current.vmax) - current.vmin;
    ViewTransform& t = transform;
    // The tighter side sets the scale and the other is centred. A 10 × 10 window from 0 in a 200 ×
    // 100 View gives s = 10, ov = 0.5 and ou = (200 - 100 + 1) / 2 = 50.5, so U 0 to 10 lands on
    // pixels 50 to 150.
    if (dV * W >= dU * H) {
        t.s = H / dV;
        t.ov = 0.5 - current.vmin * t.s;
        t.ou = (W - dU * t.s + 1) / 2 - current.umin * t.s;
    } else {
        t.s = W / dU;
        t.ou = 0.5 - current.umin * t.s;
        t.ov = (H - dV * t.s + 1) / 2 - current.vmin * t.s;
    }
}

void SectionView::project(double x, double y, double z, int& px, int& py) const
{
    double u, v;
    sectionCoordinates(x, y, z, u, v);
    // The half pixel in the offsets from fit turns this truncation into rounding to the nearest
    // pixel for positive results.
    px = int(std::trunc(u * transform.s + transform.ou));
    py = int(std::trunc(v * transform.s + transform.ov));
}

std::vector<DrawItem> SectionView::selectSectionItems(const ModelStore& store, const FaceList& faces) const
{
    const CutBox& cut = store.cutBox;
    std::vector<DrawItem> items;
    // The first pass counts and the second stores, so the vector is allocated once at its exact
    // size.
    for (int pass = 0; pass < 2; ++pass) {
        size_t count = 0;
        for (int32_t fi = 0; fi < faces.count(); ++fi) {
            const Face& f = faces[size_t(fi)];
            if (f.hidden) continue;
            bool onPlane = false;
            switch (projection) {
            case Projection::SectionXmin: onPlane = f.direction == 0 && f.x1 == cut.xmin; break;
            case Projection::SectionXmax: onPlane = f.direction == 1 && f.x2 == cut.xmax; break;
            case Projection::SectionYmin: onPlane = f.direction == 2 && f.y1 == cut.ymin; break;
            case Projection::SectionYmax: onPlane = f.direction == 3 && f.y2 == cut.ymax; break;
            case Projection::SectionZmin: onPlane = f.direction == 4 && f.z1 == cut.zmin; break;
            case Projection::SectionZmax: onPlane = f.direction == 5 && f.z2 == cut.zmax; break;
            default: break;
            }
            if (!onPlane) continue;
            // A face is drawn when exactly one of its sides is a material. If the own block is not
            // and the neighbour is, the item takes the neighbour's colour, has the own colour as
            // back, and own is false.
            const int own = store.blocks[f.block].colour;
            const bool a = store.colours[size_t(own)].isMaterial();
            const int other = f.betweenColours ? store.blocks[f.neighbour].colour : -1;
            const bool b = other >= 0 && store.colours[size_t(other)].isMaterial();
            if (a == b) continue;
            int x1, y1, x2, y2;
            project(store.planeCoordinate(0, f.x1), store.planeCoordinate(1, f.y1), store.planeCoordinate(2, f.z1), x1,
                    y1);
            project(store.planeCoordinate(0, f.x2), store.planeCoordinate(1, f.y2), store.planeCoordinate(2, f.z2), x2,
                    y2);
            // Mirrored sections can swap the two corners, so both are tested against each border.
            // A face is dropped when both lie beyond the same one.
            if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 > W && x2 > W) || (y1 > H && y2 > H)) continue;
            ++count;
            if (pass == 1) {
                DrawItem item;
                item.face = fi;
                item.own = a;
                item.colour = int16_t(a ? own : other);
                item.back = int16_t(a ? other : own);
                items.push_back(item);
            }
        }
        if (pass == 0) items.reserve(count);
    }
    return items;
}

void SectionView::zoomTotal()
{
    previous = current;
    current = total;
    navigation = NavigationMode::ZoomWindow;
}

void SectionView::zoomOut()
{
    previous = current;
    // Half the size is added on both sides, doubling the window about its centre: 0 to 10 becomes
    // -5 to 15.
    const float du = (current.umax - current.umin) / 2, dv = (current.vmax - current.vmin) / 2;
    current.umin -= du, current.umax += du, current.vmin -= dv, current.vmax += dv;
}

void SectionView::zoomIn(int px, int py, const PixelRect& viewRect)
{
    previous = current;
    // First shifts the clicked point to the centre, then cuts a quarter off each side. With window
    // 0 to 10 and s = 10, a click 20 pixels right of the centre gives 2 to 12, then 4.5 to 9.5.
    const int cx = (viewRect.left + viewRect.right) >> 1, cy = (viewRect.top + viewRect.bottom) >> 1;
    const float du = float((px - cx) / transform.s), dv = float((py - cy) / transform.s);
    current.umin += du, current.umax += du, current.vmin += dv, current.vmax += dv;
    const float qu = (current.umax - current.umin) / 4, qv = (current.vmax - current.vmin) / 4;
    current.umin += qu, current.umax -= qu, current.vmin += qv, current.vmax -= qv;
}

void SectionView::zoomWindow(int x1, int y1, int x2, int y2)
{
    const int xl = std::min(x1, x2), xh = std::max(x1, x2), yl = std::min(y1, y2), yh = std::max(y1, y2);
    const float fxl = float(xl) / float(W), fxh = float(xh) / float(W), fyl = float(yl) / float(H),
                fyh = float(yh) / float(H);
    // A drag around the whole View changes nothing, and returning here leaves previous intact.
    if (fxl <= 0 && fyl <= 0 && fxh >= 1 && fyh >= 1) return;
    if (xl == xh || yl == yh) return;  // a window of no size has no scale
    previous = current;
    // Inverts the transform: u0 and v0 are the model coordinates at pixel 0, wu and hv the size of
    // the whole View, which can exceed the current window on the side that fit centred.
    const double u0 = -transform.ou / transform.s, v0 = -transform.ov / transform.s;
    const double wu = W / transform.s, hv = H / transform.s;
    current = {float(u0 + wu * fxl), float(u0 + wu * fxh), float(v0 + hv * fyl), float(v0 + hv * fyh)};
}

void SectionView::move(int x1, int y1, int x2, int y2, int dragMode)
{
    previous = current;
    float du = float((x2 - x1) / transform.s), dv = float((y2 - y1) / transform.s);
    // In mode 0 the window moves against the drag, so the picture follows the pointer; in other
    // modes the window itself follows it.
    if (dragMode == 0) du = -du, dv = -dv;
    current.umin += du, current.umax += du, current.vmin += dv, current.vmax += dv;
}

void SectionView::swapPrevious() { std::swap(current, previous); }

void SectionView::arrowMove(int direction)
{
    if (navigation != NavigationMode::Move) return;
    previous = current;
    // One step is an eighth of the shorter View side: 640 × 480 pixels at s = 10 gives 60 pixels,
    // or 6 model units.
    const float m = float((std::min(W, H) >> 3) / transform.s);
    if (direction == 0) current.umin += m, current.umax += m;
    if (direction == 1) current.umin -= m, current.umax -= m;
    if (direction == 2) current.vmin += m, current.vmax += m;
    if (direction == 3) current.vmin -= m, current.vmax -= m;
}

bool SectionView::setNumbers(float umin, float umax, float vmin, float vmax)
{
    // Written as negated comparisons so that a NaN is refused along with empty or reversed ranges.
    if (!(umin < umax) || !(vmin < vmax)) return false;
    current = {umin, umax, vmin, vmax};
    return true;
}

}  // namespace velda
