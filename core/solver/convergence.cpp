/*
 * Compares the measures of a field with the stop criteria and puts the result into words. The stop
 * test, the check on a stored field and the Dutch texts share one comparison, so a measure equal
 * to its criterion in print passes in each.
 */
#include "core/solver/convergence.h"

#include "core/model/model_settings.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "core/model/temperature_field.h"

namespace velda {

namespace {

/// value < criterion, or equal to it as the results file writes both ("%g").
bool met(float value, float criterion) { return value < criterion || formatG(value) == formatG(criterion); }

// The verdict covers this measure alone: after a vanished change a divergence can read "niet
// bereikt" although meetsStopCriteria accepts the field.
std::string measureText(const char* name, float value, const char* unit, float criterion)
{
    return std::string(name) + " " + formatG(value) + " " + unit + " (criterium " + formatG(criterion) + ", " +
           (met(value, criterion) ? "bereikt" : "niet bereikt") + ")";
}

}  // namespace

bool meetsStopCriteria(const FieldMeasures& m, const CalculationSettings& s)
{
    if (m.maxDeltaT < 1e-30f) return true;
    return met(m.maxDeltaT, s.mxdt) && met(m.objectDivergence, s.mxod) && met(m.nodeDivergence, s.mxnd);
}

bool fieldUnconverged(const ModelStore& store)
{
    // The pointer is tested before its measures are read; a store without a field is not
    // unconverged.
    return store.fieldPresent && store.field && !meetsStopCriteria(store.field->measures, store.settings);
}

std::array<std::string, 3> convergenceCriteria(const FieldMeasures& m, const CalculationSettings& s)
{
    return {measureText("max dT", m.maxDeltaT, "°C", s.mxdt), measureText("obj.div.", m.objectDivergence, "%", s.mxod),
            measureText("knoopdiv.", m.nodeDivergence, "%", s.mxnd)};
}

std::string convergenceCriteriaText(const FieldMeasures& m, const CalculationSettings& s)
{
    const auto parts = convergenceCriteria(m, s);
    return parts[0] + ", " + parts[1] + ", " + parts[2];
}

}  // namespace velda
