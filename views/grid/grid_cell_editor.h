#pragma once
// The one-line editor of a grid cell: drops the characters that the cell's input kind refuses,
// also when text is pasted, and says which it dropped.
#include <QLineEdit>

#include "views/grid/grid_cell.h"

namespace velda {

class GridCellEditor : public QLineEdit {
    Q_OBJECT
public:
    GridCellEditor(GridInputKind kind, QWidget* parent);
    GridInputKind kind() const { return m_kind; }
    /// Types `text` character by character through the filter.
    void typeFiltered(const QString& text);

signals:
    /// A typed (or pasted) character was dropped by the filter.
    void refused(QChar character);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool accepts(QChar c) const;
    GridInputKind m_kind;
};

}  // namespace velda
