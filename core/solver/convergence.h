#pragma once
// Whether a field met the stop criteria of its iteration, and the words that say how far it came.
#include <array>
#include <string>

namespace velda {

struct CalculationSettings;
struct FieldMeasures;
class ModelStore;

/// True when the measures meet the iteration's stop test (largest change, object and node
/// divergence each below its criterion, or a change that vanished below 1e-30 °C). A measure
/// that equals its criterion in the six digits of the results file counts as met, so that a
/// reopened model judges as the calculation did.
bool meetsStopCriteria(const FieldMeasures& measures, const CalculationSettings& settings);

/// True when the store holds a field whose measures do not meet the stop test: a result that
/// stopped at the iteration limit (or was interrupted) and must be shown as such.
bool fieldUnconverged(const ModelStore& store);

/// The three measures against their criteria, e.g. "max dT 0.0012 °C (criterium 0.0001, niet
/// bereikt), obj.div. 0.0004 % (criterium 0.001, bereikt), knoopdiv. 0.5 % (criterium 1,
/// bereikt)" (UTF-8).
std::string convergenceCriteriaText(const FieldMeasures& measures, const CalculationSettings& settings);

/// The three parts of that text, one per measure.
std::array<std::string, 3> convergenceCriteria(const FieldMeasures& measures, const CalculationSettings& settings);

}  // namespace velda
