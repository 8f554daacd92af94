#include "views/grid/grid_input_filter.h"

namespace velda {

namespace {

bool isExponent(QChar c) { return c == u'e' || c == u'E'; }

bool acceptsReal(const QString& text, int pos, bool allSelected, QChar c)
{
    if (c.isDigit() && c.unicode() < 128) return true;
    if (c == u'-') {
        // Also where the column takes no negative number: a dropped sign would store another
        // number than the one typed, so it reaches the column's check, which refuses it.
        if (pos == 0) return text.isEmpty() || !text.startsWith(u'-');
        return isExponent(text.at(pos - 1)) || allSelected;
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
    pos = qBound(0, pos, int(text.size()));
    const bool digit = c.isDigit() && c.unicode() < 128;
    switch (kind) {
    case GridInputKind::Text: return true;
    case GridInputKind::Integer: return digit || c == u'-';
    case GridInputKind::NonNegativeInteger:
        return digit || (c == u'-' && ((pos == 0 && !text.startsWith(u'-')) || allSelected));
    case GridInputKind::SignedReal:
    case GridInputKind::NonNegativeReal: return acceptsReal(text, pos, allSelected, c);
    }
    return false;
}

}  // namespace velda
