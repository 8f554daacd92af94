#pragma once
// The four text reports, composed through the Rich Text writer for the text output window or a
// file.
#include <optional>
#include <string_view>

namespace velda {

class ModelStore;
class RtfDisplay;
class RtfWriter;
struct ReportDecimals;

enum class ReportKind : int {
    Input = 0,     ///< input data, available without a calculation
    Results = 1,   ///< calculation results (the result list)
    Analysis = 2,  ///< calculation analysis
    Nodes = 3,     ///< temperatures at corner nodes
};

/// "input", "results", "analysis", "nodes".
std::string_view reportKindName(ReportKind kind);
std::optional<ReportKind> reportKindFromName(std::string_view name);

/// The input report is always available; the others need a present field.
bool reportAvailable(ReportKind kind, const ModelStore& store);

/// The kind the text output window shows when it opens: the current one, or the input report
/// when that needs a field that is not present.
ReportKind openingReportKind(ReportKind current, const ModelStore& store);

/// Composes a report into the writer's body, emptied first. With a display the body is handed
/// over about every 20 lines and at the end; without one it stays in the writer for
/// documentText or writeFile. The store changes only in what the reports recompute (the
/// flanking areas and U-values, a painted cell grid).
void composeReport(ReportKind kind, ModelStore& store, const ReportDecimals& decimals, RtfWriter& writer,
                   RtfDisplay* display = nullptr);

}  // namespace velda
