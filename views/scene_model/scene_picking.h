#pragma once
// What lies under the mouse in the 3D view: the block whose colour a right-click selects, and
// the temperature of the surface point for the status bar. Rays are cast through the pixel with
// the view's camera; of the named faces the nearest front-facing one within the near and far
// planes wins, the first in list order on a tie.
#include <cstdint>
#include <optional>

#include "core/model/flanking_edits.h"
#include "graphics/view_state.h"

namespace velda {

class FaceList;
class ModelStore;

/// The name of the outer material surfaces that touch no block, in the boundary display.
constexpr int kFreeSurfaceName = 0xFFFF;

/// The block picked at window pixel (px, py): its index, kFreeSurfaceName, or nothing. In the
/// temperature display nothing is named.
std::optional<int> pickBlock(const ModelStore& store, const FaceList& faces, const ViewCamera& camera, DisplayMode mode,
                             double px, double py);

struct SurfaceHit {
    int face = -1;
    bool own = true;       ///< side 0 (the face's own block) or side 1 (its neighbour's)
    int cell[2] = {0, 0};  ///< the cell of the face, along its two axes in x, y, z order
    double depth = 0;      ///< distance from the eye along the view direction
};

/// The face of a material surface at (px, py) and the grid cell of that face under the point.
std::optional<SurfaceHit> pickSurface(const ModelStore& store, const FaceList& faces, const ViewCamera& camera,
                                      double px, double py);

/// The temperature of the surface point under (px, py), interpolated in window pixels from the
/// corners of the cell under it; nothing off the object or without a temperature field.
std::optional<double> readTemperature(const ModelStore& store, const FaceList& faces, const ViewCamera& camera,
                                      double px, double py);

/// The grid point nearest to (px, py), in window pixels, of the cell of the material surface
/// under it: how the flanking-elements table picks the ends of a U line and the corners of an
/// area box. Nothing off the object.
std::optional<GridPoint> pickGridPoint(const ModelStore& store, const FaceList& faces, const ViewCamera& camera,
                                       double px, double py);

/// The temperature at point (px, py) from the four corners of a cell in window pixels, in cyclic
/// order: the mean of the linear interpolations of the corner triangles that hold the point, else
/// the interpolation along the nearest edge.
double interpolateCell(const double (&x)[4], const double (&y)[4], const double (&t)[4], double px, double py);

}  // namespace velda
