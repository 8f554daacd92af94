#pragma once
// The two read-only geometry tables: the coordinates table ("Coördinaten"), one row per grid
// plane, and the raster table ("Raster"), one row per cell with the sums below.
#include "views/tables/table_view.h"

namespace velda {

class PlaneTableView : public TableView {
    Q_OBJECT
public:
    enum class Kind { Coordinates, Raster };
    PlaneTableView(TableHost& host, Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }

protected:
    void setUpGrid() override;
    void fill() override;
    QPoint initialFocus() const override { return {1, 1}; }
    PlaneRange focusRange() const override;
    void onFocusCell(int row, int column) override;

private:
    int rowCount() const;

    Kind m_kind;
    const ModelStore& m_store;
    int m_row = 1, m_column = 1;
};

}  // namespace velda
