#pragma once
// The character filter of the grid's cell editor: which typed characters an input kind accepts
// at the caret, so that a number cell only ever holds the makings of a number (the editor says
// which it drops).
#include <QChar>
#include <QString>

#include "views/grid/grid_cell.h"

namespace velda {

/// True when character `c`, typed into an editor of kind `kind` showing `text` with the caret at
/// character index `pos`, is accepted. `allSelected`: the selection covers the whole text (the
/// character will replace it). Backspace (U+0008) is always accepted.
///
/// SignedReal and NonNegativeReal: digits always; '-' at position 0 when the text is empty or
/// does not begin with '-', and further on right after an 'e' or 'E' or when all is selected;
/// '.' when all is selected, otherwise when the text holds no '.' and no 'e' or 'E' stands
/// before the caret; 'e' or 'E' not at position 0, not at position 1 after a leading '-', and
/// only once. Integer: digits and '-'. NonNegativeInteger: digits, and one leading '-'. The
/// non-negative kinds take the sign so that a negative number is refused by the column's check
/// with a message, rather than stored without its sign. Text: everything.
bool acceptsCharacter(GridInputKind kind, const QString& text, int pos, bool allSelected, QChar c);

}  // namespace velda
