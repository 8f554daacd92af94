#pragma once
// The cut-object table ("Snij Object"): the cut box's lower and upper plane index per axis, which
// the user edits, and the cell counts. Changing the cut box redraws the 3D view and records an
// undo state; it leaves the model unmodified and the results as they are.
#include "views/tables/table_view.h"

namespace velda {

class CutObjectTableView : public TableView {
    Q_OBJECT
public:
    explicit CutObjectTableView(TableHost& host, QWidget* parent = nullptr);

protected:
    void setUpGrid() override;
    void fill() override;
    QPoint initialFocus() const override { return {1, 1}; }
    void onEndEdit(int row, int column, const QString& text, int key) override;
    bool scrollOnResize() const override { return false; }

private:
    void refreshCell(int row, int column);
};

}  // namespace velda
