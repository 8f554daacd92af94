#pragma once
// Shared by the GUI tests: a program folder with the shipped data, a temporary folder with copies
// of the example models, and settings that do not touch the user's.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"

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

/// Settings and configuration go to a test location of this process's own: Qt's test mode puts
/// them under the home folder, which is therefore a temporary one too, since the test functions
/// run as processes side by side and would otherwise share one settings file (the printer set-up,
/// the recent files).
inline void isolateSettings()
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
}

/// A wall of two materials between an inside and an outside environment, nx cells of 10 mm along
/// X; written with a valid checksum.
inline QString writeWall(const QString& path, int nx, int ny = 1, int nz = 1)
{
    ParameterSet params;
    ModelStore s(params.capacities);
    s.resetModel(params);
    s.grun = 0.001f;
    const int n[3] = {nx + 2, ny, nz};
    for (int a = 0; a < 3; ++a) {
        s.axis(a).n = uint16_t(n[a]);
        for (int i = 0; i < n[a]; ++i) s.axis(a).w[size_t(i)] = 10;
    }
    auto colour = [&](int c, ColourType t, uint8_t r, uint8_t g, uint8_t b, float lamb, float temp, float h) {
        ColourEntry& e = s.colours[size_t(c)];
        e.used = true;
        e.type = t;
        e.setRgb(r, g, b);
        e.lamb = lamb;
        e.temp = temp;
        e.hglo = h;
        e.name = "kleur " + std::to_string(c);
    };
    colour(1, ColourType::Boundary, 255, 160, 160, 1, 20, 7.7f);
    colour(2, ColourType::Boundary, 160, 200, 255, 1, 0, 25);
    colour(10, ColourType::Material, 150, 150, 150, 2.3f, 0, 20);
    colour(11, ColourType::Material, 255, 240, 120, 0.04f, 0, 20);
    const uint16_t half = uint16_t(1 + nx / 2);
    s.blocks[0] = {1, 0, 1, 0, uint16_t(ny), 0, uint16_t(nz)};
    s.blocks[1] = {10, 1, half, 0, uint16_t(ny), 0, uint16_t(nz)};
    s.blocks[2] = {11, half, uint16_t(nx + 1), 0, uint16_t(ny), 0, uint16_t(nz)};
    s.blocks[3] = {2, uint16_t(nx + 1), uint16_t(nx + 2), 0, uint16_t(ny), 0, uint16_t(nz)};
    s.blockCount = 4;
    s.title = "Wand";
    s.recomputeDerived();
    if (!writeModelFile(s, path.toStdString())) qFatal("cannot write %s", qPrintable(path));
    return path;
}

/// The access key of a menu text ("Reken&analyse\tCtrl+A" gives 'A'); a null character when it
/// has none.
inline QChar accessKey(const QString& text)
{
    const QString label = text.section(u'\t', 0, 0);
    for (qsizetype i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != u'&') continue;
        if (label[i + 1] != u'&') return label[i + 1].toUpper();
        ++i;  // "&&" is a literal ampersand
    }
    return {};
}

/// The texts of a menu bar that share their access key with another entry of the same menu (or
/// with another menu's title): empty when every key is its own.
inline QStringList accessKeyClashes(const QMenuBar& bar)
{
    QStringList clashes;
    auto check = [&clashes](const QList<QAction*>& actions) {
        QHash<QChar, QString> seen;
        for (QAction* a : actions) {
            const QChar key = accessKey(a->text());
            if (a->isSeparator() || key.isNull()) continue;
            if (seen.contains(key))
                clashes << seen[key] + QStringLiteral(" / ") + a->text();
            else
                seen[key] = a->text();
        }
    };
    check(bar.actions());
    for (QAction* a : bar.actions())
        if (a->menu()) check(a->menu()->actions());
    return clashes;
}

}  // namespace velda::guitest
