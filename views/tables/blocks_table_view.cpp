/*
 * Shows the model's blocks as an editable grid and lets the user insert, delete, move and recolour
 * them. Grid rows are block positions shifted by the fixed rows; currentBlock converts the focus
 * row back. Each successful change ends in edited(), which passes it to the host as one history
 * step and restores the selection, while a refused or cancelled one returns before that. The graph
 * view, if there is one, gets the current block as its highlight.
 */
#include "views/tables/blocks_table_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>
#include <array>

#include "core/model/block_edits.h"
#include "core/model/model_store.h"
#include "core/model/new_colour_block.h"
#include "core/model/undo_history.h"
#include "views/scene/graph_view.h"
#include "views/scene_model/scene_overlay.h"
#include "views/tables/colour_type_question.h"
#include "views/tables/sheet_cell_writer.h"
#include "views/tables/table_host.h"
#include "views/tables_model/blocks_table_model.h"
#include "views/tables_model/colour_table_model.h"

namespace velda {

using Model = BlocksTableModel;

// Serves both as the last option of the colour list and as the value onEndEdit recognises, so the
// two uses must share this one text.
const QString BlocksTableView::kNewColourText = QStringLiteral("Nieuwe kleur...");

BlocksTableView::BlocksTableView(TableHost& host, QWidget* parent)
    : TableView(host, Model::kGridId, TableFocus::Blocks, parent)
{
    // askNewColour calls whatever function is set here and takes an empty result as cancelled.
    askColourType = [this] { return askNewColourType(this); };
    auto add = [this](const QString& text, const QKeySequence& key, std::function<void()> run) {
        auto* a = new QAction(text, this);
        a->setShortcut(key);
        // The shortcuts work only while this view or a child of it has the focus, so Ctrl+Delete
        // elsewhere in the window doesn't remove a block.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, std::move(run));
        addAction(a);
        return a;
    };
    m_insert = add(QStringLiteral("Blok &invoegen"), QKeySequence(Qt::Key_Insert), [this] { insertRow(); });
    m_delete =
        add(QStringLiteral("Blok &verwijderen"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteRow(); });
    m_up = add(QStringLiteral("Blok om&hoog"), QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { moveRow(-1); });
    m_down = add(QStringLiteral("Blok om&laag"), QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { moveRow(1); });
    m_newColour = add(QStringLiteral("&Nieuwe kleur..."), {}, [this] { newColour(); });
    grid().setColumnFollowsContents(Model::kNameColumn);  // the names of new colours stay readable
}

void BlocksTableView::setUpGrid()
{
    grid().setColumnCount(Model::kColumns);
    grid().setFixedRowCount(Model::kFixedRows);
    grid().setFixedColumnCount(Model::kFixedColumns);
    grid().setRowCount(Model::rowCount(host().store()));
}

void BlocksTableView::fill()
{
    const ModelStore& s = host().store();
    SheetCellWriter w(grid());
    const int rows = Model::rowCount(s);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < Model::kColumns; ++c) w.write(r, c, Model::cell(s, r, c));
    // The colour cell offers the used colours and a new one; the name cell shows the colour.
    GridCell list;
    // One list serves all block rows, since the used colours don't depend on the row.
    list.flags = GridDropList;
    for (int k = 0; k < kColourCount; ++k)
        if (s.colours[size_t(k)].used) list.options << QString::number(k);
    list.options << kNewColourText;
    for (int r = Model::kFixedRows; r < rows; ++r) {
        // The mask names state and options only; the cell's text was written in the loop above.
        grid().setCell(r, Model::kColourColumn, list, GridFieldState | GridFieldOptions);
        const ColourEntry& e = s.colours[s.blocks[size_t(r - Model::kFixedRows)].colour];
        const QColor swatch(e.r, e.g, e.b);
        grid().setBackground(r, Model::kNameColumn, swatch);
        // Dark swatches get white text. Pure red has an HSL lightness of 0.5 and so keeps black.
        grid().setTextColour(r, Model::kNameColumn, swatch.lightnessF() < 0.45 ? Qt::white : Qt::black);
    }
}

int BlocksTableView::currentBlock() const
{
    // A focus on a fixed row gives a negative number, and an empty list has no valid position;
    // both end as -1, which callers read as no current block.
    const int b = grid().focusRow() - Model::kFixedRows;
    return b >= 0 && b < host().store().blockCount ? b : -1;
}

// Takes a grid row, not a block position, so callers add kFixedRows first. Call it only after the
// store has changed.
void BlocksTableView::edited(int row, int column)
{
    // The block edits are the core's, which end with its rule of what follows an edit.
    host().afterModelEdit(HistoryBlocks, row, column);  // this table refills too
    // The refill can leave fewer rows than before, so the row is checked against the new count;
    // column 0 is replaced by 1.
    if (row >= Model::kFixedRows && row < grid().rowCount()) selectCell(row, std::max(column, 1));
    emit stateChanged();
}

