#pragma once
// The blocks table ("Blokken"): the model's blocks in painting order, each field editable, with
// rows inserted (Insert), deleted (Delete) and moved up and down (Ctrl+Up, Ctrl+Down), and
// "Nieuwe kleur..." for the current block. Every edit is one undo state. The 3D view outlines
// the current block's box; the section editor follows the current block.
#include <functional>
#include <optional>

#include "core/model/colour_entry.h"
#include "core/model/new_colour.h"
#include "views/tables/table_view.h"

class QAction;

namespace velda {

struct MaterialRecord;

class BlocksTableView : public TableView {
    Q_OBJECT
public:
    explicit BlocksTableView(TableHost& host, QWidget* parent = nullptr);

    /// The last choice of a colour cell's list.
    static const QString kNewColourText;

    /// Asks the type of a new colour; tests replace it to answer.
    std::function<std::optional<ColourType>()> askColourType;
    /// The material browser, offered at once for a new material colour; none: not offered.
    std::function<const MaterialRecord*()> chooseMaterial;

    /// The block of the current row (list position), or −1.
    int currentBlock() const;
    /// Inserts a block before the current row: a copy of it, or the whole grid in the first used
    /// colour when the table is empty.
    bool insertRow();
    bool deleteRow();
    bool moveRow(int delta);
    /// "Nieuwe kleur...": the lowest unused colour of the asked type; the current block takes it.
    bool newColour();
    QString statusText() const;

signals:
    /// The current cell moved to another row, or the table's own edit put it there: the block of
    /// that row (list position), or −1.
    void currentBlockChanged(int block);

protected:
    void setUpGrid() override;
    void fill() override;
    QPoint initialFocus() const override { return {1, 1}; }
    void onEndEdit(int row, int column, const QString& text, int key) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void onFocusCell(int row, int column) override;
    void tellGraphView() override;

private:
    /// Asks the type of a new colour and, for a material, offers the material browser; nothing
    /// when cancelled.
    std::optional<NewColour> askNewColour();
    void edited(int row, int column);
    QAction* m_insert;
    QAction* m_delete;
    QAction* m_up;
    QAction* m_down;
    QAction* m_newColour;
};

}  // namespace velda
