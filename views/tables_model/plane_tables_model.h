#pragma once
// The contents of the two read-only geometry tables: the coordinates table ("Coördinaten"), one
// row per grid plane with its coordinate on each axis, and the raster table ("Raster"), one row
// per cell with its width on each axis and the totals ("Som") below. No Qt.
#include "views/scene_model/scene_mesh.h"
#include "views/tables_model/table_sheet.h"

namespace velda {

class ModelStore;

/// The largest cell count of the three axes.
int largestCellCount(const ModelStore& store);

struct CoordinatesTableModel {
    static constexpr int kGridId = 10007;
    static constexpr int kColumns = 4, kFixedRows = 1, kFixedColumns = 1;
    static constexpr int kInitialRow = 1, kInitialColumn = 1;

    /// n + 2 rows, n the largest cell count: the header and the planes 0..n.
    static int rowCount(const ModelStore& store) { return largestCellCount(store) + 2; }
    /// Column 0 the plane number, columns 1..3 the plane's X, Y, Z coordinate.
    static SheetCell cell(const ModelStore& store, int row, int column);
    /// Planes 0 to row − 1 on the column's axis; beyond the axis's last plane an empty range.
    static PlaneRange highlight(const ModelStore& store, int row, int column);
};

struct RasterTableModel {
    static constexpr int kGridId = 10000;
    static constexpr int kColumns = 4, kFixedRows = 1, kFixedColumns = 1;
    static constexpr int kInitialRow = 1, kInitialColumn = 1;

    /// n + 2 rows: the header, the cells 0..n − 1 and "Som".
    static int rowCount(const ModelStore& store) { return largestCellCount(store) + 2; }
    /// Column 0 "r−1-r", columns 1..3 the width of cell row − 1 on X, Y, Z.
    static SheetCell cell(const ModelStore& store, int row, int column);
    /// The slab of cell row − 1 on the column's axis (beyond the axis: a slab beyond the object).
    static PlaneRange highlight(const ModelStore& store, int row, int column);
};

}  // namespace velda
