#pragma once
// The standard rules that replace entered values: surface coefficients of environments and the
// equivalent conductivity of air cavities (convection and radiation across the cavity).
#include <cstdint>

namespace velda {

class ModelStore;

/// The surface coefficient of boundary rule 1, 2 or 3 (W/(m²·K)), or `current` for another rule.
float boundaryRuleCoefficient(int32_t rule, float current);

/// The geometry of a cavity colour, metres: thickness d along the rule's heat-flow axis, width b,
/// and the number of adiabatic faces across the width axis (0..2).
struct CavityGeometry {
    double d = 0, b = 0;
    int adiabaticFaces = 0;
};
CavityGeometry cavityGeometry(const ModelStore& store, int colour);

/// The equivalent conductivity of a cavity colour (W/(m·K)) for a temperature difference dT
/// across it and a mean temperature tm (°C).
double cavityConductivity(const ModelStore& store, int colour, double dT, double tm);

/// Applies the rules of every used colour with a rule: boundary colours get their standard hglo,
/// cavities their equivalent conductivity (from their lowest and highest temperatures with
/// `measured` when the colour has been evaluated, otherwise from dtas and 10 °C).
/// `rebuildCellGrid` paints the cell grid again first (it is painted anyway when missing). Returns true when a value
/// changed; the store is then marked modified and its field no longer counts as present.
bool applyRules(ModelStore& store, bool rebuildCellGrid, bool measured);

}  // namespace velda
