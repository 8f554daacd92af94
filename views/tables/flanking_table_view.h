#pragma once
// The flanking-elements table ("Flankerende elementen"): per element 1..3 its area box and U
// line as plane indices, editable, with the derived A and U. Delete clears the current element;
// the U line and the area box can also be picked in the 3D view (two grid points on one grid
// edge; two corners of a rectangle on a surface), and the program's proposal taken over. Every
// edit is one undo state and keeps the calculated field; the 3D view and the section editor show
// the current element's box and line.
#include <QString>
#include <functional>
#include <vector>

#include "core/model/flanking_edits.h"
#include "core/model/flanking_element.h"
#include "views/tables/table_view.h"

class QAction;

namespace velda {

class FlankingTableView : public TableView {
    Q_OBJECT
public:
    explicit FlankingTableView(TableHost& host, QWidget* parent = nullptr);

    /// The element of the current row, 0..2, or −1.
    int currentElement() const;
    /// Undefines the current element.
    bool clearElement();
    /// Sets the current element's box or line whole, as picking does; one undo state.
    bool setPart(FlankingPart part, const std::array<uint16_t, 6>& indices);
    /// Sets the box or line from two picked grid points; false (with the reason in the status
    /// text) when they give none. In a model one cell thick the points are taken on the front
    /// of the section, whichever face they were picked on.
    bool setPartFromPoints(FlankingPart part, GridPoint p, GridPoint q);
    /// Has the 3D view pick two grid points for the current element's U line or area box.
    bool pickInGraphView(FlankingPart part);
    /// "Voorstel...": the program's proposal, shown to the user by `confirmProposal`; taken over
    /// as one undo state when confirmed. False when there is none or it is declined.
    bool propose();
    /// Shows a proposal and answers whether to take it over; tests replace it.
    std::function<bool(const std::vector<FlankingElement>&)> confirmProposal;

    QString statusText() const;

signals:
    /// The current cell moved, or an edit put it back: the element of its row, 0..2, or −1.
    void currentElementChanged(int element);

protected:
    void setUpGrid() override;
    void fill() override;
    QPoint initialFocus() const override { return {1, 1}; }
    void onEndEdit(int row, int column, const QString& text, int key) override;
    void onFocusCell(int row, int column) override;
    void tellGraphView() override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void edited(int row, int column);
    void highlight();
    QString m_note;  ///< a refusal of the last pick, shown in the status text until the next edit
    QAction* m_clear;
    QAction* m_pickLine;
    QAction* m_pickArea;
    QAction* m_propose;
};

/// The text with which a proposal is offered: one line per element with its box, line, A and U.
QString proposalText(const std::vector<FlankingElement>& elements);

}  // namespace velda
