#pragma once
// PDF documents written through QPdfWriter into a temporary file beside the target, renamed into
// place only when every page was drawn, so a failed export never destroys an older file; a
// device or FIFO (/dev/stdout) is written in place, as `writeFileAtomically` does.
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QString>
#include <functional>

#include "core/model/file_result.h"

namespace velda {

/// A4 portrait with margins of 10 mm.
QPageLayout defaultPdfLayout();

/// Pages of `layout` (A4 portrait unless given) at `dpi` dots per inch, titled `title`; `draw`
/// paints the pages (newPage between them) and returns what went wrong, which comes back as it
/// is. A file that cannot be written gives message 1004 ("Opslaan bestand %s mislukt") with the
/// reason.
FileResult writePdfAtomically(const QString& path, const QString& title,
                              const std::function<FileResult(QPagedPaintDevice&)>& draw,
                              const QPageLayout& layout = defaultPdfLayout(), int dpi = 600);

}  // namespace velda
