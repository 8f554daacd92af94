#pragma once
// The block-boundary intervals of the input report and the dimensions table: along each axis the
// planes at which some block starts or ends split the cells into intervals.
#include <array>
#include <vector>

namespace velda {

class ModelStore;

/// The interval number of every cell of axis `a` (0 X, 1 Y, 2 Z): cell 0 starts interval 0, and
/// each later cell whose lower plane is a block plane starts the next one. A block plane beyond
/// the axis splits nothing.
std::vector<int> blockIntervalOfCells(const ModelStore& store, int a);

/// Interval lengths per axis (X, Y, Z), model units, in axis order. Planes 0 and n never split;
/// a block plane beyond the axis does not split either.
std::array<std::vector<double>, 3> blockIntervals(const ModelStore& store);

}  // namespace velda
