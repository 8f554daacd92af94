/*
 * Composes report lines as formatted text in an RtfWriter. The line methods and both notes end in
 * append, which adds the line feed and, when there is a display, flushes a portion at each
 * twentieth line. Constructing a ReportText empties the writer, so it comes before the first line,
 * and finish comes last to hand over the lines after the last full portion. Text for the line
 * methods must already be Windows-1252, while head converts its UTF-8 title itself.
 */
#include "reports/report_text.h"
#include "core/solver/surface_coefficient_sets.h"

#include "core/model/model_store.h"
#include "core/model/temperature_field.h"
#include "core/model/text_codec.h"
#include "core/solver/convergence.h"
#include "reports/rtf_writer.h"

namespace velda {

std::string cp1252(std::string_view utf8)
{
    // The fixed texts are all Windows-1252 characters; anything else would be a fault here.
    auto bytes = utf8ToCp1252(utf8);
    return bytes ? *bytes : std::string(utf8);
}

std::string reportFileName(const std::string& documentPath)
{
    std::string name = documentPath;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // Only the last dot counts, and the folder is already gone: "/data/projecten/vloer.detail.vdt"
    // becomes "vloer.detail" and then "vloer.detail.vdt".
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    // Paths are UTF-8; a name that Windows-1252 cannot hold keeps its bytes.
    auto bytes = utf8ToCp1252(name);
    return (bytes ? *bytes : name) + ".vdt";
}

ReportText::ReportText(RtfWriter& writer, RtfDisplay* display) : m_writer(writer), m_display(display)
{
    // Clearing keeps the writer's current format, so font, size, bold and underline are set
    // explicitly here. The size is in half points: 20 is 10 pt.
    m_writer.clear();
    m_writer.fontFace("Courier New").fontSize(20).bold(false).underline(false);
}

void ReportText::append(std::string_view text)
{
    std::string l(text);
    l += '\n';
    m_writer.append(l);
    // Without a display the count stays at 0 and the whole body remains in the writer.
    if (m_display && ++m_lines % kLinesPerPortion == 0) m_writer.flush(*m_display);
}

void ReportText::line(std::string_view text) { append(text); }

void ReportText::underlinedLine(std::string_view text)
{
    m_writer.underline(true);
    append(text);
    m_writer.underline(false);
}

void ReportText::boldLine(std::string_view text)
{
    m_writer.bold(true);
    append(text);
    m_writer.bold(false);
}

void ReportText::convergenceNote(const ModelStore& store)
{
    if (!fieldUnconverged(store)) return;
    line(cp1252("Let op: de berekening is niet geconvergeerd."));
    for (const std::string& part : convergenceCriteria(store.field->measures, store.settings))
        line(cp1252("  " + part));
    emptyLine();
}

void ReportText::coefficientSetNote(const ModelStore& store)
{
    if (!hasFactorCoefficientSet(store)) return;
    line(cp1252("Oppervlaktecoëfficiënten: f en tsi,min met h voor f; Q, L, psi en U met h."));
    emptyLine();
}

void ReportText::head(std::string_view titleUtf8, const ModelStore& store)
{
    emptyLine();
    boldLine(cp1252(titleUtf8));
    emptyLine();
    line(cp1252("VELDA-gegevensbestand") + ": " + reportFileName(store.documentPath));
    emptyLine();
}

void ReportText::finish()
{
    if (m_display) m_writer.flush(*m_display);
}

}  // namespace velda
