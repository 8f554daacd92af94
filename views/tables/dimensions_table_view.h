#pragma once
// The dimensions table ("Afmetingen (mm)": the model unit): the widths of the dimension intervals of each axis,
// which the user edits; a new width scales the cells of its interval.
#include "views/scene_model/scene_overlay.h"
#include "views/tables/table_view.h"
#include "views/tables_model/dimensions_table_model.h"

namespace velda {

class DimensionsTableView : public TableView {
    Q_OBJECT
public:
    explicit DimensionsTableView(TableHost& host, QWidget* parent = nullptr);

    const DimensionsTableModel& model() const { return m_model; }
    /// Undo and redo: the recorded cell, its row limited to the column's interval count.
    void selectRecordedCell(int row, int column);
    /// What the 3D view highlights for the current cell.
    TableHighlight highlight() const;

protected:
    void setUpGrid() override;
    void fill() override;
    QPoint initialFocus() const override
    {
        return {DimensionsTableModel::kInitialRow, DimensionsTableModel::kInitialColumn};
    }
    PlaneRange focusRange() const override;
    void onBeginEdit(int row, int column, int action) override;
    void onEndEdit(int row, int column, const QString& text, int key) override;
    void onFocusCell(int row, int column) override;
    void tellGraphView() override;

private:
    void refreshCell(int row, int column);

    const ModelStore& m_store;
    DimensionsTableModel m_model;
    bool m_ownEdit = false;  ///< refilled after its own width edit: the intervals stay
    int m_row = DimensionsTableModel::kInitialRow, m_column = DimensionsTableModel::kInitialColumn;
};

}  // namespace velda
