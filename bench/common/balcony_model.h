#pragma once
// The benchmarks' large model: a concrete balcony slab through an insulated cavity wall on a steel
// bracket, with the inside and outside air, meshed at any cell size.
#include <initializer_list>
#include <vector>

#include "core/model/model_store.h"

namespace velda::bench {

/// Planes through all `points` (mm) with cells of at most `h` (mm) between them.
std::vector<double> planes(std::initializer_list<double> points, double h);

/// Index of the plane of `axis` nearest to `v`.
int planeIndex(const std::vector<double>& axis, double v);

/// The balcony's planes along axis `a` (0 = X, 1 = Y, 2 = Z) at cell size `h` (mm).
std::vector<double> balconyPlanes(int a, double h);

/// Conducting volume of the balcony (mm³): a cell size of cbrt(volume / nodes) gives about that
/// many nodes.
inline constexpr double kBalconyVolume = 1.09e9;

/// Replaces the model of `s` by the balcony at cell size `h` (mm), with display colours, colour
/// names and a title.
void makeBalcony(ModelStore& s, double h);

}  // namespace velda::bench
