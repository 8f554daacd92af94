#pragma once
// The calculation results report: the result list of the thermal quantities, one line per item.
namespace velda {

class ModelStore;
class ReportText;
struct ResultList;

/// Composes the results report from the list's items in list order.
void composeResultsReport(const ModelStore& store, const ResultList& list, ReportText& text);

}  // namespace velda
