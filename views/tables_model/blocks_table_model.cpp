/*
 * Turns the blocks of a model store into table cells and writes typed cells back. Row 0 holds the
 * headers and row r the block at index r - 1. Both cell and commitEdit ask fieldOf which block
 * field a column edits, so the columns shown as editable are the ones that can be stored. A plane
 * index is read under planeRule in planeRefusal as well as in commitEdit, so both agree on which
 * texts are no plane index. Whether the block may take a readable value is left to setBlockField.
 */
#include "views/tables_model/blocks_table_model.h"

#include <algorithm>
#include <cstdlib>

#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "views/tables_model/cell_number.h"

namespace velda {

namespace {

/// A plane column takes a whole number that a block's plane index can hold.
CellNumberRule planeRule(int column)
{
    static const char* const kNames[6] = {"x1", "x2", "y1", "y2", "z1", "z2"};
    // Plane columns lie two apart from column 3: column 5 gives k = 1, "x2", and column 13 gives k
    // = 5, "z2". The clamp keeps the array index valid for a column outside that range.
    const int k = std::clamp((column - BlocksTableModel::kFirstPlaneColumn) / 2, 0, 5);
    return {CellNumberRule::Kind::Whole, kNames[k], 0, 65535};
}

}  // namespace

std::optional<Message> BlocksTableModel::planeRefusal(int column, const std::string& text)
{
    BlockField field;
    if (!fieldOf(column, field) || field == BlockField::Colour) return std::nullopt;
    const CellNumber n = readCellNumber(text, planeRule(column));
    if (n.value) return std::nullopt;
    return n.refusal;
}

int BlocksTableModel::rowCount(const ModelStore& store) { return kFixedRows + store.blockCount; }

bool BlocksTableModel::fieldOf(int column, BlockField& field)
{
    if (column == kColourColumn) {
        field = BlockField::Colour;
        return true;
    }
    const int k = column - kFirstPlaneColumn;
    // An odd offset is a coordinate column and holds no field: column 5 gives k = 2 and field
    // value 2, column 6 gives k = 3 and is turned down. The cast below needs the six plane fields
    // to have the values 1 to 6 in column order.
    if (k < 0 || k >= 12 || k % 2 != 0) return false;
    field = BlockField(1 + k / 2);
    return true;
}

SheetCell BlocksTableModel::cell(const ModelStore& store, int row, int column)
{
    static const char* const kPlaneHeaders[6] = {"x1", "x2", "y1", "y2", "z1", "z2"};
    if (row == 0) {
        if (column == 0) return headerCell("Blok");
        if (column == kColourColumn) return headerCell("Kleur");
        if (column == kNameColumn) return headerCell("Naam");
        const int k = column - kFirstPlaneColumn;
        // An axis takes four columns, two planes with their coordinates: column 14 gives k = 11,
        // axis 2 and the header 'Z'.
        const int axis = k / 4;
        if (k % 2 == 0) return headerCell(kPlaneHeaders[k / 2], kAxisTextColour[axis], true);
        return headerCell(std::string(1, char('X' + axis)), kAxisTextColour[axis], true);
    }
    const int index = row - kFixedRows;
    if (index < 0 || index >= store.blockCount) return {};
    const Block& b = store.blocks[size_t(index)];
    if (column == 0) {
        SheetCell c = headerCell(std::to_string(index + 1), 0, true);
        return c;
    }
    if (column == kNameColumn) {
        SheetCell c = infoCell(store.colours[b.colour].name);
        c.alignRight = false;
        return c;
    }
    BlockField field;
    if (fieldOf(column, field)) {
        SheetCell c;
        const int v = blockField(b, field);
        c.text = std::to_string(v);
        c.value = v;
        c.readOnly = false;
        c.input = SheetInput::NonNegativeInteger;
        c.background = SheetBackground::Window;
        return c;
    }
    // A coordinate beside its plane index.
    const int k = column - kFirstPlaneColumn - 1;
    const int plane = blockField(b, BlockField(1 + k / 2));
    const int axis = k / 4;
    // Plane numbers run from 0 to n inclusive. A block that reaches past the last plane shows 0,
    // so planeCoordinate is not asked for a plane the axis does not have.
    const double x = plane <= store.axis(axis).n ? store.planeCoordinate(axis, plane) : 0.0;
    return infoCell(formatG(x), x);
}

bool BlocksTableModel::commitEdit(ModelStore& store, int row, int column, const std::string& text, MessageSink& sink)
{
    BlockField field;
    if (!fieldOf(column, field) || row < kFixedRows || row - kFixedRows >= store.blockCount) return false;
    long v = 0;
    if (field == BlockField::Colour) {
        const char* begin = text.c_str();
        char* end = nullptr;
        v = std::strtol(begin, &end, 10);
        if (end == begin || v < 0 || v > 65535) return false;  // refused input shows the stored value again
    } else {
        const std::optional<double> plane = readCellNumber(text, planeRule(column)).value;
        if (!plane) return false;
        v = long(*plane);
    }
    // Copied before the edit, as the store is changed in place. The comparison at the end makes
    // retyping the stored value return false, although setBlockField accepted it.
    const Block before = store.blocks[size_t(row - kFixedRows)];
    if (!setBlockField(store, row - kFixedRows, field, int(v), sink)) return false;
    return !(before == store.blocks[size_t(row - kFixedRows)]);
}

}  // namespace velda
