/*
 * Keeps the list in memory, newest first, and writes it back after each change as the settings
 * values File1 to File9.
 */
#include "app/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace velda {

namespace {
const char* const kGroup = "Recent File List";
}

void RecentFiles::load()
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kGroup));
    m_entries.clear();
    for (int i = 1; i <= kMaxEntries; ++i) {
        const QString p = settings.value(QStringLiteral("File%1").arg(i)).toString();
        // Blanks and repeats are skipped and the gaps close: a, blank, a, b loads as a, b.
        if (!p.isEmpty() && !m_entries.contains(p)) m_entries << p;
    }
}

void RecentFiles::add(const QString& path)
{
    const QString p = QFileInfo(path).absoluteFilePath();
    m_entries.removeAll(p);
    m_entries.prepend(p);
    while (m_entries.size() > kMaxEntries) m_entries.removeLast();
    save();
}

void RecentFiles::remove(const QString& path)
{
    // Matches the exact string, so `path` must be spelled as in entries().
    m_entries.removeAll(path);
    save();
}

void RecentFiles::save() const
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kGroup));
    for (int i = 1; i <= kMaxEntries; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // With three entries File4 to File9 are removed, or load would bring old ones back.
        if (i <= m_entries.size())
            settings.setValue(key, m_entries[i - 1]);
        else
            settings.remove(key);
    }
}

}  // namespace velda
