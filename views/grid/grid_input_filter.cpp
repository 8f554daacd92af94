/*
 * Judges one typed character at a time against the editor's text and caret. acceptsCharacter
 * settles backspace, text and whole-number kinds itself and hands both real kinds to acceptsReal;
 * no state is kept between calls.
 */
#include "views/grid/grid_input_filter.h"

namespace velda {

namespace {

bool isExponent(QChar c) { return c == u'e' || c == u'E'; }

bool acceptsReal(bool signedKind, const QString& text, int pos, bool allSelected, QChar c)
{
    // isDigit() is also true for the digits of other scripts; the limit of 128 leaves 0 to 9.
    if (c.isDigit() && c.unicode() < 128) return true;
    if (c == u'-') {
        if (pos == 0) return signedKind && (text.isEmpty() || !text.startsWith(u'-'));
        // pos is at least 1 here, so text.at(pos - 1) exists: in "1e" at pos 2 it is the 'e', and
        // '-' passes as the exponent's sign.
        return isExponent(text.at(pos - 1)) || (signedKind && allSelected);
    }
    if (c == u'.') {
        if (allSelected) return true;
        if (text.contains(u'.')) return false;
        for (int i = 0; i < pos; ++i)
            if (isExponent(text.at(i))) return false;
        return true;
    }
    if (isExponent(c)) {
        if (pos == 0) return false;
        if (pos == 1 && text.startsWith(u'-')) return false;
        return !text.contains(u'e') && !text.contains(u'E');
    }
    return false;
}

}  // namespace

bool acceptsCharacter(GridInputKind kind, const QString& text, int pos, bool allSelected, QChar c)
{
    if (c == u'\b') return true;
    // Keeps acceptsReal inside the text: a caret of 99 in "1e" becomes 2.
    pos = qBound(0, pos, int(text.size()));
    const bool digit = c.isDigit() && c.unicode() < 128;
    switch (kind) {
    case GridInputKind::Text: return true;
    case GridInputKind::Integer: return digit || c == u'-';
    case GridInputKind::NonNegativeInteger: return digit;
    case GridInputKind::SignedReal: return acceptsReal(true, text, pos, allSelected, c);
    case GridInputKind::NonNegativeReal: return acceptsReal(false, text, pos, allSelected, c);
    }
    return false;
}

}  // namespace velda
