#pragma once
// The lines of a report as they go into the Rich Text writer: Courier New 10 pt, a line feed after
// each line, and for a display the body handed over every 20 lines.
#include <string>
#include <string_view>

namespace velda {

class ModelStore;
class RtfDisplay;
class RtfWriter;

/// A fixed text of the reports, written in UTF-8 in the source, as the writer's Windows-1252.
std::string cp1252(std::string_view utf8);

/// The model file name without folder and extension followed by ".vdt", Windows-1252.
std::string reportFileName(const std::string& documentPath);

class ReportText {
public:
    /// Starts a report: empties the writer's body and sets the report font.
    ReportText(RtfWriter& writer, RtfDisplay* display);

    /// One line of Windows-1252 text.
    void line(std::string_view text);
    void underlinedLine(std::string_view text);
    void boldLine(std::string_view text);
    void emptyLine() { line({}); }

    /// The head of every report: an empty line, the title (UTF-8) in bold, an empty line, the
    /// model file name and an empty line.
    void head(std::string_view titleUtf8, const ModelStore& store);

    /// For a report of results: when the field did not meet the stop criteria of its iteration,
    /// a line that says so with the measures reached, and an empty line.
    void convergenceNote(const ModelStore& store);

    /// For a model with a second set of surface coefficients ("h voor f"): a line that says which
    /// results come from which set, and an empty line.
    void coefficientSetNote(const ModelStore& store);

    /// Hands the rest of the body to the display, if any.
    void finish();

    static constexpr int kLinesPerPortion = 20;

private:
    void append(std::string_view text);
    RtfWriter& m_writer;
    RtfDisplay* m_display;
    int m_lines = 0;
};

}  // namespace velda
