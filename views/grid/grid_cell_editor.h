#pragma once
// The one-line editor of a grid cell: drops the characters that the cell's input kind refuses,
// also when text is pasted.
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

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool accepts(QChar c) const;
    GridInputKind m_kind;
};

}  // namespace velda
