#pragma once
// The item model through which the grid's table widget shows the non-fixed cells of a GridCtrl.
#include <QAbstractTableModel>

namespace velda {

class GridCtrl;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(GridCtrl& grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Around a change of the grid's shape.
    void beginReshape() { beginResetModel(); }
    void endReshape() { endResetModel(); }
    /// A non-fixed cell of the grid changed.
    void cellChanged(int row, int column);

private:
    GridCtrl& m_grid;
};

}  // namespace velda
