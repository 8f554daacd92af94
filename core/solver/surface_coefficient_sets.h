#pragma once
// The two sets of surface coefficients of a model: h (hglo) for the heat flows and the
// transmittances, and "h voor f" (hfrs) for the temperature factor, as the EN ISO 10211 heat
// flows and the ISO 13788 surface-humidity assessment ask for different surface resistances
// (for f usually Rsi 0.25 m²·K/W on the whole inner side). A colour without hfrs uses h in both.
#include <array>
#include <cstdint>

#include "core/model/colour_entry.h"

namespace velda {

class ModelStore;

/// The rule value of "h voor f": the usual inner surface resistance Rsi 0.25 m²·K/W.
constexpr float kFactorRuleCoefficient = 4.0f;

/// True when some used environment colour has its own coefficient for the temperature factor,
/// so that a calculation solves both sets.
bool hasFactorCoefficientSet(const ModelStore& store);

/// While it lives, every used environment colour with an hfrs has it as hglo; the constructor
/// swaps them, the destructor (also when an exception unwinds) puts hglo back.
class FactorCoefficients {
public:
    explicit FactorCoefficients(ModelStore& store);
    ~FactorCoefficients();
    FactorCoefficients(const FactorCoefficients&) = delete;
    FactorCoefficients& operator=(const FactorCoefficients&) = delete;

private:
    ModelStore& m_store;
    std::array<float, kColourCount> m_hglo{};
};

/// Forgets the lowest temperatures of the second set (tminF) of every colour.
void clearFactorExtremes(ModelStore& store);
/// Takes the lowest temperatures of the field now evaluated (tmin, tminAt) as those of the second set.
void keepFactorExtremes(ModelStore& store);

/// The lowest temperature of a colour that the temperature factor uses, °C: the second set's
/// when the model has one, else the calculation's; kNoLowestTemperature when never evaluated.
float factorLowestTemperature(const ModelStore& store, const ColourEntry& c);
/// Its plane indices x, y, z.
const uint16_t* factorLowestPlace(const ModelStore& store, const ColourEntry& c);
/// True when that lowest temperature was evaluated.
bool factorLowestEvaluated(const ModelStore& store, const ColourEntry& c);

/// The name of the set a result comes from, as the tables and reports say it: "h voor f" for
/// the temperature factor and lowest surface temperatures of a model with a second set, "h"
/// otherwise.
const char* coefficientSetName(bool temperatureFactor, const ModelStore& store);

}  // namespace velda
