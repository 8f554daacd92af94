/*
 * Measures and rasterises text with Qt's fonts, which need a QGuiApplication, so
 * ensureGuiApplication has to run first where the program has none. Both measuring and rendering
 * build their font through the same helper, so their metrics agree. Rendering paints the line into
 * a transparent image and keeps its alpha channel as the coverage.
 */
#include "graphics_qt/qt_text_renderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <memory>

namespace velda {

void ensureGuiApplication()
{
    if (QGuiApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A tool without a desktop session has no runtime folder; that is no concern for drawing text.
    static QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths:"))) return;
            if (previous) previous(type, context, text);
        });
    static int argc = 1;
    // QGuiApplication keeps references to argc and argv, so they must be static to live as long as
    // it does.
    static char name[] = "velda";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

namespace {

QFont qtFont(const TextFont& font)
{
    QFont f(QString::fromStdString(font.face));
    // Qt accepts only pixel sizes above zero, so a tiny font is raised to 1.
    f.setPixelSize(std::max(font.pixelSize(), 1));
    f.setStyleHint(QFont::SansSerif);
    return f;
}

}  // namespace

TextExtent QtTextRenderer::measure(const TextFont& font, std::string_view text)
{
    const QFontMetrics m(qtFont(font));
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return {m.horizontalAdvance(s), m.height()};
}

TextMask QtTextRenderer::render(const TextFont& font, std::string_view text)
{
    const QFont f = qtFont(font);
    const QFontMetrics m(f);
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    TextMask mask;
    // Two spare columns leave room for glyphs that reach past their advance; measure does not
    // count them.
    mask.width = m.horizontalAdvance(s) + 2;
    mask.height = m.height();
    if (mask.width <= 0 || mask.height <= 0) return {};
    QImage image(mask.width, mask.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(f);
        p.setPen(Qt::black);
        // Qt places text by its baseline, so the ascent puts the top of the line at row 0.
        p.drawText(0, m.ascent(), s);
    }
    mask.coverage.resize(size_t(mask.width) * size_t(mask.height));
    for (int y = 0; y < mask.height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Alpha alone tells how far a glyph covers the pixel; the caller supplies the colour.
        for (int x = 0; x < mask.width; ++x)
            mask.coverage[size_t(y) * size_t(mask.width) + size_t(x)] = uint8_t(qAlpha(row[x]));
    }
    return mask;
}

}  // namespace velda
