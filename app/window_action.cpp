/*
 * Makes window actions whose tooltip is derived from the menu text.
 */
#include "app/window_action.h"

#include <QIcon>

namespace velda {

QString menuTextTip(const QString& menuText)
{
    // The shortcut part goes first, so that the dots are at the end: "&Save as...\tF12" gives
    // "Save as".
    QString tip = menuText.section(u'\t', 0, 0);
    tip.remove(u'&');
    if (tip.endsWith(QStringLiteral("..."))) tip.chop(3);
    return tip;
}

QAction* newWindowAction(QObject* owner, const QString& text, const QKeySequence& key, const char* icon, bool checkable)
{
    auto* a = new QAction(text, owner);
    if (!key.isEmpty()) a->setShortcut(key);
    if (icon) a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(icon))));
    a->setToolTip(menuTextTip(text));
    a->setCheckable(checkable);
    return a;
}

}  // namespace velda
