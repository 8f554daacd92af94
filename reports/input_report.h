#pragma once
// The input data report: colours, block-boundary intervals and cell widths.
#include <array>
#include <vector>

namespace velda {

class ModelStore;
class ReportText;

/// Composes the input data report; `intervals` as blockIntervals gives them.
void composeInputReport(const ModelStore& store, const std::array<std::vector<double>, 3>& intervals, ReportText& text);

}  // namespace velda
