#pragma once
// Printing a report page by page on a printer or a PDF writer: a counting pass for the page
// total, then each page's text in the page area under a framed header with the date and
// "p.%d of %d".
#include <QPagedPaintDevice>
#include <ctime>

#include "core/model/file_result.h"

class QTextDocument;

namespace velda {

enum class ReportPrintResult { Printed, JobFailed, PageFailed };

/// What a print came to as a result with its message: done when printed, else message 1017
/// "Print failure!" or 1018 "Error starting new page!".
FileResult reportPrintOutcome(ReportPrintResult r);

/// Prints `doc` on `device` (whose painter this opens and ends); `when` is the header's date.
/// The document is laid out for the device's page area and keeps that layout afterwards.
ReportPrintResult printReport(QTextDocument& doc, QPagedPaintDevice& device, std::time_t when);

}  // namespace velda
