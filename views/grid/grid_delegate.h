#pragma once
// Draws the non-fixed cells of a GridCtrl (background or pattern, text, check box, focus mark)
// and makes their editors; the keys that end an edit go to the grid.
#include <QStyledItemDelegate>

#include "views/grid/grid_cell.h"

class QFontMetrics;

namespace velda {

class GridCtrl;

/// The text a cell shows in `width` pixels: its own when it fits (or wraps over several lines);
/// otherwise a number (a numeric input kind, or a text that reads as a number) as "###", since a
/// cut number reads as another number, and any other text cut with "…".
QString fittedCellText(const QString& text, GridInputKind kind, const QFontMetrics& metrics, int width);

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridCtrl& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    GridCtrl& m_grid;
};

}  // namespace velda
