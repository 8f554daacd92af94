#pragma once
// Printing a report page by page on a printer or a PDF writer: a counting pass for the page
// total, then each page's text in the page area under a framed header with the date and
// "p.%d of %d".
#include <QPagedPaintDevice>
#include <ctime>

class QTextDocument;

namespace velda {

enum class ReportPrintResult { Printed, JobFailed, PageFailed };

/// The message of a failure: "Print failure!" or "Error starting new page!"; empty when printed.
const char* reportPrintMessage(ReportPrintResult r);

/// Prints `doc` on `device` (whose painter this opens and ends); `when` is the header's date.
/// The document is laid out for the device's page area and keeps that layout afterwards.
ReportPrintResult printReport(QTextDocument& doc, QPagedPaintDevice& device, std::time_t when);

}  // namespace velda
