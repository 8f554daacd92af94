#pragma once
// The values a script or a parameter study changes in a model: a colour's λ, θ, h and name, and
// the width of a dimension interval. Each goes through the edit the colours and dimensions
// tables make, refuses with a numbered Dutch message and then changes nothing, and leaves the
// store as an edit does (`markModelChanged`).
#include <optional>
#include <string>

#include "core/model/messages.h"

namespace velda {

class ModelStore;

/// The numbers of a colour that a variation sets.
enum class ColourValue { Lambda, Temperature, Coefficient };

/// The short name of a colour value in a vary expression and in Python: lamb, temp, hglo.
const char* colourValueName(ColourValue value);

/// Gives colour `colour` the value `v`, then applies the colour rules as the colours table does. Refused: a colour
/// number beyond 0..255, a colour not in use, a value its type or rule does not take (λ of an environment, θ of a
/// zone), λ not above 0, h negative, a number not finite in single precision.
std::optional<Message> setColourValue(ModelStore& store, int colour, ColourValue value, double v);

/// Gives environment colour `colour` its surface coefficient for the temperature factor, "h voor
/// f" (W/(m²·K)): 0 for the same as h, else a number above 0, as the colours table takes it.
/// Refused: a colour not in use or not an environment, a value below 0 or not finite.
std::optional<Message> setColourFactorCoefficient(ModelStore& store, int colour, double v);

/// Gives colour `colour` rule `rule`: an environment (Boundary or zone) 0 to 3 (0 as entered, 1
/// h = 7.7, 2 h = 5, 3 h = 25 W/(m²·K)), a cavity 0 to 12 (its λ from its geometry: heat flow
/// along X, Y or Z, EN ISO 10077-2), a material only 0. The rules are then applied as the colours
/// table applies them, so that h or λ follow at once. Refused: a colour not in use, a rule its
/// type does not take.
std::optional<Message> setColourRule(ModelStore& store, int colour, int rule);

/// Gives colour `colour` a name (UTF-8): one line of at most 249 Windows-1252 bytes.
std::optional<Message> setColourName(ModelStore& store, int colour, const std::string& utf8);

/// Applies the colour rules (boundary h, cavity λ) after an edit of the colours or the geometry,
/// as the colours and dimensions tables do; nothing when no used colour has a rule.
void applyRulesAfterEdit(ModelStore& store);

/// The number of dimension intervals on axis `axis` (0 X, 1 Y, 2 Z): the runs of cells between
/// block boundaries that the dimensions table lists, numbered from 1.
int dimensionIntervalCount(const ModelStore& store, int axis);

/// The width of dimension interval `interval` (from 1) of `axis`, model units.
double dimensionIntervalWidth(const ModelStore& store, int axis, int interval);

/// Gives dimension interval `interval` (from 1) of `axis` the width `v` (model units), scaling its
/// cells and applying the cavity rules to the new geometry as the dimensions table does. Refused: no such axis or
/// interval, v not a finite number above 0.
std::optional<Message> setDimensionIntervalWidth(ModelStore& store, int axis, int interval, double v);

}  // namespace velda
