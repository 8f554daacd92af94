#pragma once
// A material of the database as a colour takes it: "Materiaal laden" on a colour, and a new
// colour made from a chosen material.
#include <string>

namespace velda {

struct ColourEntry;

/// What a colour takes from a material: its name, fill pattern and thermal conductivity.
struct ColourMaterial {
    std::string name;   ///< Windows-1252 bytes
    int pattern = 0;    ///< 0: the material has none
    double lambda = 0;  ///< W/(m·K)
};

/// Makes `colour` that material: type Material without a cavity rule, the name up to its first
/// line break and at most the longest text value of a model file, the pattern (1 when the
/// material has none) and λ.
void setColourMaterial(ColourEntry& colour, const ColourMaterial& material);

}  // namespace velda
