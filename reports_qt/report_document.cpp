/*
 * Rebuilds a report as Qt text from the writer's runs, without parsing its Rich Text.
 * reportDocument creates the document and appendRuns fills it through a cursor, taking each run's
 * format from charFormatOf. Because appendRuns accepts a cursor, it can also extend an existing
 * document; the fonts passed must be the table that the runs' indices refer to.
 */
#include "reports_qt/report_document.h"

#include <QFont>
#include <QTextDocument>

#include "core/model/text_codec.h"

namespace velda {

QTextCharFormat charFormatOf(const RtfFormat& f, const std::vector<std::string>& fonts)
{
    QTextCharFormat c;
    // An index outside the font table falls back to Courier New instead of failing.
    const std::string face = f.font >= 0 && size_t(f.font) < fonts.size() ? fonts[size_t(f.font)] : "Courier New";
    QFont font(QString::fromStdString(cp1252ToUtf8(face)));
    // Courier New is not on every Linux desktop: a fixed-pitch face stands in for it.
    if (face.find("Courier") != std::string::npos) font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(face.find("Courier") != std::string::npos);
    // Run sizes are half points, so 20 becomes 10 pt.
    font.setPointSizeF(f.size / 2.0);
    c.setFont(font, QTextCharFormat::FontPropertiesAll);
    c.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    c.setFontUnderline(f.underline || f.wordUnderline);
    c.setFontItalic(f.italic);
    c.setFontStrikeOut(f.strike);
    return c;
}

void appendRuns(QTextCursor& cursor, const std::vector<RtfRun>& runs, const std::vector<std::string>& fonts)
{
    for (const RtfRun& r : runs) {
        const QTextCharFormat format = charFormatOf(r.format, fonts);
        const QString text = QString::fromStdString(cp1252ToUtf8(r.text));
        qsizetype start = 0;
        // For "a\nb" this inserts a, starts a paragraph and inserts b. A text that ends in a line
        // feed leaves an empty paragraph open, where the next run continues.
        for (;;) {
            const qsizetype lf = text.indexOf(u'\n', start);
            QString piece = text.mid(start, lf < 0 ? -1 : lf - start);
            piece.remove(u'\r');
            if (!piece.isEmpty()) cursor.insertText(piece, format);
            if (lf < 0) break;
            cursor.insertBlock(QTextBlockFormat(), format);
            start = lf + 1;
        }
    }
}

std::unique_ptr<QTextDocument> reportDocument(const RtfWriter& writer)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(0);
    QTextCursor cursor(doc.get());
    appendRuns(cursor, writer.runs(), writer.fonts());
    return doc;
}

}  // namespace velda
