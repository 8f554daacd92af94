#pragma once
// Printing to a file through the print dialog: the printer writes a temporary file beside the
// chosen one, which replaces it only when every page was printed.
#include <QString>
#include <functional>

#include "core/model/file_result.h"

class QPrinter;
class QPagedPaintDevice;

namespace velda {

class MessageSink;

/// `draw` prints on the printer; its failure comes back as it is, a file that cannot be written
/// as message 1004 with the reason.
FileResult printToFileAtomically(QPrinter& printer, const QString& path,
                                 const std::function<FileResult(QPagedPaintDevice&)>& draw);

/// Shows the failure of a print or of a PDF file: the messages of `result` ("Print failure!",
/// "Error starting new page!" or a file that could not be saved), "Print failure!" when a failure
/// gave none; nothing when it is done.
void showPrintFailure(MessageSink& sink, const FileResult& result);

}  // namespace velda
