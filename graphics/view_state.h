#pragma once
// The camera of the 3D view, shared with the perspective of the graphical output: the view
// state, its navigation operations and the matrix from model coordinates to window pixels.
#include "graphics/matrix4.h"

namespace velda {

struct Extents;

enum class NavigationMode { Rotate, ZoomWindow, Move, ZoomIn };
enum class DisplayMode { Materials, BoundaryConditions, Temperatures };
enum class TableFocus { None, Raster, Dimensions, Colours, Coordinates, Results, Blocks, Flanking };

struct ViewState {
    bool aimAtCentre = true;
    float viewAngle = 60;               ///< degrees, field of view across the smaller window side
    float target[3] = {0, 0, 0};        ///< model units; looked at when aimAtCentre is off
    float azimuth = 30, altitude = 30;  ///< degrees, the model's vwpt
};

/// Eye, looked-at point, up vector and projection of a camera.
struct CameraFrame {
    Vec3 eye, centre, up;
    double fovY = 60;   ///< vertical field of view, degrees
    double aspect = 1;  ///< W / H
    double nearPlane = 1, farPlane = 3;
};

/// The camera with its window size and the operations of the mouse, keys and commands.
class ViewCamera {
public:
    ViewState state;
    ViewState previous;         ///< previousView; its viewAngle is 0 while nothing is saved
    int width = 1, height = 1;  ///< window size, pixels
    NavigationMode navigation = NavigationMode::Rotate;
    int dragMode = 0;  ///< 0 the object follows the mouse, 1 the viewpoint does

    ViewCamera() { previous.viewAngle = 0; }

    /// The derived camera for the extents of the object.
    CameraFrame frame(const Extents& e) const;
    /// Model coordinates to window pixels (origin top left); divide by the fourth coordinate.
    Matrix4 windowMatrix(const Extents& e) const;

    void savePrevious() { previous = state; }
    bool hasPrevious() const { return previous.viewAngle > 0; }
    void rotateBy(int dx, int dy);
    void panTo(const Extents& e, double px, double py);
    /// Pan by a mouse movement (dx, dy) pixels.
    void dragPan(const Extents& e, int dx, int dy);
    void zoomInAt(const Extents& e, double px, double py);
    void zoomToRectangle(const Extents& e, int x1, int y1, int x2, int y2);
    void zoomOutStep();
    void resetView();
    void swapWithPrevious();
    void normaliseAngles();
    /// The numbers dialog: the six values are stored; the camera aims at the centre exactly when
    /// the view angle is 60 and the target is the centre of the extents.
    void setNumbers(const Extents& e, float azimuth, float altitude, float viewAngle, const float (&target)[3]);
    /// The arrow keys: direction 0 Left, 1 Right, 2 Up, 3 Down.
    void arrowKey(const Extents& e, int direction);
};

/// Multiplies a matrix as gluLookAt and gluPerspective would.
Matrix4 lookAtMatrix(const Vec3& eye, const Vec3& centre, const Vec3& up);
Matrix4 perspectiveMatrix(double fovYDegrees, double aspect, double nearPlane, double farPlane);

}  // namespace velda
