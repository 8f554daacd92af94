#pragma once
// How a calculation ended as the user is told: finished, interrupted with Escape, stopped at its
// iteration limit without meeting the stop criteria, or failed (the failure has its message box).
#include <QString>

#include "core/model/model_settings.h"
#include "core/solver/solve_driver.h"

namespace velda {

enum class CalculationState { Finished, Interrupted, NotConverged, Failed };

/// The state of a calculation's result.
CalculationState calculationState(const CalculationResult& result);

/// The measures reached against their stop criteria, for a calculation that did not converge.
QString convergenceDetail(const CalculationResult& result, const CalculationSettings& settings);

/// The text of the status bar and the calculation window for the state; empty for Finished and
/// Failed.
QString calculationStateText(CalculationState state);

}  // namespace velda
