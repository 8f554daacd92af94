/*
 * Prints a laid-out text document page by page with a framed header. printReport takes the text
 * area from printTextArea in twips, converts it to device pixels and lays the document out to that
 * size, which must happen before the page total in the header is known. It then draws each page as
 * a shifted, clipped window on the document, followed by the header. reportPrintOutcome turns the
 * result into a message.
 */
#include "reports_qt/report_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>

#include "reports/print_layout.h"

namespace velda {

FileResult reportPrintOutcome(ReportPrintResult r)
{
    switch (r) {
    case ReportPrintResult::Printed: break;
    case ReportPrintResult::JobFailed: return FileResult::failure(FileStatus::CannotWrite, MsgPrintFailed);
    case ReportPrintResult::PageFailed: return FileResult::failure(FileStatus::CannotWrite, MsgNewPageFailed);
    }
    return FileResult::done();
}

namespace {

// QRect's corner points are inclusive while right and bottom of a PrintRect are exclusive: left 0
// and right 100 give corners 0 and 99, a width of 100.
QRect toQRect(const PrintRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace

ReportPrintResult printReport(QTextDocument& doc, QPagedPaintDevice& device, std::time_t when)
{
    // The painter's origin is the top-left corner of the printable area.
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    PrintableArea area;
    area.pixels = {0, 0, paint.width(), paint.height()};
    area.dpiX = device.logicalDpiX();
    area.dpiY = device.logicalDpiY();
    // The page area, from twips back to device pixels.
    const PrintRect twips = printTextArea(area);
    // There are 1440 twips to the inch, so 720 twips at 300 dpi are 150 pixels.
    const QRectF text(twips.left * area.dpiX / 1440.0, twips.top * area.dpiY / 1440.0,
                      (twips.right - twips.left) * area.dpiX / 1440.0, (twips.bottom - twips.top) * area.dpiY / 1440.0);
    if (text.width() <= 0 || text.height() <= 0) return ReportPrintResult::JobFailed;

    // Counting pass: the layout for this page size gives the page total.
    doc.documentLayout()->setPaintDevice(&device);
    doc.setPageSize(text.size());
    // At least one page, so that an empty document still prints its header.
    const int pages = std::max(doc.pageCount(), 1);

    QPainter p;
    if (!p.begin(&device)) return ReportPrintResult::JobFailed;
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setStyleHint(QFont::SansSerif);
    headerFont.setPointSizeF(9);
    const QFontMetrics metrics(headerFont, &device);
    const int h = std::max(metrics.tightBoundingRect(QStringLiteral("X")).height(), 1);
    const QRect frame = toQRect(printHeaderFrame(area, h));
    const QString date = QString::fromStdString(printHeaderDate(when));
    for (int n = 1; n <= pages; ++n) {
        // Beginning the painter already opened page 1, so a new page is requested from the second
        // on.
        if (n > 1 && !device.newPage()) {
            p.end();
            return ReportPrintResult::PageFailed;
        }
        p.save();
        p.translate(text.topLeft());
        p.setClipRect(QRectF(QPointF(0, 0), text.size()));
        // Pages lie below one another in the document: with a height of 1000, page 3 is drawn 2000
        // higher. The painter's clip was set before this shift and stays on the text area, whereas
        // ctx.clip is in document coordinates.
        p.translate(0, -(n - 1) * text.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, (n - 1) * text.height(), text.width(), text.height());
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&p, ctx);
        // Drops the shift and the clip, which would otherwise displace and cut off the header.
        p.restore();

        p.setFont(headerFont);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
        const QRect inner = frame.adjusted(h, 0, -h, 0);
        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, date);
        p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(printPageLabel(n, pages)));
    }
    // A job that fails on closing counts as failed even though its pages were drawn.
    return p.end() ? ReportPrintResult::Printed : ReportPrintResult::JobFailed;
}

}  // namespace velda
