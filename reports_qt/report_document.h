#pragma once
// A report as a QTextDocument, built from the Rich Text writer's formatted runs (fonts, sizes,
// bold, underline), for the text output window, printing and PDF.
#include <QTextCursor>
#include <memory>
#include <string>
#include <vector>

#include "reports/rtf_writer.h"

class QTextDocument;

namespace velda {

/// The character format of a run: its font from `fonts`, size, bold, underline, italic and
/// strike-through.
QTextCharFormat charFormatOf(const RtfFormat& format, const std::vector<std::string>& fonts);

/// Appends runs at the cursor: Windows-1252 text, each line feed a new paragraph, carriage
/// returns dropped.
void appendRuns(QTextCursor& cursor, const std::vector<RtfRun>& runs, const std::vector<std::string>& fonts);

/// A document of the writer's runs.
std::unique_ptr<QTextDocument> reportDocument(const RtfWriter& writer);

}  // namespace velda
