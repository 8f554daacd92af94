#pragma once
// The corner-node report: the temperatures at the grid points that are corners of the
// conducting region.
namespace velda {

class ModelStore;
class ReportText;
struct ReportDecimals;

/// Composes the corner-node report (paints the cell grid when there is none).
void composeNodesReport(ModelStore& store, const ReportDecimals& decimals, ReportText& text);

}  // namespace velda
