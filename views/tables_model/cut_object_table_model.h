#pragma once
// The contents of the cut-object table ("Snij Object"): the cut box's lower and upper plane index
// of each axis, editable, and the axis's cell count. No Qt.
#include <optional>
#include <string>

#include "core/model/cut_box.h"
#include "core/model/messages.h"

#include "views/tables_model/table_sheet.h"

namespace velda {

class ModelStore;

struct CutObjectTableModel {
    static constexpr int kGridId = 10003;
    static constexpr int kRows = 4, kColumns = 4, kFixedRows = 1, kFixedColumns = 1;
    static constexpr int kInitialRow = 1, kInitialColumn = 1;
    static constexpr int kMinRow = 1, kMaxRow = 2, kLimitRow = 3;

    /// Row 1 "Min.", row 2 "Max.", row 3 "Grens" (the cell count); columns 1..3 X, Y, Z.
    static SheetCell cell(const ModelStore& store, int row, int column);

    /// What an edit did to the cut box.
    struct Edit {
        bool changed = false;  ///< the cut box is different
        int otherRow = 0;      ///< the other bound of the axis was moved too (its row), else 0
    };
    /// Reads the leading digits of `text` (0 when there are none) as the new lower (row 1) or upper
    /// (row 2) plane index. A lower index must be below the cell count n and an upper one from 1
    /// to n; a bound that passes the other pushes it one cell further. Any other value changes
    /// nothing.
    static Edit commitEdit(ModelStore& store, int row, int column, const std::string& text);
    /// The same edit of `box`, a cut box of `store`'s grid, which stays as it is.
    static Edit commitEdit(const ModelStore& store, CutBox& box, int row, int column, const std::string& text);
    /// Why a text typed into a bound is no plane index that the bound can take (not wholly a
    /// whole number, a lower bound beyond n − 1, an upper bound outside 1..n), with its message;
    /// nothing for a bound it takes and for the other cells.
    static std::optional<Message> boundRefusal(const ModelStore& store, int row, int column, const std::string& text);
};

}  // namespace velda
