#pragma once
// Grid planes for the reference cases: through every point where the geometry changes, fine near
// the places that matter and coarser away from them, and refined by halving.
#include <vector>

namespace velda {

/// Plane coordinates from keys.front() to keys.back() through every key point. Cells are about
/// `fine` wide at the focus points and grow by `ratio` per cell away from them, up to `coarse`;
/// every interval between key points gets at least one cell. Planes between the keys lie on
/// multiples of fine/8.
std::vector<double> gradedPlanes(const std::vector<double>& keys, const std::vector<double>& focus, double fine,
                                 double ratio, double coarse);

/// The planes with every cell split into 2^level equal cells.
std::vector<double> refinedPlanes(const std::vector<double>& planes, int level);

}  // namespace velda
