/*
 * Presents the grid's cells beyond the fixed rows and columns to Qt's views. It holds no cells of
 * its own: counts, data and flags are read from the GridCtrl at each call, adding the fixed counts
 * to turn an index into a grid position. cellChanged goes the other way, from grid position to
 * index.
 */
#include "views/grid/grid_model.h"

#include <QBrush>

#include "views/grid/grid_ctrl.h"

namespace velda {

GridModel::GridModel(GridCtrl& grid) : QAbstractTableModel(&grid), m_grid(grid) {}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // In a table model no cell has children, so a valid parent has zero rows.
    return parent.isValid() ? 0 : m_grid.m_rows - m_grid.m_fixedRows;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_grid.m_columns - m_grid.m_fixedColumns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    const GridCell* c = m_grid.cellAt(index.row() + m_grid.m_fixedRows, index.column() + m_grid.m_fixedColumns);
    if (!c) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return c->text;
    case Qt::FontRole: return c->font ? QVariant(*c->font) : QVariant();
    case Qt::BackgroundRole: return c->background.isValid() ? QVariant(QBrush(c->background)) : QVariant();
    case Qt::ForegroundRole: return c->textColour.isValid() ? QVariant(QBrush(c->textColour)) : QVariant();
    case Qt::TextAlignmentRole: return int((c->format & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    default: return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    const GridCell* c = m_grid.cellAt(index.row() + m_grid.m_fixedRows, index.column() + m_grid.m_fixedColumns);
    if (!c) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!c->readOnly()) f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::cellChanged(int row, int column)
{
    // With one fixed row, grid row 0 becomes -1; index() gives an invalid index for it and no
    // signal is sent.
    const QModelIndex i = index(row - m_grid.m_fixedRows, column - m_grid.m_fixedColumns);
    if (i.isValid()) emit dataChanged(i, i);
}

}  // namespace velda
