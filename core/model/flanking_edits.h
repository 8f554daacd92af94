#pragma once
// Edits of the flanking elements: one plane index of a box or a line, a whole element cleared,
// and the U line or area box that two picked grid points give. The elements' A and U follow with
// the next computation of the quantities; no edit here touches the calculated field.
#include <array>
#include <cstdint>
#include <optional>

namespace velda {

class ModelStore;

/// The box or the line of a flanking element.
enum class FlankingPart { Area, ULine };

/// Sets index `k` (0..5: x1, x2, y1, y2, z1, z2) of an element's box or line to `plane`. False,
/// changing nothing, for an element outside 0..2, an index outside 0..5 or a plane beyond the axis.
bool setFlankingIndex(ModelStore& store, int element, FlankingPart part, int k, int plane);

/// Sets an element's box or line whole; false when an index lies beyond its axis.
bool setFlankingPart(ModelStore& store, int element, FlankingPart part, const std::array<uint16_t, 6>& indices);

/// Undefines an element: its box and its line become all zero. False when it was undefined.
bool clearFlankingElement(ModelStore& store, int element);

/// A grid point: one plane index per axis.
using GridPoint = std::array<int, 3>;

/// The U line between two grid points on one grid edge (two indices equal, the third differing),
/// ordered from the lower to the higher; nothing for points not on one edge.
std::optional<std::array<uint16_t, 6>> ulineBetween(const GridPoint& p, const GridPoint& q);

/// The area box with corners p and q: a rectangle in one grid plane (exactly one index equal).
/// In a model one cell thick, two points on one grid edge across the section (differing on one
/// axis other than the thin one) give the rectangle one cell deep through the thickness, the
/// element's length. Nothing when no rectangle results.
std::optional<std::array<uint16_t, 6>> areaBetween(const ModelStore& store, const GridPoint& p, const GridPoint& q);

}  // namespace velda
