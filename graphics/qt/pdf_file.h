#pragma once
// PDF documents written through QPdfWriter into a temporary file beside the target, renamed into
// place only when every page was drawn, so a failed export never destroys an older file.
#include <QPagedPaintDevice>
#include <QString>
#include <functional>

namespace velda {

/// A4 portrait at 600 dots per inch, titled `title`; `draw` paints the pages (newPage between
/// them) and returns false on failure, with `error` saying why. A file that cannot be written
/// gives message 1004 ("Opslaan bestand %s mislukt") with the reason in `error`.
bool writePdfAtomically(const QString& path, const QString& title,
                        const std::function<bool(QPagedPaintDevice&, QString* error)>& draw, QString* error);

}  // namespace velda
