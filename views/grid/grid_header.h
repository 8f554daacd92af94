#pragma once
// The fixed row or column of a GridCtrl, drawn from its fixed cells like buttons; the cells of
// the focus cell's row and column in semi-bold. Also paints the corner cell (0, 0).
#include <QHeaderView>

namespace velda {

class GridCtrl;
struct GridCell;

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    GridHeader(Qt::Orientation orientation, GridCtrl& grid);

    QSize sizeHint() const override;
    /// Draws fixed cell `cell` into `rect` as a header button.
    static void paintFixedCell(QPainter& p, QWidget& on, const QRect& rect, const GridCell& cell, bool bold);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    GridCtrl& m_grid;
};

}  // namespace velda
