/*
 * Converts a Qt-free sheet cell into a grid cell and stores it in the grid. The writer copies the
 * palette and derives the header font once, then passes both to gridCellOf for each cell written.
 */
#include "views/tables/sheet_cell_writer.h"

namespace velda {

QFont tableHeaderFont(const QFont& base)
{
    QFont f = base;
    f.setPixelSize(14);
    f.setWeight(QFont::Normal);
    return f;
}

GridCell gridCellOf(const SheetCell& s, const QPalette& palette, const QFont& headerFont)
{
    GridCell c;
    c.text = QString::fromStdString(s.text);
    c.value = s.value;
    c.flags = s.readOnly ? GridReadOnly : 0u;
    switch (s.input) {
    case SheetInput::Text: c.kind = GridInputKind::Text; break;
    case SheetInput::NonNegativeReal: c.kind = GridInputKind::NonNegativeReal; break;
    case SheetInput::NonNegativeInteger: c.kind = GridInputKind::NonNegativeInteger; break;
    }
    c.format = s.alignRight ? Qt::AlignRight : Qt::AlignLeft;
    switch (s.background) {
    case SheetBackground::Window: c.background = palette.color(QPalette::Base); break;
    case SheetBackground::Info: c.background = palette.color(QPalette::ToolTipBase); break;
    case SheetBackground::ButtonFace: c.background = palette.color(QPalette::Button); break;
    }
    // Black is 0, so a plain cell with 0 keeps GridCell's own default colour, while a header cell
    // gets explicit black. Red sits in the low byte: 0xFF0000 unpacks to (0, 0, 255), which is
    // blue.
    if (s.textColour != 0 || s.headerFont)
        c.textColour = QColor(int(s.textColour & 0xFF), int(s.textColour >> 8 & 0xFF), int(s.textColour >> 16 & 0xFF));
    if (s.headerFont) c.font = headerFont;
    return c;
}

// A palette or font changed later reaches only a writer constructed after it.
SheetCellWriter::SheetCellWriter(GridCtrl& grid)
    : m_grid(grid), m_palette(grid.palette()), m_headerFont(tableHeaderFont(grid.font()))
{
}

void SheetCellWriter::write(int row, int column, const SheetCell& cell)
{
    m_grid.setCell(row, column, gridCellOf(cell, m_palette, m_headerFont));
}

}  // namespace velda
