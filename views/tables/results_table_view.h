#pragma once
// The results table ("Rekenresultaten"): the thermal quantities of the model, one per row,
// read-only, refilled whenever they are recomputed. Its current row tells the 3D view which
// flanking element or colour to outline.
#include "core/solver/thermal_quantities.h"
#include "views/scene_model/scene_overlay.h"
#include "views/tables/table_view.h"

namespace velda {

class ResultsTableView : public TableView {
    Q_OBJECT
public:
    ResultsTableView(TableHost& host, const ResultList& results, QWidget* parent = nullptr);

    /// The kind of the current row's quantity, −1 without one.
    int currentKind() const;
    /// The status-bar text of the current row.
    QString statusText() const;
    /// What the 3D view outlines for the current row.
    TableHighlight highlight() const;

signals:
    /// The current row or the quantities changed: the status text may be another.
    void currentChanged();

public slots:
    /// Fills the table from the quantities, with as many rows as there are now.
    void refillResults();

protected:
    void setUpGrid() override;
    void fill() override;
    QPoint initialFocus() const override { return {0, 1}; }
    void onFocusCell(int row, int column) override;
    void tellGraphView() override;

private:
    /// Kind 0 selects the colour of the temperature factor in the colours table.
    void selectFactorColour();

    const ModelStore& m_store;
    const ResultList& m_results;
    int m_row = 0;
};

}  // namespace velda