void BlocksTableView::onEndEdit(int row, int column, const QString& text, int key)
{
    ModelStore& s = host().store();
    // This option is a command and not a value, so it has to be caught before commitEdit. When
    // newColour succeeds it refreshes through edited(); otherwise the refill here takes the
    // command's text out of the cell again.
    if (column == Model::kColourColumn && text == kNewColourText) {
        if (!newColour()) refill();
        return;
    }
    if (grid().isModified() && key != Qt::Key_Escape) {
        if (const auto why = Model::planeRefusal(column, text.toStdString())) {
            // The stored value is put back before the reason is reported, so the refused text
            // doesn't stay in the grid.
            refill();
            return refuseEdit(*why);
        }
    }
    ForwardSink sink(host().messageSink());
    const bool changed = grid().isModified() && Model::commitEdit(s, row, column, text.toStdString(), sink);
    if (!changed) {
        refill();  // the stored value again, and the colour cell keeps its list
        return;
    }
    edited(row, column);
}

bool BlocksTableView::insertRow()
{
    ModelStore& s = host().store();
    // The new block takes the current block's position, or goes at the end when there is none.
    const int at = currentBlock() < 0 ? s.blockCount : currentBlock();
    ForwardSink sink(host().messageSink());
    const int firstColour = s.nthUsedColour(1);
    if (currentBlock() >= 0 || firstColour >= 0) {
        // Copied by value, because insertBlock changes the very list the current block is in. With
        // a current block the new one starts as its duplicate.
        const Block b =
            currentBlock() >= 0 ? s.blocks[size_t(currentBlock())] : wholeGridBlock(s, uint8_t(firstColour));
        if (!insertBlock(s, at, b, sink)) return false;
    } else {
        // A model without colours gets a new one for the block: the two are one edit, undone together.
        const std::optional<NewColour> colour = askNewColour();
        if (!colour || insertBlockOfNewColour(s, at, *colour, sink) < 0) return false;
    }
    edited(at + Model::kFixedRows, grid().focusColumn());
    return true;
}

bool BlocksTableView::deleteRow()
{
    const int b = currentBlock();
    if (b < 0 || !deleteBlocks(host().store(), b, 1)) return false;
    // With one fixed row, deleting the last of three blocks (b = 2) gives min(3, 2) = 2, the row
    // of the block that is now last. Deleting the only block gives 0, which the max below raises
    // to 1.
    const int row = std::min(b + Model::kFixedRows, int(host().store().blockCount));
    edited(std::max(row, 1), grid().focusColumn());
    return true;
}

bool BlocksTableView::moveRow(int delta)
{
    const int b = currentBlock();
    if (b < 0 || !moveBlocks(host().store(), b, 1, delta)) return false;
    // The selection follows the moved block, so pressing the shortcut again moves the same block
    // further.
    edited(b + delta + Model::kFixedRows, grid().focusColumn());
    return true;
}

std::optional<NewColour> BlocksTableView::askNewColour()
{
    const std::optional<ColourType> type = askColourType();
    if (!type) return std::nullopt;
    NewColour colour;
    colour.type = *type;
    // A new material is usually one of the database's: the browser opens at once.
    if (*type == ColourType::Material && chooseMaterial)
        if (const MaterialRecord* m = chooseMaterial()) colour.material = colourMaterial(*m);
    return colour;
}

bool BlocksTableView::newColour()
{
    const std::optional<NewColour> colour = askNewColour();
    if (!colour) return false;
    ModelStore& s = host().store();
    ForwardSink sink(host().messageSink());
    // With a current block the colour and the block's change are one edit.
    const int b = currentBlock();
    // Both calls report failure with a negative number, in which case nothing is passed to
    // edited() and the caller gets false.
    if ((b >= 0 ? giveBlockNewColour(s, b, *colour, sink) : addNewColour(s, *colour, sink)) < 0) return false;
    edited(b >= 0 ? b + Model::kFixedRows : 1, Model::kColourColumn);
    return true;
}

QString BlocksTableView::statusText() const
{
    const int b = currentBlock();
    if (b < 0) return QStringLiteral("Geen blokken: Insert voegt een blok over het hele rooster in");
    const Block& k = host().store().blocks[size_t(b)];
    // Positions count from 0 in the store but from 1 in the text, so block 0 of 3 reads as 1 of 3.
    return QStringLiteral("Blok %1 van %2, kleur %3").arg(b + 1).arg(host().store().blockCount).arg(k.colour);
}

void BlocksTableView::onFocusCell(int, int)
{
    GraphView* g = host().graphView();
    // Moving through the table changes the highlight only while the graph view already follows the
    // blocks; tellGraphView is what switches it over. The signals below are sent either way, with
    // -1 when no block is current.
    if (g && g->tableFocus() == TableFocus::Blocks) {
        TableHighlight h;
        h.focus = TableFocus::Blocks;
        h.block = currentBlock();
        g->setHighlight(h);
    }
    emit currentBlockChanged(currentBlock());
    emit stateChanged();
}

void BlocksTableView::tellGraphView()
{
    if (GraphView* g = host().graphView()) {
        g->setTableFocus(TableFocus::Blocks);
        TableHighlight h;
        h.focus = TableFocus::Blocks;
        h.block = currentBlock();
        g->setHighlight(h);
    }
}

void BlocksTableView::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    menu.addActions({m_insert, m_delete, m_up, m_down});
    menu.addSeparator();
    menu.addAction(m_newColour);
    // exec returns only once the menu is closed, so the menu can live on the stack. The actions
    // belong to the view and outlive it, and they are the same ones the shortcuts trigger.
    menu.exec(e->globalPos());
}

}  // namespace velda
