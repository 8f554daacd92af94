/*
 * Solves nothing itself: reads the summary already in the store and passes its temperature factor,
 * with an inner climate built here, to assessCondensation.
 */
#include "core/solver/detail_assessment.h"

#include "core/model/model_store.h"
#include "core/solver/thermal_quantities.h"

namespace velda {

std::optional<CondensationAssessment> assessDetail(const ModelStore& store, const AssessmentOptions& options)
{
    const ResultSummary& s = store.summary;
    // The negated comparison also turns away a NaN dtie, which `dtie <= 0` would let through.
    if (!(s.dtie > 0) || !temperatureFactorDefined(store)) return std::nullopt;
    InnerClimate inner;
    inner.temperature = store.colours[s.cltf].temp;
    inner.humidityClass = options.humidityClass.value_or(store.report.vkls);
    inner.vapourExcess = options.vapourExcess;
    return assessCondensation(s.tfac, options.requiredFactor.value_or(store.report.freq), options.climate, inner);
}

}  // namespace velda
