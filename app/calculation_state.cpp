#include "app/calculation_state.h"

namespace velda {

CalculationState calculationState(const CalculationResult& r, const CalculationSettings& s)
{
    if (r.interrupted) return CalculationState::Interrupted;
    if (r.outcome != Outcome::Success) return CalculationState::Failed;
    // The iteration ends early only when the stop criteria are met or nothing moves any more;
    // otherwise it ran to its limit.
    const IterationState& st = r.state;
    const bool met = st.maxDeltaT < s.mxdt && st.objectDivergence < s.mxod && st.nodeDivergence < s.mxnd;
    const bool still = st.maxDeltaT < 1e-30f;
    if (r.variables > 0 && !met && !still) return CalculationState::NotConverged;
    return CalculationState::Finished;
}

QString calculationStateText(CalculationState state)
{
    switch (state) {
    case CalculationState::Interrupted: return QStringLiteral("Berekening onderbroken");
    case CalculationState::NotConverged:
        return QStringLiteral("Berekening niet geconvergeerd: iteratielimiet bereikt");
    case CalculationState::Finished:
    case CalculationState::Failed: break;
    }
    return {};
}

}  // namespace velda
