#pragma once
// The assessment of a detail as Dutch text lines (UTF-8): the verdicts against the required
// temperature factor and the ISO 13788 monthly method, each figure with the set of surface
// coefficients it comes from and three decimals, and the monthly table. The analysis report and
// velda-cli assess both write these lines.
#include <string>
#include <vector>

#include "core/solver/condensation_check.h"

namespace velda {

class ModelStore;

/// The lines of the verdicts: the factor with its set, the climate, and one line per criterion
/// ("voldoet" or "voldoet niet" with the margin).
std::vector<std::string> assessmentVerdictLines(const ModelStore& store, const CondensationAssessment& a,
                                                const std::string& climateName);
/// The monthly table: a header of two lines, then one line per month.
std::vector<std::string> assessmentMonthLines(const CondensationAssessment& a);

}  // namespace velda
