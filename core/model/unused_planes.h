#pragma once
// "Ongebruikte vlakken verwijderen": the grid planes that nothing holds any more, removed at once.
#include <array>
#include <vector>

namespace velda {

class ModelStore;

/// One flag per plane of `axis` (0..n): true where a block, a flanking element (its area box or
/// its U line) or a side of the cut box starts or ends on the plane, and for the two outer planes.
std::vector<bool> usedPlanes(const ModelStore& store, int axis);

/// Removes every inner plane of the chosen axes that `usedPlanes` leaves unused, merging the
/// cells beside it, as one edit; the planes that stay keep their coordinates to the bit and every
/// plane index is renumbered. Planes of the cut box stay, so that a chosen section does not move.
/// Returns the number of planes removed; with none the model is left unchanged.
int removeUnusedPlanes(ModelStore& store, const std::array<bool, 3>& axes = {true, true, true});

}  // namespace velda
