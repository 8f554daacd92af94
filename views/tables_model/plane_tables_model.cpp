/*
 * Fills the cells of the coordinates and raster tables from the grid axes and tells which planes a
 * selected cell stands for. Both tables are as long as the largest axis requires, so on a shorter
 * axis the cells past its end stay blank. Row 0 and column 0 are headers, which makes the axis
 * `column - 1`; a header cell highlights nothing and gets a default `PlaneRange`.
 */
#include "views/tables_model/plane_tables_model.h"

#include <algorithm>

#include "core/model/model_store.h"
#include "reports/report_format.h"

namespace velda {

int largestCellCount(const ModelStore& store) { return std::max({int(store.nx()), int(store.ny()), int(store.nz())}); }

SheetCell CoordinatesTableModel::cell(const ModelStore& store, int row, int column)
{
    if (column < 0 || column >= kColumns || row < 0 || row >= rowCount(store)) return {};
    if (row == 0) return column == 0 ? headerCell("Nr. ") : axisHeader(column - 1, 10);
    if (column == 0) return headerCell(std::to_string(row - 1));
    const int a = column - 1, plane = row - 1;
    // Plane n still exists on an axis of n cells: with 5 Y cells, row 6 shows plane 5 and row 7 is
    // blank.
    if (plane > store.axis(a).n) return infoCell({});
    const double c = store.planeCoordinate(a, plane);
    return infoCell(fixedText(c, 3), c);
}

PlaneRange CoordinatesTableModel::highlight(const ModelStore& store, int row, int column)
{
    if (column < 1 || column >= kColumns || row < 1) return {};
    const int a = column - 1;
    // Beyond the last plane nothing lies in the range.
    if (row - 1 > store.axis(a).n) return {a, row - 1, row - 1};
    return {a, 0, row - 1};
}

SheetCell RasterTableModel::cell(const ModelStore& store, int row, int column)
{
    const int rows = rowCount(store);
    if (column < 0 || column >= kColumns || row < 0 || row >= rows) return {};
    if (row == 0) return column == 0 ? headerCell("Nr.      ") : axisHeader(column - 1, 10);
    // Has to come before the test against `axis.n` below, which would leave the sum blank on all
    // three axes.
    if (row == rows - 1) {
        if (column == 0) return headerCell("Som");
        const double total = store.axis(column - 1).length();
        return infoCell(fixedText(total, 3), total);
    }
    if (column == 0) return headerCell(std::to_string(row - 1) + "-" + std::to_string(row));
    const Axis& axis = store.axis(column - 1);
    if (row > axis.n) return infoCell({});
    const double w = axis.w[size_t(row - 1)];
    return infoCell(fixedText(w, 3), w);
}

PlaneRange RasterTableModel::highlight(const ModelStore&, int row, int column)
{
    if (column < 1 || column >= kColumns || row < 1) return {};
    return {column - 1, row - 1, row};
}

}  // namespace velda
