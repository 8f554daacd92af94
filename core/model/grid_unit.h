#pragma once
// The name of the model unit, for labels that say in which unit a table shows its lengths.
#include <string>

namespace velda {

/// "mm", "cm", "dm", "m" or "km" for a grid unit `grun` (metres per model unit) of that size;
/// any other unit as its size in metres ("0.0254 m").
std::string gridUnitName(double grun);

}  // namespace velda
