/*
 * Turns a calculation result into one of four end states and into the Dutch texts shown for it.
 */
#include "app/calculation_state.h"

#include "core/model/temperature_field.h"
#include "core/solver/convergence.h"

namespace velda {

CalculationState calculationState(const CalculationResult& r)
{
    // The order decides: an interrupted result is Interrupted whatever its outcome, and converged
    // counts only after a success.
    if (r.interrupted) return CalculationState::Interrupted;
    if (r.outcome != Outcome::Success) return CalculationState::Failed;
    return r.converged ? CalculationState::Finished : CalculationState::NotConverged;
}

QString convergenceDetail(const CalculationResult& r, const CalculationSettings& settings)
{
    const FieldMeasures m{r.state.maxDeltaT, r.state.objectDivergence, r.state.nodeDivergence};
    return QString::fromStdString(convergenceCriteriaText(m, settings));
}

QString calculationStateText(CalculationState state)
{
    switch (state) {
    case CalculationState::Interrupted: return QStringLiteral("Berekening onderbroken");
    case CalculationState::NotConverged: return QStringLiteral("Berekening niet geconvergeerd: iteratielimiet bereikt");
    // Both leave the switch for the empty text below, which callers can test with isEmpty().
    case CalculationState::Finished:
    case CalculationState::Failed: break;
    }
    return {};
}

}  // namespace velda
