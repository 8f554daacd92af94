/*
 * Derives an orbiting camera from a few stored numbers and changes those numbers for each
 * navigation step. The eye depends on the angles and the extents alone, while panning moves the
 * point it looks at and zooming alters the view angle. Both windowMatrix and panTo start from
 * frame, so projection and panning agree on the same camera. Operations that can be undone copy
 * the state to previous before they change it.
 */
#include "graphics/view_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/model/model_store.h"

namespace velda {

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A zero vector is returned unchanged, which avoids a division by zero.
Vec3 normalised(const Vec3& a)
{
    const double l = length(a);
    return l > 0 ? Vec3{a.x / l, a.y / l, a.z / l} : a;
}

}  // namespace

// The rows are the side, up and backward axes, so the camera looks along negative z. The last
// column is minus each row's product with the eye, which moves the eye to the origin. The fourth
// row is left as Matrix4 constructs it.
Matrix4 lookAtMatrix(const Vec3& eye, const Vec3& centre, const Vec3& up)
{
    const Vec3 f = normalised(sub(centre, eye));
    const Vec3 s = normalised(cross(f, up));
    const Vec3 u = cross(s, f);
    Matrix4 r;
    const double rows[3][3] = {{s.x, s.y, s.z}, {u.x, u.y, u.z}, {-f.x, -f.y, -f.z}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r.m[i][j] = rows[i][j];
        r.m[i][3] = -(rows[i][0] * eye.x + rows[i][1] * eye.y + rows[i][2] * eye.z);
    }
    return r;
}

Matrix4 perspectiveMatrix(double fovYDegrees, double aspect, double n, double f)
{
    const double c = 1.0 / std::tan(fovYDegrees * kDeg / 2);
    Matrix4 r;
    r.m[0][0] = c / aspect;
    r.m[1][1] = c;
    // Depth n maps to −1 and f to 1 after the division. With n = R and f = 3R the two entries are
    // −2 and −3R: z = −R gives −R / R = −1, and z = −3R gives 3R / 3R = 1.
    r.m[2][2] = (f + n) / (n - f);
    r.m[2][3] = 2 * f * n / (n - f);
    r.m[3][2] = -1;
    r.m[3][3] = 0;
    return r;
}

CameraFrame ViewCamera::frame(const Extents& e) const
{
    const double phi = state.azimuth * kDeg, theta = state.altitude * kDeg;
    const double R = e.halfDiagonal;
    CameraFrame c;
    const Vec3 centre{e.centre[0], e.centre[1], e.centre[2]};
    // The eye lies on a sphere of radius 2R about the centre of the extents, even when the camera
    // looks at another target. Aimed at the centre, the near and far planes at R and 3R just
    // enclose the object's sphere of radius R.
    c.eye = {centre.x + 2 * R * std::cos(theta) * std::cos(phi), centre.y + 2 * R * std::cos(theta) * std::sin(phi),
             centre.z + 2 * R * std::sin(theta)};
    // Up is the viewing direction's altitude turned on by 90 degrees, so it stays perpendicular to
    // the line from eye to centre. At altitude 90 a fixed z axis would be parallel to that line
    // and the cross product would vanish.
    const double t90 = theta + 90 * kDeg;
    c.up = {std::cos(t90) * std::cos(phi), std::cos(t90) * std::sin(phi), std::sin(t90)};
    c.centre = state.aimAtCentre ? centre : Vec3{state.target[0], state.target[1], state.target[2]};
    c.aspect = double(width) / double(std::max(height, 1));
    // The view angle belongs to the smaller side, so a narrow window needs a wider vertical angle.
    // For 100 × 300 pixels and 60 degrees, tan 30° / (1/3) = 1.732, which gives 120 degrees.
    c.fovY = c.aspect >= 1 ? state.viewAngle : 2 * std::atan(std::tan(state.viewAngle * kDeg / 2) / c.aspect) / kDeg;
    c.nearPlane = R;
    c.farPlane = 3 * R;
    return c;
}

Matrix4 ViewCamera::windowMatrix(const Extents& e) const
{
    const CameraFrame c = frame(e);
    Matrix4 viewport;
    viewport.m[0][0] = width / 2.0;
    viewport.m[0][3] = width / 2.0;
    // The minus sign turns y over: projected y = 1 lands on row 0 and y = −1 on row height.
    viewport.m[1][1] = -height / 2.0;
    viewport.m[1][3] = height / 2.0;
    return viewport * perspectiveMatrix(c.fovY, c.aspect, c.nearPlane, c.farPlane) *
           lookAtMatrix(c.eye, c.centre, c.up);
}

// Corrects by one turn at most, so angles from −360 to below 720 end up in 0 to below 360. The
// order matters: a tiny negative angle can round to exactly 360 in the first step, and the second
// brings it to 0.
void ViewCamera::normaliseAngles()
{
    for (float* a : {&state.azimuth, &state.altitude}) {
        if (*a < 0) *a += 360;
        if (*a >= 360) *a -= 360;
    }
}

