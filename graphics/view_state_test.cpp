/*
 * Checks the camera's numbers against values worked out by hand or by separate formulas. Most
 * cases share a unit cube, set a window size where pixels matter, run one or more operations and
 * then read the public state. Projected points are divided by their fourth coordinate before they
 * are compared with pixels.
 */
#include "graphics/view_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/model_store.h"

namespace velda {
namespace {

// The half diagonal of a unit cube is √3 / 2 = √0.75, and the tests rely on it matching the centre
// set here.
Extents cube()
{
    Extents e;
    e.X = e.Y = e.Z = 1;
    e.centre[0] = e.centre[1] = e.centre[2] = 0.5f;
    e.halfDiagonal = float(std::sqrt(0.75));
    return e;
}

TEST(ViewCamera, CubeAtThirtyThirty)
{
    ViewCamera cam;
    cam.width = cam.height = 100;
    const Extents e = cube();
    const CameraFrame f = cam.frame(e);
    // The angles are the default azimuth and altitude of 30 degrees, written in radians.
    const double R = std::sqrt(0.75), c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    EXPECT_NEAR(f.eye.x, 0.5 + 2 * R * c * c, 1e-6);
    EXPECT_NEAR(f.eye.y, 0.5 + 2 * R * c * s, 1e-6);
    EXPECT_NEAR(f.eye.z, 0.5 + 2 * R * s, 1e-6);
    EXPECT_NEAR(f.nearPlane, R, 1e-6);
    EXPECT_NEAR(f.farPlane, 3 * R, 1e-6);
    // The centre lands in the middle of the window.
    const auto p = cam.windowMatrix(e).apply(0.5, 0.5, 0.5);
    EXPECT_NEAR(p[0] / p[3], 50, 1e-9);
    EXPECT_NEAR(p[1] / p[3], 50, 1e-9);
    // Z up: a point above the centre is higher on screen.
    const auto q = cam.windowMatrix(e).apply(0.5, 0.5, 0.9);
    EXPECT_LT(q[1] / q[3], 50);
}

TEST(ViewCamera, NarrowWindowKeepsTheAngleAcrossTheWidth)
{
    ViewCamera cam;
    cam.width = 100;
    cam.height = 300;
    const CameraFrame f = cam.frame(cube());
    // Reverses the conversion in frame: the half vertical angle's tangent times W / H gives the
    // half horizontal one, which must return to the stored 60 degrees.
    const double across = 2 * std::atan(std::tan(f.fovY * M_PI / 360) * f.aspect) * 180 / M_PI;
    EXPECT_NEAR(across, 60, 1e-4);
}

TEST(ViewCamera, ZoomInThriceAndOutThrice)
{
    ViewCamera cam;
    cam.width = cam.height = 100;
    const Extents e = cube();
    for (int i = 0; i < 3; ++i) cam.zoomInAt(e, 50, 50);
    // Three halvings: 60, 30, 15, 7.5.
    EXPECT_FLOAT_EQ(cam.state.viewAngle, 7.5f);
    EXPECT_FALSE(cam.state.aimAtCentre);
    // Move is set so that the last zoom-out, which reaches 60, has a mode to switch back to
    // Rotate.
    cam.navigation = NavigationMode::Move;
    for (int i = 0; i < 3; ++i) cam.zoomOutStep();
    EXPECT_FLOAT_EQ(cam.state.viewAngle, 60);
    EXPECT_TRUE(cam.state.aimAtCentre);
    EXPECT_EQ(cam.navigation, NavigationMode::Rotate);
    const ViewState before = cam.state;
    cam.zoomOutStep();  // disabled now
    EXPECT_EQ(cam.state.viewAngle, before.viewAngle);
}

TEST(ViewCamera, PreviousTwiceAndAngles)
{
    ViewCamera cam;
    EXPECT_FALSE(cam.hasPrevious());
    cam.savePrevious();
    // The saved copy still has azimuth 30, so one swap would show 30 and the second brings back
    // 100.
    cam.state.azimuth = 100;
    cam.swapWithPrevious();
    cam.swapWithPrevious();
    EXPECT_FLOAT_EQ(cam.state.azimuth, 100);
    // Drag mode 1, azimuth 357, Right: 2.
    cam.dragMode = 1;
    cam.state.azimuth = 357;
    cam.arrowKey(cube(), 1);
    EXPECT_FLOAT_EQ(cam.state.azimuth, 2);
    // A drag over the whole smaller side turns by 180 degrees.
    cam.width = 200;
    cam.height = 100;
    cam.state.azimuth = 10;
    // The smaller side is 100, so each pixel counts 1.8 degrees: 10 + 100 · 1.8 = 190.
    cam.rotateBy(100, 0);
    EXPECT_FLOAT_EQ(cam.state.azimuth, 190);
}

TEST(ViewCamera, ZeroWidthZoomRectangleDoesNothing)
{
    ViewCamera cam;
    cam.width = cam.height = 100;
    // Both x values are 10, so the call returns before it can pan or clear aimAtCentre.
    cam.zoomToRectangle(cube(), 10, 10, 10, 50);
    EXPECT_TRUE(cam.state.aimAtCentre);
    EXPECT_FLOAT_EQ(cam.state.viewAngle, 60);
}

TEST(ViewCamera, NumbersAimAtTheCentreOnlyAtSixtyDegrees)
{
    ViewCamera cam;
    const Extents e = cube();
    // Each of the first two calls breaks one condition, the angle or the target's z, and the third
    // meets both.
    const float centre[3] = {0.5f, 0.5f, 0.5f}, other[3] = {0.5f, 0.5f, 0.7f};
    cam.setNumbers(e, 10, 20, 30, centre);
    EXPECT_FALSE(cam.state.aimAtCentre);
    cam.setNumbers(e, 10, 20, 60, other);
    EXPECT_FALSE(cam.state.aimAtCentre);
    cam.setNumbers(e, 10, 20, 60, centre);
    EXPECT_TRUE(cam.state.aimAtCentre);
    EXPECT_FLOAT_EQ(cam.state.azimuth, 10);
}

TEST(ViewCamera, PanToCentreKeepsTheLookedAtPoint)
{
    ViewCamera cam;
    cam.width = cam.height = 100;
    // Pixel (50, 50) is the window's middle, so both offsets are zero and the target becomes the
    // cube's centre.
    cam.panTo(cube(), 50, 50);
    EXPECT_NEAR(cam.state.target[0], 0.5, 1e-6);
    EXPECT_NEAR(cam.state.target[2], 0.5, 1e-6);
}

}  // namespace
}  // namespace velda
