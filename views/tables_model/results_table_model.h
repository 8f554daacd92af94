#pragma once
// The contents of the results table ("Rekenresultaten"): one row per thermal quantity with its
// caption and value, read-only, and the status-bar text of a row with the formula behind it.
// No Qt.
#include <string>

#include "core/solver/thermal_quantities.h"
#include "views/tables_model/table_sheet.h"

namespace velda {

class ModelStore;

struct ResultsTableModel {
    static constexpr int kGridId = 10001;
    static constexpr int kColumns = 2, kFixedRows = 0, kFixedColumns = 1;
    static constexpr int kInitialRow = 0, kInitialColumn = 1;

    static int rowCount(const ResultList& list) { return list.count; }
    /// With the temperature factor in the list, three rows more: the assessment against the
    /// required value and the ISO 13788 mould and condensation criteria (built-in climate, the
    /// model's humidity class), each caption with its verdict.
    /// With the coupling coefficients of three or more environments, after those a row for each
    /// L_ij with i < j (the others follow: symmetric, rows summing to zero) and one for each
    /// factor g of each inner environment's lowest surface point.
    static int rowCount(const ModelStore& store, const ResultList& list);
    /// Column 0 the caption of the quantity's kind, column 1 its value in "%.3f", or "-     "
    /// when it is exactly 0.
    static SheetCell cell(const ModelStore& store, const ResultList& list, int row, int column);
    /// The caption of a kind, ending in two spaces; empty for an unknown kind.
    static std::string caption(int kind, const std::string& naue);
};

/// The status-bar text of row `row` of the table: the quantity's (`resultStatusText`), or what an
/// assessment, L_ij or g row means.
std::string resultsRowStatusText(const ModelStore& store, const ResultList& list, int row);

/// The status-bar text of a quantity: what it is and, for the derived ones, how it follows from
/// the heat flow and the flanking elements whose U and A are not 0 (UTF-8).
std::string resultStatusText(const ModelStore& store, int kind);

}  // namespace velda
