#pragma once
// The calculation analysis report: node count, per-colour temperature extremes and heat flows,
// and the temperature-factor, flanking and user-named U-value paragraphs.
namespace velda {

class ModelStore;
class ReportText;
struct ReportDecimals;

/// Composes the analysis report. Recomputes the flanking areas and U-values first when a
/// flanking paragraph is written.
void composeAnalysisReport(ModelStore& store, const ReportDecimals& decimals, ReportText& text);

}  // namespace velda
