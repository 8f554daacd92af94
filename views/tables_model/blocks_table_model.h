#pragma once
// The contents of the blocks table ("Blokken"): one row per block in painting order (a later
// block paints over an earlier one), with its colour number, the colour's name and the six plane
// indices, each followed by its coordinate in model units. No Qt.
#include <optional>
#include <string>

#include "core/model/block_edits.h"
#include "graphics/view_state.h"
#include "views/tables_model/table_sheet.h"

namespace velda {

class ModelStore;

struct BlocksTableModel {
    static constexpr int kGridId = 10008;
    /// Column 0 the block number, 1 colour, 2 name, then x1, X(x1), x2, X(x2), y1, … z2, Z(z2).
    static constexpr int kColumns = 15, kFixedRows = 1, kFixedColumns = 1;
    static constexpr int kColourColumn = 1, kNameColumn = 2, kFirstPlaneColumn = 3;

    static int rowCount(const ModelStore& store);
    static SheetCell cell(const ModelStore& store, int row, int column);

    /// The block field an editable column holds, or nothing for the read-only columns.
    static bool fieldOf(int column, BlockField& field);
    /// Reads `text` as a whole number and sets the field of row `row`'s block; false when the
    /// text is no number or the block it would leave is refused (the message goes to `sink`).
    static bool commitEdit(ModelStore& store, int row, int column, const std::string& text, MessageSink& sink);
    /// Why a text typed into a plane column is no plane index (not wholly a whole number from 0
    /// to 65535), with its message; nothing for the other columns.
    static std::optional<Message> planeRefusal(int column, const std::string& text);
};

}  // namespace velda
