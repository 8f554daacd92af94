#pragma once
// The contents of the flanking-elements table ("Flankerende elementen"): one row per element
// 1..3 with its area box and its U line as plane indices, each followed by its coordinate in
// model units, and the derived A and U read-only beside them. A box or a line that gives nothing
// is shown as it is, its A or U in red, and the status text says why. No Qt.
#include <optional>
#include <string>

#include "core/model/flanking.h"
#include "core/model/flanking_edits.h"
#include "core/model/flanking_element.h"
#include "core/model/messages.h"
#include "views/tables_model/table_sheet.h"

namespace velda {

class ModelStore;

struct FlankingTableModel {
    static constexpr int kGridId = 10009;
    /// Column 0 the element, 1..12 the box's x1, X(x1), … z2, Z(z2), 13 A, 14..25 the line's
    /// indices and coordinates, 26 U.
    static constexpr int kColumns = 27, kFixedRows = 1, kFixedColumns = 1;
    static constexpr int kFirstAreaColumn = 1, kAreaColumn = 13, kFirstLineColumn = 14, kULineColumn = 26;

    static int rowCount() { return kFixedRows + kFlankingCount; }
    static SheetCell cell(const ModelStore& store, int row, int column);

    /// The part and index (0..5) an editable column holds; false for the other columns.
    static bool indexOf(int column, FlankingPart& part, int& k);
    /// The element of a row, or −1 for the header.
    static int elementOf(int row) { return row >= kFixedRows && row < rowCount() ? row - kFixedRows : -1; }
    /// Reads `text` as a whole number and sets that index of the row's element; false when the
    /// text is no number, the plane lies beyond its axis or nothing changes.
    static bool commitEdit(ModelStore& store, int row, int column, const std::string& text);
    /// Why `text` is no plane index for `column` (the number rule of every table cell), or
    /// nothing when it is one or the column holds no index.
    static std::optional<Message> indexRefusal(int column, const std::string& text);
};

/// What the status bar says of an element: its A and U, or why a box or a line gives 0 (UTF-8).
std::string flankingStatusText(const ModelStore& store, int element);
/// Why a box gives no area, or its area; a line gives no U, or its U (UTF-8).
std::string areaCheckText(AreaCheck check, double A);
std::string ulineCheckText(ULineCheck check, double U);

}  // namespace velda
