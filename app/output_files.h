#pragma once
// Printing to a file through the print dialog: the printer writes a temporary file beside the
// chosen one, which replaces it only when every page was printed.
#include <QString>
#include <functional>

class QPrinter;
class QPagedPaintDevice;

namespace velda {

class MessageSink;

bool printToFileAtomically(QPrinter& printer, const QString& path,
                           const std::function<bool(QPagedPaintDevice&, QString* error)>& draw, QString* error);

/// Shows the failure of a print or of a PDF file: `error` as the printing gave it ("Print
/// failure!", "Error starting new page!" or a file that could not be saved), "Print failure!" when
/// it gave none.
void showPrintFailure(MessageSink& sink, const QString& error);

}  // namespace velda
