#pragma once
// The table widget inside a GridCtrl: it shows the non-fixed cells and turns keys and clicks
// into the grid's edits and focus moves.
#include <QTableView>

namespace velda {

class GridCtrl;

class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(GridCtrl& grid);

    /// The index an arrow, page, Home or End key moves the current index to; invalid for others.
    QModelIndex targetForKey(int key, bool ctrl);
    void closeEditorQuietly(QWidget* editor) { QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint); }
    void refreshGeometry() { updateGeometries(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    GridCtrl& m_grid;
};

}  // namespace velda
