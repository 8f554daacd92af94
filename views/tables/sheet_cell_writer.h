#pragma once
// Writes a Qt-free SheetCell into a cell of the grid control: text, value, input kind and
// read-only flag, alignment, the system colour of its background role, text colour and font.
#include <QPalette>

#include "views/grid/grid_ctrl.h"
#include "views/tables_model/table_sheet.h"

namespace velda {

/// The font of table headers and fixed columns: the grid's font at 14 pixels, normal weight; the
/// Greek letters of the labels are written as Unicode characters.
QFont tableHeaderFont(const QFont& base);

/// The grid cell a sheet cell becomes, painted with the palette's window, tooltip and button colours.
GridCell gridCellOf(const SheetCell& cell, const QPalette& palette, const QFont& headerFont);

/// Writes sheet cells into a grid, with the grid's palette and header font taken once.
class SheetCellWriter {
public:
    explicit SheetCellWriter(GridCtrl& grid);
    /// Writes every attribute of the cell at (row, column).
    void write(int row, int column, const SheetCell& cell);

private:
    GridCtrl& m_grid;
    QPalette m_palette;
    QFont m_headerFont;
};

}  // namespace velda
