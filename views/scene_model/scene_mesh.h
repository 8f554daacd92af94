#pragma once
// The triangles of the 3D view, one mesh per colour of a material kind, as the display lists
// hold them: coloured by material, by the boundary condition each surface touches, or by
// temperature bands; faded outside the range that a geometry table points at.
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/view_state.h"

namespace velda {

class ColourScale;
class FaceList;
class ModelStore;

struct MeshTriangle {
    float p[3][3];  ///< corners, model units, wound clockwise seen from the front
    float n[3];     ///< unit normal of the front side
    uint32_t rgb;   ///< red + 256·green + 65536·blue
};

struct ColourMesh {
    int colour = 0;
    std::vector<MeshTriangle> triangles;
};

/// A range of planes lo..hi (bounds included) on one axis; axis −1 fades nothing.
struct PlaneRange {
    int axis = -1;
    int lo = 0, hi = 0;
};

/// The colour used for outer surfaces in the boundary-condition display: they touch nothing.
constexpr uint32_t kFreeSurfaceColour = 255u | 255u << 8 | 215u << 16;

/// A colour component 5/8 of the way towards white.
constexpr uint8_t fadeComponent(uint8_t v) { return uint8_t(v + (1275 - 5 * v) / 8); }
uint32_t fadeColour(uint32_t rgb);

/// The meshes of every used colour of a material kind, in colour-number order. In the
/// temperature display without a temperature field there are none.
std::vector<ColourMesh> buildSceneMeshes(const ModelStore& store, const FaceList& faces, DisplayMode mode,
                                         const ColourScale& scale, const PlaneRange& highlight = {});

/// A triangle with a temperature at each corner, cut into temperature bands.
struct BandPiece {
    std::vector<std::array<double, 3>> polygon;  ///< convex, in the corners' order
    uint32_t rgb;
    double bandStart;  ///< lower limit of the band, or the range limit for out-of-range parts
};
std::vector<BandPiece> temperatureBands(const double (&p)[3][3], const double (&t)[3], double tmin, double tmax,
                                        double step, const ColourScale& scale);

/// The temperature at grid point (i, j, k), °C; 0 without a node or a field.
double gridPointTemperature(const ModelStore& store, int i, int j, int k);

}  // namespace velda
