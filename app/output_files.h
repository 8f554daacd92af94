#pragma once
// Printing to a file through the print dialog: the printer writes a temporary file beside the
// chosen one, which replaces it only when every page was printed.
#include <QString>
#include <functional>

class QPrinter;
class QPagedPaintDevice;

namespace velda {

bool printToFileAtomically(QPrinter& printer, const QString& path,
                           const std::function<bool(QPagedPaintDevice&, QString* error)>& draw, QString* error);

}  // namespace velda
