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

/// Gives colour `colour` the value `v`. Refused: a colour number beyond 0..255, a colour not in
/// use, a value its type or rule does not take (λ of an environment, θ of a zone), λ not above 0,
/// h negative, a number not finite in single precision.
std::optional<Message> setColourValue(ModelStore& store, int colour, ColourValue value, double v);

/// Gives colour `colour` a name (UTF-8): one line of at most 249 Windows-1252 bytes.
std::optional<Message> setColourName(ModelStore& store, int colour, const std::string& utf8);

/// The number of dimension intervals on axis `axis` (0 X, 1 Y, 2 Z): the runs of cells between
/// block boundaries that the dimensions table lists, numbered from 1.
int dimensionIntervalCount(const ModelStore& store, int axis);

/// The width of dimension interval `interval` (from 1) of `axis`, model units.
double dimensionIntervalWidth(const ModelStore& store, int axis, int interval);

/// Gives dimension interval `interval` (from 1) of `axis` the width `v` (model units), scaling its
/// cells as the dimensions table does. Refused: no such axis or interval, v not a finite number
/// above 0.
std::optional<Message> setDimensionIntervalWidth(ModelStore& store, int axis, int interval, double v);

}  // namespace velda
