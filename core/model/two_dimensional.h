#pragma once
// Whether a model is a two-dimensional detail, and its depth: the one rule that the thermal
// quantities, the reports, the pictures and the windows share.
namespace velda {

class ModelStore;

/// True when the model is one cell thick along some axis (a two-dimensional detail).
bool isTwoDimensional(const ModelStore& store);

/// The depth of a two-dimensional model in metres, to which its heat flow and psi refer: its
/// single cell along Z, else along Y, else along X; 0 for a three-dimensional model.
double twoDimensionalDepth(const ModelStore& store);

}  // namespace velda
