/*
 * Casts a ray from the eye through a window pixel and finds what it hits by testing the listed
 * faces one after another, without drawing. The block pick names the nearest hit according to the
 * display mode, while the surface pick also looks at the neighbour's side of a face and works out
 * the cell under the point. The temperature readout and the grid point pick both start from that
 * cell and project its corners back to window pixels. Nothing is kept between calls, and the faces
 * must belong to the store passed with them, because they refer to its blocks and planes by index.
 */
#include "views/scene_model/scene_picking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model/model_store.h"
#include "graphics/face_list.h"
#include "views/scene_model/scene_mesh.h"

namespace velda {

namespace {

// Because d · forward is 1, the parameter t along the ray equals the depth along the view
// direction and can be compared with the near and far planes as it is.
struct Ray {
    double o[3], d[3];  ///< origin (the eye) and direction, scaled so that d · forward = 1
    double nearPlane, farPlane;
};

// Builds the camera's own axes and tilts the forward direction by the pixel's offset from the
// centre. In a 200 pixel wide view px = 100 gives nx = 0, and px = 0 gives nx = -1, the left edge.
Ray rayThrough(const ViewCamera& camera, const Extents& e, double px, double py)
{
    const CameraFrame f = camera.frame(e);
    const double fw[3] = {f.centre.x - f.eye.x, f.centre.y - f.eye.y, f.centre.z - f.eye.z};
    const double fl = std::sqrt(fw[0] * fw[0] + fw[1] * fw[1] + fw[2] * fw[2]);
    double forward[3] = {fw[0] / fl, fw[1] / fl, fw[2] / fl};
    double up[3] = {f.up.x, f.up.y, f.up.z};
    // side = forward × up, then up re-orthogonalised as gluLookAt does.
    double side[3] = {forward[1] * up[2] - forward[2] * up[1], forward[2] * up[0] - forward[0] * up[2],
                      forward[0] * up[1] - forward[1] * up[0]};
    const double sl = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
    for (double& v : side) v /= sl;
    up[0] = side[1] * forward[2] - side[2] * forward[1];
    up[1] = side[2] * forward[0] - side[0] * forward[2];
    up[2] = side[0] * forward[1] - side[1] * forward[0];
    // A view without a size yet counts as one pixel, so the divisions below stay defined.
    const double W = std::max(camera.width, 1), H = std::max(camera.height, 1);
    // fovY is the full angle in degrees, so half of it in radians is fovY · π / 360.
    const double ty = std::tan(f.fovY * M_PI / 360.0), tx = ty * f.aspect;
    const double nx = 2.0 * px / W - 1.0, ny = 1.0 - 2.0 * py / H;
    Ray r{};
    for (int k = 0; k < 3; ++k) {
        // side and up are perpendicular to forward, so adding them leaves d · forward at 1.
        r.d[k] = forward[k] + side[k] * nx * tx + up[k] * ny * ty;
    }
    r.o[0] = f.eye.x;
    r.o[1] = f.eye.y;
    r.o[2] = f.eye.z;
    r.nearPlane = f.nearPlane;
    r.farPlane = f.farPlane;
    return r;
}

/// Where the ray meets the side of a face that faces `front`; the depth, or nothing when the side
/// faces away, the point lies outside the rectangle or beyond the clip planes.
std::optional<double> hitSide(const ModelStore& s, const Ray& r, const Face& f, int front, double (&at)[3])
{
    // A direction holds the axis in its upper bits and the sign in the lowest: 0 faces -X, 1 faces
    // +X, 2 faces -Y.
    const int a = front >> 1;
    const double sign = (front & 1) ? 1.0 : -1.0;
    // The equality also drops rays parallel to the face, which would divide by zero two lines
    // down.
    if (r.d[a] * sign >= 0) return std::nullopt;  // seen from behind: culled
    const double plane = s.planeCoordinate(a, a == 0 ? f.x1 : a == 1 ? f.y1 : f.z1);
    const double t = (plane - r.o[a]) / r.d[a];
    if (t < r.nearPlane || t > r.farPlane) return std::nullopt;
    const int lo[3] = {f.x1, f.y1, f.z1}, hi[3] = {f.x2, f.y2, f.z2};
    for (int k = 0; k < 3; ++k) {
        at[k] = r.o[k] + t * r.d[k];
        if (k == a) continue;
        // The bounds are inclusive, so a ray through a shared edge hits both faces and the
        // callers' strict comparison keeps the first.
        if (at[k] < s.planeCoordinate(k, lo[k]) || at[k] > s.planeCoordinate(k, hi[k])) return std::nullopt;
    }
    // The exact plane coordinate replaces the computed one, which may be off by rounding.
    at[a] = plane;
    return t;
}

bool materialBlock(const ModelStore& s, int block) { return s.colours[s.blocks[size_t(block)].colour].isMaterial(); }

/// The cell index along axis k that holds coordinate v, within planes lo..hi.
int cellAt(const ModelStore& s, int k, int lo, int hi, double v)
{
    // A coordinate on an inner plane stays in the lower cell, and one outside lo..hi ends in the
    // first or last cell. With planes at 0, 1 and 2, v = 1.5 gives cell 1 and v = 1 gives cell 0.
    int i = lo;
    while (i + 1 < hi && v > s.planeCoordinate(k, i + 1)) ++i;
    return i;
}

}  // namespace

std::optional<int> pickBlock(const ModelStore& store, const FaceList& faces, const ViewCamera& camera, DisplayMode mode,
                             double px, double py)
{
    if (mode == DisplayMode::Temperatures || faces.count() == 0) return std::nullopt;
    const Ray r = rayThrough(camera, store.extents, px, py);
    double best = std::numeric_limits<double>::infinity();
    std::optional<int> name;
    double at[3];
    auto consider = [&](const Face& f, int front, int n) {
        // The strict comparison lets a later face at the same depth lose, so the order of the
        // loops below decides ties.
        if (auto t = hitSide(store, r, f, front, at); t && *t < best) {
            best = *t;
            name = n;
        }
    };
    // The names go in the order the selection pass would draw them, so that a tie keeps the first.
    if (mode == DisplayMode::Materials) {
        for (int b = 0; b < store.blockCount; ++b) {
            if (!materialBlock(store, b)) continue;
            for (const Face& f : faces.faces())
                if (!f.hidden && f.block == b) consider(f, f.direction, b);
        }
        return name;
    }
    // Here a face of a material block carries the name of the non-material block it touches, so
    // the hit test uses the material's face but reports the neighbour.
    for (int b = 0; b < store.blockCount; ++b) {
        if (materialBlock(store, b)) continue;
        for (const Face& f : faces.faces())
            if (!f.hidden && f.betweenColours && f.neighbour == b && materialBlock(store, f.block))
                consider(f, f.direction, b);
    }
    for (const Face& f : faces.faces())
        if (!f.hidden && !f.betweenColours && materialBlock(store, f.block)) consider(f, f.direction, kFreeSurfaceName);
    return name;
}

// Looks at both sides of each visible face in one pass, whatever the display mode, and keeps the
// nearest side that belongs to a material.
std::optional<SurfaceHit> pickSurface(const ModelStore& store, const FaceList& faces, const ViewCamera& camera,
                                      double px, double py)
{
    const Ray r = rayThrough(camera, store.extents, px, py);
    std::optional<SurfaceHit> hit;
    double at[3], bestAt[3] = {0, 0, 0};
    for (int i = 0; i < faces.count(); ++i) {
        const Face& f = faces[size_t(i)];
        if (f.hidden) continue;
        for (int side = 0; side < 2; ++side) {
            const bool own = side == 0;
            // betweenColours is tested first, so that neighbour serves as a block index only for
            // faces that have that flag.
            if (own ? !materialBlock(store, f.block) : !(f.betweenColours && materialBlock(store, f.neighbour)))
                continue;
            // Flipping the lowest bit turns the direction round: 1 (+X) becomes 0 (-X).
            auto t = hitSide(store, r, f, own ? f.direction : (f.direction ^ 1), at);
            if (t && (!hit || *t < hit->depth)) {
                hit = SurfaceHit{i, own, {0, 0}, *t};
                // hitSide overwrites `at` on later tries, even on some that miss, so the winning
                // point is copied.
                std::copy(at, at + 3, bestAt);
            }
        }
    }
    if (!hit) return hit;
    const Face& f = faces[size_t(hit->face)];
    const int lo[3] = {f.x1, f.y1, f.z1}, hi[3] = {f.x2, f.y2, f.z2};
    int n = 0;
    // The cell indices are filled in x, y, z order without the normal axis: for a face normal to
    // Y, cell[0] runs along x and cell[1] along z.
    for (int k = 0; k < 3; ++k)
        if (k != f.normalAxis()) hit->cell[n++] = cellAt(store, k, lo[k], hi[k], bestAt[k]);
    return hit;
}

// Leaving out each corner in turn gives four triangles, and averaging those that hold the point
// avoids favouring one diagonal. At the centre of a square with corner values 0, 1, 2, 1 all four
// give 1, so the mean is 1.
double interpolateCell(const double (&x)[4], const double (&y)[4], const double (&t)[4], double px, double py)
{
    double sum = 0;
    int count = 0;
    for (int skip = 0; skip < 4; ++skip) {
        int v[3], m = 0;
        for (int k = 0; k < 4; ++k)
            if (k != skip) v[m++] = k;
        const double x0 = x[v[0]], y0 = y[v[0]];
        const double d = (x[v[1]] - x0) * (y[v[2]] - y0) - (x[v[2]] - x0) * (y[v[1]] - y0);
        // d is twice the signed area; a triangle seen edge-on has almost none and cannot be
        // interpolated.
        if (std::abs(d) < 1e-12) continue;
        const double l1 = ((px - x0) * (y[v[2]] - y0) - (x[v[2]] - x0) * (py - y0)) / d;
        const double l2 = ((x[v[1]] - x0) * (py - y0) - (px - x0) * (y[v[1]] - y0)) / d;
        const double l0 = 1 - l1 - l2;
        const double eps = 1e-9;
        // The small tolerance keeps points that lie on a triangle's edge from being lost to
        // rounding.
        if (l0 < -eps || l1 < -eps || l2 < -eps) continue;
        sum += l0 * t[v[0]] + l1 * t[v[1]] + l2 * t[v[2]];
        ++count;
    }
    if (count > 0) return sum / count;
    // Outside every triangle (a point just off a cell edge): the edge nearest by its corners.
    int best = 0;
    double bestSum = std::numeric_limits<double>::infinity(), d1b = 0, d2b = 0;
    for (int k = 0; k < 4; ++k) {
        const int l = (k + 1) % 4;
        const double d1 = std::hypot(x[k] - px, y[k] - py), d2 = std::hypot(x[l] - px, y[l] - py);
        if (d1 + d2 < bestSum) {
            bestSum = d1 + d2;
            best = k;
            d1b = d1;
            d2b = d2;
        }
    }
    if (d1b + d2b == 0) return t[best];
    // Each corner is weighted by the distance to the other one. Distances 2 and 6 to corners of 10
    // and 20 give (6 · 10 + 2 · 20) / 8 = 12.5.
    return (d2b * t[best] + d1b * t[(best + 1) % 4]) / (d1b + d2b);
}

std::optional<double> readTemperature(const ModelStore& store, const FaceList& faces, const ViewCamera& camera,
                                      double px, double py)
{
    if (!store.field || !store.nodeGrid) return std::nullopt;
    const auto hit = pickSurface(store, faces, camera, px, py);
    if (!hit) return std::nullopt;
    const Face& f = faces[size_t(hit->face)];
    const int a = f.normalAxis();
    // p and q are the two axes of the face in ascending order, matching the order of hit->cell.
    const int p = a == 0 ? 1 : 0, q = a == 2 ? 1 : 2;
    const int plane = a == 0 ? f.x1 : a == 1 ? f.y1 : f.z1;
    const Matrix4 m = camera.windowMatrix(store.extents);
    // The corners go round the cell, since interpolateCell takes corners k and k + 1 as the ends
    // of an edge.
    static const int off[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    double x[4], y[4], t[4];
    for (int c = 0; c < 4; ++c) {
        int g[3];
        g[a] = plane;
        g[p] = hit->cell[0] + off[c][0];
        g[q] = hit->cell[1] + off[c][1];
        const auto w =
            m.apply(store.planeCoordinate(0, g[0]), store.planeCoordinate(1, g[1]), store.planeCoordinate(2, g[2]));
        x[c] = w[0] / w[3];
        y[c] = w[1] / w[3];
        t[c] = gridPointTemperature(store, g[0], g[1], g[2]);
    }
    return interpolateCell(x, y, t, px, py);
}

std::optional<GridPoint> pickGridPoint(const ModelStore& store, const FaceList& faces, const ViewCamera& camera,
                                       double px, double py)
{
    const auto hit = pickSurface(store, faces, camera, px, py);
    if (!hit) return std::nullopt;
    const Face& f = faces[size_t(hit->face)];
    const int a = f.normalAxis();
    const int p = a == 0 ? 1 : 0, q = a == 2 ? 1 : 2;
    const int plane = a == 0 ? f.x1 : a == 1 ? f.y1 : f.z1;
    const Matrix4 m = camera.windowMatrix(store.extents);
    std::optional<GridPoint> best;
    double bestDistance = 0;
    // The two bits of c step through the corners; their order matters only on a tie, where the
    // first is kept.
    for (int c = 0; c < 4; ++c) {
        GridPoint g;
        g[size_t(a)] = plane;
        g[size_t(p)] = hit->cell[0] + (c & 1);
        g[size_t(q)] = hit->cell[1] + (c >> 1);
        const auto w =
            m.apply(store.planeCoordinate(0, g[0]), store.planeCoordinate(1, g[1]), store.planeCoordinate(2, g[2]));
        const double d = std::hypot(w[0] / w[3] - px, w[1] / w[3] - py);
        if (!best || d < bestDistance) {
            best = g;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace velda
