/*
 * Shows the used colours as rows of a grid and writes the user's edits back to the model store.
 * setUpGrid takes the list of used colours, and every later step from row to colour goes through
 * that list. Swatch and pattern are chosen in dialogs when an edit begins; typed values are
 * checked and stored when it ends. Each change that is kept ends in afterColourEdit, with
 * rule-derived values already in the store by then for typed and pasted values. Moving to another
 * row passes its colour to the 3D view.
 */
#include "views/tables/colour_view.h"

#include <QApplication>
#include <QPalette>
#include <QTableView>

#include "core/model/model_store.h"
#include "core/model/undo_history.h"
#include "core/solver/cavity_rules.h"
#include "materials/material_database.h"
#include "materials/pattern_list.h"
#include "views/scene/graph_view.h"
#include "views/tables/table_host.h"
#include "views/tables_model/colour_table_model.h"

namespace velda {

namespace {

// Red is in the lowest byte: 0x00FF8040 gives red 64, green 128, blue 255.
QColor fromPacked(uint32_t c) { return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

GridInputKind inputKind(ColourCell::Input i)
{
    switch (i) {
    case ColourCell::Input::NonNegativeReal: return GridInputKind::NonNegativeReal;
    case ColourCell::Input::SignedReal: return GridInputKind::SignedReal;
    default: return GridInputKind::Text;
    }
}

}  // namespace

ColourView::ColourView(TableHost& host, const PatternList& patterns, ColourDialogs& dialogs, QWidget* parent)
    : TableView(host, kGridId, TableFocus::Colours, parent), m_patterns(patterns), m_dialogs(dialogs)
{
    // The system colours, read once.
    const QPalette pal = QApplication::palette();
    m_window = pal.color(QPalette::Base);
    m_windowText = pal.color(QPalette::WindowText);
    m_buttonFace = pal.color(QPalette::Button);
    m_info = pal.color(QPalette::ToolTipBase);
    grid().setTabDirection(GridCtrl::TabDirection::AcrossColumns);
    grid().setColumnFollowsContents(ColourNameColumn);  // a new colour or a longer name stays readable
}

// Row 0 is the header, so row r shows m_rows[r - 1]. With three used colours, rows 1 to 3 give a
// colour; row 0, row 4 and a negative row give −1. Callers test for that before they index the
// store.
int ColourView::colourOfRow(int row) const
{
    return row >= 1 && size_t(row) <= m_rows.size() ? m_rows[size_t(row - 1)] : -1;
}

int ColourView::currentColour() const { return colourOfRow(grid().focusRow()); }

void ColourView::setUpGrid()
{
    // Must be renewed whenever the set of used colours changes, since the row count and the
    // row-to-colour lookup both depend on it.
    m_rows = colourRows(host().store());
    GridCtrl& g = grid();
    g.setColumnCount(kColourColumnCount);
    g.setFixedRowCount(1);
    g.setFixedColumnCount(1);
    g.setRowCount(int(m_rows.size()) + 1);
}

void ColourView::fill()
{
    GridCtrl& g = grid();
    for (int c = 0; c < kColourColumnCount; ++c) {
        GridCell h;
        h.text = QString::fromStdString(colourHeader(c));
        h.format = c >= ColourLambdaColumn ? Qt::AlignRight : Qt::AlignLeft;
        h.flags = GridReadOnly;
        g.setCell(0, c, h);
    }
    for (int r = 1; r <= int(m_rows.size()); ++r) writeRow(r);
}

void ColourView::writeRow(int row)
{
    for (int c = 0; c < kColourColumnCount; ++c) writeCell(row, c);
}

// Rebuilds one cell from the store, which also discards whatever text an editor left in it.
void ColourView::writeCell(int row, int column)
{
    const int colour = colourOfRow(row);
    if (colour < 0) return;
    const ColourCell spec = colourCell(host().store(), colour, column);
    GridCell cell;
    cell.text = QString::fromStdString(spec.text);
    cell.value = spec.value;
    cell.kind = inputKind(spec.input);
    cell.flags = spec.readOnly ? unsigned(GridReadOnly) : 0u;
    cell.format = spec.alignRight ? Qt::AlignRight : Qt::AlignLeft;
    cell.textColour = m_windowText;
    switch (spec.background) {
    case ColourCell::Background::Window: cell.background = m_window; break;
    case ColourCell::Background::Info: cell.background = m_info; break;
    case ColourCell::Background::ButtonFace: cell.background = m_buttonFace; break;
    case ColourCell::Background::Colour: cell.background = fromPacked(spec.colour); break;
    }
    // A pattern cell takes both its colours from the pattern, replacing the text and background
    // colours set above. The stored number passes through validNumber before it is used for the
    // lookup.
    if (spec.pattern) {
        const FillPattern& p = m_patterns.pattern(m_patterns.validNumber(spec.patternNumber));
        cell.flags |= GridPatternCell;
        cell.pattern = p.rows;
        cell.textColour = fromPacked(p.colour1);
        cell.background = fromPacked(p.colour2);
    }
    // The font is left out of the mask, so rewriting a cell does not touch it.
    grid().setCell(row, column, cell, GridFieldAll & ~unsigned(GridFieldFont));
}

// The grid must exist before a cell can be selected, hence ensureCreated first. A number out of
// range or an unused colour has no row and leaves the selection as it was.
void ColourView::selectColour(int colour, int column)
{
    ensureCreated();
    if (colour < 0 || colour >= kColourCount || !host().store().colours[size_t(colour)].used) return;
    selectCell(host().store().usedColourRow(colour), column);
}

void ColourView::applyColourRules()
{
    if (applyRules(host().store(), false, false)) fill();
}

void ColourView::afterColourEdit(int colour, int column) { afterChange(HistoryColours, colour, column); }

// The swatch and pattern columns do their whole edit here: the dialog's answer goes straight into
// the store. A cancelled dialog or an unchanged choice leaves `confirmed` false, so it makes no
// undo state.
void ColourView::onBeginEdit(int row, int column, int)
{
    const int colour = colourOfRow(row);
    if (colour < 0) return;
    ColourEntry& c = host().store().colours[size_t(colour)];
    bool confirmed = false;
    if (column == ColourSwatchColumn && m_dialogs.chooseColour) {
        if (const auto chosen = m_dialogs.chooseColour(fromPacked(c.crgb)); chosen && *chosen != fromPacked(c.crgb)) {
            c.setRgb(uint8_t(chosen->red()), uint8_t(chosen->green()), uint8_t(chosen->blue()));
            confirmed = true;
        }
        writeCell(row, column);
    } else if (column == ColourPatternColumn && c.isMaterial() && m_dialogs.choosePattern) {
        // An answer of 0 means cancelled. The dialog starts from the validated number, but the
        // answer is compared with the stored one.
        if (const int p = m_dialogs.choosePattern(m_patterns.validNumber(c.patt)); p > 0 && p != c.patt) {
            c.patt = p;
            confirmed = true;
        }
        writeCell(row, column);
    }
    if (confirmed) afterColourEdit(colour, column);
    if (grid().cell(row, column).readOnly()) return;
    if (column >= ColourLambdaColumn && !(column == ColourFactorColumn && grid().value(row, column) == 0)) {
        // The full value to edit rather than the rounded one (an empty "h voor f" stays empty).
        grid().setText(row, column, QString::asprintf("%g", grid().value(row, column)));
    }
}

void ColourView::onEndEdit(int row, int column, const QString& text, int key)
{
    const int colour = colourOfRow(row);
    if (colour < 0) return;
    ModelStore& s = host().store();
    // The rewrite is needed even without a change, because onBeginEdit may have replaced the
    // rounded text with a longer one.
    if (!grid().isModified() || key == Qt::Key_Escape) {
        writeCell(row, column);
        return;
    }
    // Checked before anything is stored, so a refused text leaves the model untouched; the cell
    // shows the stored value again before the refusal is reported.
    if (const auto why = colourEditRefusal(colour, column, text.toStdString())) {
        writeCell(row, column);
        return refuseEdit(*why);
    }
    // A copy, not a reference: the entry is changed in place and is compared with this afterwards.
    const ColourEntry before = s.colours[size_t(colour)];
    if (!storeColourEdit(s, colour, column, text.toStdString())) {
        writeCell(row, column);  // refused: the stored value again
        return;
    }
    writeCell(row, column);
    const ColourEntry& after = s.colours[size_t(colour)];
    if (after.name == before.name && after.lamb == before.lamb && after.temp == before.temp &&
        after.hglo == before.hglo && after.hfrs == before.hfrs)
        return;  // nothing changed: no undo state, the results stay
    // The rules come before the undo state, so that it holds the values they derive from this
    // edit.
    applyColourRules();
    afterColourEdit(colour, column);
}

void ColourView::onFocusCell(int row, int)
{
    GraphView* g = host().graphView();
    // Moving along the same row keeps the colour, so the 3D view is told only when the row differs
    // from the last one.
    if (g && row != m_lastRow) {
        // The outline follows the row also while another table has the 3D view's attention (a
        // pick in the 3D view selects the row before it turns to the colours).
        g->setSelectedColour(colourOfRow(row));
        if (g->tableFocus() == TableFocus::Colours) {
            g->update();
            if (!grid().tableView()->hasFocus()) grid().setFocus();
        }
    }
    m_lastRow = row;
}

void ColourView::tellGraphView()
{
    if (GraphView* g = host().graphView()) {
        g->setSelectedColour(currentColour());
        g->setTableFocus(TableFocus::Colours);
        g->rebuildLists();
        g->update();
    }
}

bool ColourView::canLoadMaterial() const
{
    const int c = currentColour();
    return c >= 0 && host().store().colours[size_t(c)].isMaterial();
}

// m_copied is a row number and is −1 until the first copy. Pasting needs a copied row that still
// shows a colour and a current row other than the copied one: with row 2 copied, row 2 itself
// cannot be pasted onto, row 3 can.
bool ColourView::canPasteRow() const
{
    const int cur = grid().focusRow();
    return m_copied >= 1 && cur >= 1 && m_copied != cur && colourOfRow(m_copied) >= 0;
}

void ColourView::copyRow()
{
    const int cur = grid().focusRow();
    if (cur >= 1) m_copied = cur;
    emit stateChanged();
}

void ColourView::loadMaterial()
{
    if (!canLoadMaterial() || !m_dialogs.chooseMaterial) return;
    // Row and colour are noted before the browser opens, so that the material goes to the row from
    // which it was asked.
    const int colour = currentColour(), row = grid().focusRow();
    const MaterialRecord* m = m_dialogs.chooseMaterial();
    if (!m) return;
    loadMaterialIntoColour(host().store(), colour, *m);
    for (int c = ColourNameColumn; c < kColourColumnCount; ++c) writeCell(row, c);
    afterColourEdit(colour, grid().focusColumn());
    emit stateChanged();
}

void ColourView::pasteRow()
{
    if (!canPasteRow() || !m_dialogs.askYesNo) return;
    const int to = currentColour(), from = colourOfRow(m_copied);
    // The target comes first in the question: copying colour 5 onto colour 8 asks to overwrite 8
    // with the properties of 5.
    const QString q =
        QStringLiteral("Overschrijf eigenschappen van kleur %1\nmet eigenschappen van kleur %2 ?").arg(to).arg(from);
    if (!m_dialogs.askYesNo(q)) return;
    copyColourProperties(host().store(), from, to);
    // Calls the rules directly instead of applyColourRules, which refills only when a rule changed
    // something; here the copy itself already calls for a refill.
    applyRules(host().store(), false, false);
    fill();
    afterColourEdit(to, grid().focusColumn());
    emit stateChanged();
}

QString ColourView::statusText() const
{
    const int column = grid().focusColumn();
    return QString::fromStdString(colourStatusText(host().store(), currentColour(), column));
}

}  // namespace velda
