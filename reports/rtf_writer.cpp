/*
 * Builds Rich Text from appended pieces of text and keeps them in two forms: m_body with the
 * control words, and m_runs with the bare text and its format. The manipulators change only
 * m_format, which applies from the next append until it is changed again. documentText wraps the
 * body in a header made from the font and colour tables, while plainText reads the runs. Both
 * forms are filled by append and emptied by clear, so they must be changed together.
 */
#include "reports/rtf_writer.h"

#include <algorithm>

#include "core/model/atomic_file.h"

namespace velda {

namespace {
// Lengths are in twips, 1440 to the inch: the page is about 8.27 by 11.69 inches and each margin
// about 0.69. The space at the end closes the last control word.
constexpr std::string_view kPageSetup = "\\paperw11909\\paperh16834\\margl1000\\margr1000\\margt1000\\margb1000 ";
constexpr std::string_view kAlignment[] = {"\\ql", "\\qc", "\\qr"};

std::string_view flag(bool on, std::string_view code) { return on ? code : std::string_view(); }
}  // namespace

// Font 0 is the document's default through \deff0 in documentText.
RtfWriter::RtfWriter() : m_fonts{"Arial"}, m_colours{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}} {}

RtfWriter& RtfWriter::fontSize(int halfPoints)
{
    m_format.size = halfPoints;
    return *this;
}

RtfWriter& RtfWriter::fontFace(std::string_view name)
{
    auto it = std::find(m_fonts.begin(), m_fonts.end(), name);
    // New fonts go at the end and none is removed, so indices already written into the body stay
    // valid. Inserting can move the table, hence the iterator is taken anew.
    if (it == m_fonts.end()) it = m_fonts.insert(m_fonts.end(), std::string(name));
    m_format.font = int(it - m_fonts.begin());
    return *this;
}

RtfWriter& RtfWriter::bold(bool on)
{
    m_format.bold = on;
    return *this;
}

RtfWriter& RtfWriter::underline(bool on)
{
    m_format.underline = on;
    return *this;
}

RtfWriter& RtfWriter::wordUnderline(bool on)
{
    m_format.wordUnderline = on;
    return *this;
}

RtfWriter& RtfWriter::italic(bool on)
{
    m_format.italic = on;
    return *this;
}

RtfWriter& RtfWriter::strike(bool on)
{
    m_format.strike = on;
    return *this;
}

RtfWriter& RtfWriter::align(RtfAlignment a)
{
    m_format.alignment = a;
    return *this;
}

RtfWriter& RtfWriter::tab(int twips)
{
    m_format.tab = twips;
    return *this;
}

RtfWriter& RtfWriter::append(std::string_view text)
{
    const RtfFormat& f = m_format;
    std::string& b = m_body;
    // \plain resets the character format, so each piece spells out its whole format and inherits
    // none from the one before.
    b += "\\plain";
    b += flag(f.bold, "\\b");
    b += flag(f.underline, "\\ul");
    b += flag(f.wordUnderline, "\\ulw");
    b += flag(f.italic, "\\i");
    b += flag(f.strike, "\\strike");
    const int a = int(f.alignment);
    // A value outside the three alignments is written as left, which keeps the index inside the
    // table.
    b += kAlignment[a >= 0 && a <= 2 ? a : 0];
    b += "\\f" + std::to_string(f.font) + "\\fs" + std::to_string(f.size) + "\\cb" + std::to_string(f.background) +
         "\\cf" + std::to_string(f.foreground);
    if (f.tab > 0) b += "\\tx" + std::to_string(f.tab) + "\\tab";
    // This space ends the last control word. Without it a text that starts with a digit would join
    // its number: \cf0 and "12" would read as \cf012.
    b += ' ';
    for (char c : text) {
        if (c == '\n') {
            // \pard resets the paragraph format, so the alignment and tab written above hold only
            // up to the first line feed of a piece.
            b += "\r\n\\par \\pard ";
        } else {
            // These three are Rich Text syntax: {B} is written as \{B\}. Other bytes pass
            // unchanged and are read through \ansicpg1252.
            if (c == '\\' || c == '{' || c == '}') b += '\\';
            b += c;
        }
    }
    m_runs.push_back({f, std::string(text)});
    return *this;
}

void RtfWriter::clear()
{
    m_body.clear();
    m_runs.clear();
}

std::string RtfWriter::documentText(bool pageSetup) const
{
    std::string d = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl";
    for (size_t i = 0; i < m_fonts.size(); ++i) d += "{\\f" + std::to_string(i) + " " + m_fonts[i] + ";}";
    d += "}{\\colortbl";
    for (const RtfColour& c : m_colours)
        d += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" + std::to_string(c.blue) +
             ";";
    d += "}";
    if (pageSetup) d += kPageSetup;
    d += m_body;
    d += "}";
    return d;
}

void RtfWriter::flush(RtfDisplay& display)
{
    // The runs are moved out, and clear then leaves them definitely empty. The fonts are copied
    // because the writer needs its table for the next portion.
    RtfPortion portion{documentText(false), std::move(m_runs), m_fonts};
    clear();
    display.insert(portion);
}

FileResult RtfWriter::writeFile(const std::string& path) const { return writeFileAtomically(path, documentText(true)); }

std::string RtfWriter::plainText() const
{
    std::string out;
    for (const RtfRun& r : m_runs)
        for (char c : r.text)
            if (c != '\r') out += c;
    return out;
}

}  // namespace velda
