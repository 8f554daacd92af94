#pragma once
// The commands of the output windows: an action made from its menu text, with the tip the
// menu text gives.
#include <QAction>
#include <QKeySequence>
#include <QString>

namespace velda {

/// The tip of a menu text: without its shortcut part (after a tab), its '&' marks and a closing
/// "...".
QString menuTextTip(const QString& menuText);

/// A new action of `owner` with `text`, shortcut `key` (none when empty), the icon
/// ":/icons/<icon>.svg" (none when null) and the tip of its text.
QAction* newWindowAction(QObject* owner, const QString& text, const QKeySequence& key, const char* icon,
                         bool checkable);

}  // namespace velda
