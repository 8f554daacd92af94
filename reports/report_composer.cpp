/*
 * Maps report kinds to and from their names, decides which kind can be shown, and composes the one
 * asked for. composeReport wraps the writer in a ReportText, which empties the body, lets the
 * kind's own composer add its lines, and ends by handing a display what is left.
 */
#include "reports/report_composer.h"

#include "core/model/model_store.h"
#include "core/solver/thermal_quantities.h"
#include "reports/analysis_report.h"
#include "reports/block_intervals.h"
#include "reports/input_report.h"
#include "reports/nodes_report.h"
#include "reports/report_text.h"
#include "reports/results_report.h"

namespace velda {

namespace {
// Indexed by the value of ReportKind, so the order must follow the enum, and the bound 4 in
// reportKindFromName must follow the number of entries.
constexpr std::string_view kKindNames[] = {"input", "results", "analysis", "nodes"};
}

std::string_view reportKindName(ReportKind kind) { return kKindNames[int(kind)]; }

std::optional<ReportKind> reportKindFromName(std::string_view name)
{
    for (int k = 0; k < 4; ++k)
        if (kKindNames[k] == name) return ReportKind(k);
    return std::nullopt;
}

bool reportAvailable(ReportKind kind, const ModelStore& store)
{
    return kind == ReportKind::Input || store.fieldPresent;
}

ReportKind openingReportKind(ReportKind current, const ModelStore& store)
{
    return reportAvailable(current, store) ? current : ReportKind::Input;
}

void composeReport(ReportKind kind, ModelStore& store, const ReportDecimals& decimals, RtfWriter& writer,
                   RtfDisplay* display)
{
    ReportText text(writer, display);
    switch (kind) {
    case ReportKind::Input: composeInputReport(store, blockIntervals(store), text); break;
    case ReportKind::Results: composeResultsReport(store, buildResultList(store), text); break;
    case ReportKind::Analysis: composeAnalysisReport(store, decimals, text); break;
    case ReportKind::Nodes: composeNodesReport(store, decimals, text); break;
    }
    // Without this a display would miss the lines after the last full portion: of 45 lines, the
    // last 5.
    text.finish();
}

}  // namespace velda
