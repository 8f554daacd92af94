#pragma once
// The assessment of a calculated detail: its temperature factor (with the coefficients for f when
// the model has them) against the required value and the ISO 13788 monthly method, with the
// model's own settings (freq, vkls) unless the caller gives others.
#include <optional>

#include "core/solver/climate_table.h"
#include "core/solver/condensation_check.h"

namespace velda {

class ModelStore;

struct AssessmentOptions {
    MonthlyClimate climate = deBiltClimate();
    std::optional<int> humidityClass;      ///< 1..5; empty: the model's vkls
    std::optional<double> vapourExcess;    ///< Pa; given, it replaces the humidity class
    std::optional<double> requiredFactor;  ///< empty: the model's freq
};

/// The assessment of the store's temperature factor, or empty when it has none (no two
/// environment temperatures, or an inner surface without nodes). The inner temperature is that
/// of the factor's inner environment.
std::optional<CondensationAssessment> assessDetail(const ModelStore& store, const AssessmentOptions& options = {});

}  // namespace velda
