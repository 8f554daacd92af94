#pragma once
// Shared by the GUI tests: a program folder with the shipped data, a temporary folder with copies
// of the example models, and settings that do not touch the user's.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace velda::guitest {

/// The test program folder: the build tree's, where the data files are.
inline QString programFolder() { return QStringLiteral(VELDA_PROGRAM_DIR); }

/// Copies a file of the source tree into `dir`; its new path.
inline QString copyInto(const QTemporaryDir& dir, const QString& sourceRelative, const QString& name = {})
{
    const QString from = QStringLiteral(VELDA_SOURCE_DIR "/") + sourceRelative;
    const QString to = dir.filePath(name.isEmpty() ? QFileInfo(from).fileName() : name);
    QFile::remove(to);
    if (!QFile::copy(from, to)) qFatal("cannot copy %s", qPrintable(from));
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return to;
}

/// Settings and configuration go to a test location.
inline void isolateSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
}

}  // namespace velda::guitest
