#pragma once
// A proposal of flanking elements for a two-dimensional detail between two environments: at
// each end of the section where a plain construction runs from one environment to the other,
// its U line along the grid edge at that end and its area box on the warm surface, as far into
// the detail as the construction stays the same. The user accepts or changes it; nothing here
// changes the model.
#include <vector>

#include "core/model/flanking_element.h"

namespace velda {

class ModelStore;

/// True when the model's environments that take part (used, of an environment kind, with a
/// surface coefficient) have exactly two temperatures and no flanking element is defined: the
/// case in which the program offers a proposal after the first calculation.
bool wantsFlankingProposal(const ModelStore& store);

/// At most three elements with their boxes, lines, A and U; every line passes the rules of the
/// flanking elements. Empty for a model that is not one cell thick, or where no end of the
/// section holds a plain construction between the two environments. Ends are taken per line
/// axis, the higher end of the section first.
std::vector<FlankingElement> proposeFlankingElements(const ModelStore& store);

/// Takes a proposal over: its elements become elements 1.., the others are undefined; when no
/// report option is set, the temperature factor and psi (or dL) are reported, so that the
/// results table shows what the elements are for. Recording the undo state is the caller's.
void applyFlankingProposal(ModelStore& store, const std::vector<FlankingElement>& elements);

}  // namespace velda
