#pragma once
// Whether a grid point is a corner of the conducting region, for the corner-node report.
namespace velda {

class ModelStore;

/// Looks at the eight cells around grid point (i, j, k) (plane indices); cells outside the grid,
/// empty cells and environment cells do not conduct. With c conducting cells the point is a
/// corner when c is odd; when c = 2 and the two do not share a face; when c = 6 and the two
/// others do not share a face; when c = 4 and the four neither form a 2 × 2 layer nor two
/// face-sharing pairs along one axis that meet only on the line through the point.
/// Needs the store's cell grid.
bool isConductingCorner(const ModelStore& store, int i, int j, int k);

/// The same test on the eight cells as a bit mask: bit dx + 2·dy + 4·dz is set when the cell at
/// offset (dx − 1, dy − 1, dz − 1) from the point conducts.
bool isCornerArrangement(unsigned mask);

}  // namespace velda
