#pragma once
// Distributions of grid planes. The grading of a model's grid ("Raster verfijnen..."): planes
// added, never moved or removed, so that no cell is wider than a largest size and neighbouring
// cells differ by at most a ratio, growing away from the material boundaries. Beside it the
// graded and refined plane lists of the reference cases.
#include <array>
#include <cstddef>
#include <vector>

#include "core/model/messages.h"

namespace velda {

class CellGrid;
class ModelStore;

/// The parameters of a grading.
struct GridGrading {
    double maxCell = 0;       ///< largest cell width, model units (> 0)
    double ratio = 1.5;       ///< largest width ratio of two neighbouring cells (> 1)
    double boundaryCell = 0;  ///< largest width of a cell beside a material boundary, model units; 0: none
};

/// The planes `planes` (ascending coordinates, model units) with planes added so that every cell
/// is at most `maxCell` wide, two neighbouring cells differ by at most `ratio` (the larger over
/// the smaller) and, where `boundary[i]` holds (one flag per plane, or empty), the cells on both
/// sides of plane i are at most `boundaryCell` wide. Every given plane is in the result with its
/// coordinate unchanged; as few planes as the rule allows are added, spaced evenly where it
/// leaves room. Empty when more than `cellLimit` cells would be needed or the grading is invalid.
std::vector<double> gradePlanes(const std::vector<double>& planes, const std::vector<bool>& boundary,
                                const GridGrading& grading, size_t cellLimit);

/// One flag per plane of `axis` (0..n): true where the colour changes between the cells on the
/// two sides of the plane somewhere in the object. The outer planes are never boundaries.
std::vector<bool> materialBoundaryPlanes(const ModelStore& store, int axis);
/// The same from the painted grid of the store (`paintCellGrid`).
std::vector<bool> materialBoundaryPlanes(const CellGrid& grid, int axis);

/// Grades the grid along the chosen axes by `gradePlanes` (material boundaries as
/// `materialBoundaryPlanes` finds them). Blocks, the cut box and the flanking elements keep
/// their extent in metres exactly; their plane indices are renumbered. Refused with its message,
/// changing nothing, for a largest size ≤ 0, a ratio ≤ 1, a negative boundary size and beyond
/// the capacity mcrd. `added` (when given) receives the number of planes added; a grid that
/// already follows the rule is left as it is (true, 0 added, the model unchanged).
bool gradeGrid(ModelStore& store, const GridGrading& grading, const std::array<bool, 3>& axes, MessageSink& sink,
               int* added = nullptr);

/// Plane coordinates from keys.front() to keys.back() through every key point. Cells are about
/// `fine` wide at the focus points and grow by `ratio` per cell away from them, up to `coarse`;
/// every interval between key points gets at least one cell. Planes between the keys lie on
/// multiples of fine/8. (The grids of the reference cases.)
std::vector<double> gradedPlanes(const std::vector<double>& keys, const std::vector<double>& focus, double fine,
                                 double ratio, double coarse);

/// The planes with every cell split into 2^level equal cells.
std::vector<double> refinedPlanes(const std::vector<double>& planes, int level);

}  // namespace velda
