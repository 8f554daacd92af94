#pragma once
// The contents of the dimensions table ("Afmetingen (mm)": the model unit): one column per axis with the width
// of every dimension interval, editable, and the axis's total length below; a new width scales
// the cells of its interval. No Qt: the view copies the cells into its grid.
#include <optional>
#include <string>

#include "core/model/messages.h"
#include "views/scene_model/scene_mesh.h"
#include "views/tables_model/dimension_intervals.h"
#include "views/tables_model/table_sheet.h"

namespace velda {

class ModelStore;

class DimensionsTableModel {
public:
    static constexpr int kGridId = 10005;
    static constexpr int kColumns = 3, kFixedRows = 1, kFixedColumns = 0;
    static constexpr int kInitialRow = 1, kInitialColumn = 0;

    /// Takes the intervals from the store (when the table is made, after undo and redo).
    void computeIntervals(const ModelStore& store) { m_intervals.compute(store); }
    const DimensionIntervals& intervals() const { return m_intervals; }

    /// The largest interval count of the three axes plus the header and the totals row.
    int rowCount() const;
    /// Row 0 the headers; rows 1..nI the interval widths; row m + 1 the total length.
    SheetCell cell(const ModelStore& store, int row, int column) const;
    /// The text an editor starts with: the exact width in "%g" form; nothing for a read-only cell.
    std::optional<std::string> editText(const ModelStore& store, int row, int column) const;
    /// Stores a width typed into (row, column). False, with nothing changed, when the cell is not
    /// an interval, the text is not a number above 0 or is the width it has, or the scaled cells
    /// would not fit.
    bool commitEdit(ModelStore& store, int row, int column, const std::string& text);
    /// Why a typed width is no width (not wholly a number, not above 0), with its message.
    static std::optional<Message> widthRefusal(const std::string& text);

    /// The row an undo or redo selects in a column: at most the column's interval count.
    int clampRow(int row, int column) const;
    /// What the 3D view highlights for the cell: on the column's axis from the lower plane of the
    /// interval to the lower plane of the next one (plane n for the last); beyond the intervals
    /// the empty range at plane n.
    PlaneRange highlight(const ModelStore& store, int row, int column) const;

private:
    DimensionIntervals m_intervals;
};

}  // namespace velda