void ViewCamera::rotateBy(int dx, int dy)
{
    // A drag across the smaller window side turns the object by 180 degrees, whatever the window
    // size.
    const double k = 180.0 / std::max(std::min(width, height), 1);
    double ddx = dx, ddy = dy;
    if (dragMode == 0) ddx = -ddx, ddy = -ddy;
    state.azimuth = float(state.azimuth + ddx * k);
    state.altitude = float(state.altitude - ddy * k);
    normaliseAngles();
}

// Moves the target to the point under window pixel (px, py) in the plane through the looked-at
// point, square to the view. It leaves aimAtCentre alone, and frame ignores the target while that
// flag is set.
void ViewCamera::panTo(const Extents& e, double px, double py)
{
    const CameraFrame c = frame(e);
    const Vec3 dir = sub(c.centre, c.eye);
    const Vec3 side = normalised(cross(dir, c.up));
    const Vec3 u = normalised(c.up);
    // Model units per pixel at the distance of the looked-at point; the smaller side is used
    // because the view angle spans it.
    const double k = 2 * length(dir) * std::tan(state.viewAngle * kDeg / 2) / std::max(std::min(width, height), 1);
    const double a = (px - width / 2.0) * k, b = (height / 2.0 - py) * k;
    state.target[0] = float(c.centre.x + side.x * a + u.x * b);
    state.target[1] = float(c.centre.y + side.y * a + u.y * b);
    state.target[2] = float(c.centre.z + side.z * a + u.z * b);
}

void ViewCamera::dragPan(const Extents& e, int dx, int dy)
{
    if (dragMode == 0) dx = -dx, dy = -dy;
    panTo(e, width / 2.0 + dx, height / 2.0 + dy);
}

void ViewCamera::zoomInAt(const Extents& e, double px, double py)
{
    savePrevious();
    // The pan must come first: it reads the old view angle for its scale and, through aimAtCentre,
    // the point looked at until now.
    panTo(e, px, py);
    state.aimAtCentre = false;
    state.viewAngle /= 2;
}

void ViewCamera::zoomToRectangle(const Extents& e, int x1, int y1, int x2, int y2)
{
    if (x1 == x2 || y1 == y2) return;
    panTo(e, (x1 + x2) / 2, (y1 + y2) / 2);
    state.aimAtCentre = false;
    // The larger of the two ratios sets the zoom. A rectangle of 50 × 20 pixels in a 100 × 100
    // window gives f = 0.5, and 60 degrees becomes about 32.2.
    const double f = std::max(std::abs(y2 - y1) / double(height), std::abs(x2 - x1) / double(width));
    state.viewAngle = float(2 * std::atan(std::tan(state.viewAngle * kDeg / 2) * f) / kDeg);
}

void ViewCamera::zoomOutStep()
{
    if (state.aimAtCentre) return;
    savePrevious();
    state.viewAngle *= 2;
    // Sixty degrees is the widest step: 32.2 doubles to 64.4 and is cut to 60. The camera then
    // aims at the centre again, where moving the target has no effect, so Move gives way to
    // Rotate.
    if (state.viewAngle >= 60) {
        state.viewAngle = 60;
        state.aimAtCentre = true;
        if (navigation == NavigationMode::Move) navigation = NavigationMode::Rotate;
    }
}

void ViewCamera::resetView()
{
    savePrevious();
    state.aimAtCentre = true;
    state.viewAngle = 60;
    navigation = NavigationMode::Rotate;
}

void ViewCamera::setNumbers(const Extents& e, float azimuth, float altitude, float viewAngle, const float (&target)[3])
{
    state.azimuth = azimuth;
    state.altitude = altitude;
    state.viewAngle = viewAngle;
    for (int a = 0; a < 3; ++a) state.target[a] = target[a];
    // The comparison is exact, so a target that differs from the stored centre in the last bit
    // keeps the camera on the target.
    state.aimAtCentre =
        viewAngle == 60 && target[0] == e.centre[0] && target[1] == e.centre[1] && target[2] == e.centre[2];
}

// A second call restores the first state. The navigation mode is not part of the swap, and before
// the first save previous holds a view angle of 0, which hasPrevious reports.
void ViewCamera::swapWithPrevious() { std::swap(state, previous); }

void ViewCamera::arrowKey(const Extents& e, int direction)
{
    if (navigation == NavigationMode::Rotate) {
        savePrevious();
        const float b = dragMode == 1 ? 5.0f : -5.0f;
        if (direction == 0) state.azimuth -= b;
        if (direction == 1) state.azimuth += b;
        if (direction == 2) state.altitude += b;
        if (direction == 3) state.altitude -= b;
        normaliseAngles();
    } else if (navigation == NavigationMode::Move) {
        // One key press moves by an eighth of the smaller side, rounded down: 12 pixels for 100.
        int d = std::min(width, height) >> 3;
        if (dragMode == 0) d = -d;
        savePrevious();
        const double cx = width / 2.0, cy = height / 2.0;
        if (direction == 0) panTo(e, cx - d, cy);
        if (direction == 1) panTo(e, cx + d, cy);
        if (direction == 2) panTo(e, cx, cy - d);
        if (direction == 3) panTo(e, cx, cy + d);
    }
}

}  // namespace velda
