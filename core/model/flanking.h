#pragma once
// Areas and one-dimensional transmittances of the flanking elements, and why a box or a line
// gives nothing.
#include <array>
#include <cstdint>

namespace velda {

class ModelStore;

/// Whether an area box measures an area, and if not, why.
enum class AreaCheck {
    Undefined,      ///< all six indices 0: no box
    Valid,          ///< a rectangle in one grid plane
    NotInOnePlane,  ///< three non-zero extents
    NoRectangle,    ///< a line or a point (two or three zero extents)
    Reversed,       ///< an upper index below its lower one
};

/// Whether a U line gives a transmittance, and if not, why.
enum class ULineCheck {
    Undefined,           ///< all six indices 0: no line
    Valid,               ///< from an environment through material layers into an environment
    NotStraight,         ///< not exactly one ordered extent
    NotUniform,          ///< the cells around the edge differ at some position
    NoStartEnvironment,  ///< the first cell is no environment with a surface coefficient
    ZeroLayer,           ///< a material cell of zero width or zero conductivity
    Interrupted,         ///< an environment between the layers, or a second environment at the start
    NoEndEnvironment,    ///< the line ends before it reaches the second environment
};

/// The check of an area box (x1, x2, y1, y2, z1, z2); the box is not clipped to the grid.
AreaCheck checkArea(const ModelStore& store, const std::array<uint16_t, 6>& box);

/// The check of a U line and, for a valid one, its U in W/(m²·K) (0 otherwise). Paints the cells
/// around the line when the store has no cell grid.
ULineCheck checkULine(const ModelStore& store, const std::array<uint16_t, 6>& line, double* U = nullptr);

/// Sets A of the three flanking elements from their area boxes, m².
void computeFlankingAreas(ModelStore& store);

/// Sets U of the three flanking elements from the layers their U lines cross, W/(m²·K);
/// 0 for a line that does not run from environment through uniform layers to environment.
/// Paints the cell grid first when there is none.
void computeFlankingTransmittances(ModelStore& store);

}  // namespace velda
