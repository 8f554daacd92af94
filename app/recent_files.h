#pragma once
// The list of the 9 models opened last, kept under the settings key "VELDA" (in the folder that
// app/settings_location.h names).
#include <QStringList>

namespace velda {

class RecentFiles {
public:
    static constexpr int kMaxEntries = 9;
    /// Reads the list from the settings.
    void load();
    /// Puts `path` first (once), dropping the tenth; saved at once.
    void add(const QString& path);
    void remove(const QString& path);
    const QStringList& entries() const { return m_entries; }

private:
    void save() const;
    QStringList m_entries;
};

}  // namespace velda
