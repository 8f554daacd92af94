/*
 * Draws the fixed row and column of the grid as the view's headers, with texts and colours from
 * the grid's own cells. The size hint takes the header's thickness from row 0 or column 0, and
 * paintSection finds the cell of a section and leaves the drawing to paintFixedCell.
 */
#include "views/grid/grid_header.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include "views/grid/grid_ctrl.h"

namespace velda {

GridHeader::GridHeader(Qt::Orientation orientation, GridCtrl& grid) : QHeaderView(orientation, &grid), m_grid(grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSectionSize(4);
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // Without a fixed row or column the header shrinks to nothing.
    if (orientation() == Qt::Horizontal)
        s.setHeight(m_grid.m_fixedRows > 0 ? m_grid.rowHeight(0) : 0);
    else
        s.setWidth(m_grid.m_fixedColumns > 0 ? m_grid.columnWidth(0) : 0);
    return s;
}

// The widget supplies the style and the fallbacks for font and text colour. The weight set here
// replaces that of the cell's own font, so a bold cell font alone does not show as bold.
void GridHeader::paintFixedCell(QPainter& p, QWidget& on, const QRect& rect, const GridCell& cell, bool bold)
{
    QStyleOptionHeader opt;
    opt.initFrom(&on);
    opt.rect = rect;
    opt.state |= QStyle::State_Raised | QStyle::State_Enabled;
    opt.position = QStyleOptionHeader::Middle;
    on.style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, &on);
    if (cell.background.isValid()) p.fillRect(rect.adjusted(1, 1, -1, -1), cell.background);
    p.save();
    p.setPen(QColor(160, 160, 160));
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    QFont f = cell.font ? *cell.font : on.font();
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    p.setFont(f);
    p.setPen(cell.textColour.isValid() ? cell.textColour : on.palette().color(QPalette::Active, QPalette::WindowText));
    const int align = (cell.format & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    p.drawText(rect.adjusted(4, 1, -4, -1), align, cell.text);
    p.restore();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const bool horizontal = orientation() == Qt::Horizontal;
    // Sections count data cells: with one fixed row, section 2 of the vertical header is cell (3,
    // 0).
    const int row = horizontal ? 0 : logicalIndex + m_grid.m_fixedRows;
    const int column = horizontal ? logicalIndex + m_grid.m_fixedColumns : 0;
    const GridCell* c = m_grid.cellAt(row, column);
    if (!c) return;
    const bool bold = horizontal ? column == m_grid.focusColumn() : row == m_grid.focusRow();
    paintFixedCell(*painter, *const_cast<GridHeader*>(this), rect, *c, bold);
}

}  // namespace velda
