#pragma once
// The block-boundary intervals of the input report: along each axis the planes at which some
// block starts or ends split the cells into intervals.
#include <array>
#include <vector>

namespace velda {

class ModelStore;

/// Interval lengths per axis (X, Y, Z), model units, in axis order. Planes 0 and n never split;
/// a block plane beyond the axis does not split either.
std::array<std::vector<double>, 3> blockIntervals(const ModelStore& store);

}  // namespace velda
