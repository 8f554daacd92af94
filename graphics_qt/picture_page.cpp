#include "graphics_qt/picture_page.h"

#include <QPainter>

#include "graphics/bitmap_export.h"
#include "graphics/capture_image.h"
#include "graphics/pixel_surface.h"
#include "graphics_qt/pixel_image.h"
#include "graphics_qt/qt_text_renderer.h"

namespace velda {

PicturePageSizes picturePageSizes(int width, int height, int dpi)
{
    PicturePageSizes s;
    s.pageWidth = width / 16 * 16;
    s.pageHeight = height / 16 * 16;
    s.pictureWidth = s.pageWidth;
    s.pictureHeight = s.pageHeight;
    s.pictureDpi = dpi;
    // Finer than a printer's dots shows nothing more; the pixel count bounds the memory (three
    // copies of 3 bytes a pixel while the page is made).
    while (s.pictureDpi > 600 || double(s.pictureWidth) * s.pictureHeight > 48e6)
        s.pictureWidth /= 2, s.pictureHeight /= 2, s.pictureDpi /= 2;
    return s;
}

FileResult picturePageOutcome(PicturePageResult r)
{
    switch (r) {
    case PicturePageResult::Printed: break;
    case PicturePageResult::TooLarge: return FileResult::failure(FileStatus::CannotWrite, MsgBitmapTooLarge);
    case PicturePageResult::DeviceFailed: return FileResult::failure(FileStatus::CannotWrite, MsgPrintFailed);
    }
    return FileResult::done();
}

PicturePageResult printPicturePage(QPagedPaintDevice& device, const PictureSources& sources,
                                   const PictureSettings& settings, SectionView& section, ViewCamera& camera)
{
    const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const PicturePageSizes s = picturePageSizes(area.width(), area.height(), device.logicalDpiX());
    if (s.pictureWidth < 1 || s.pictureHeight < 1) return PicturePageResult::DeviceFailed;
    QtTextRenderer text;
    BitmapSettings size;
    size.width = s.pictureWidth;
    size.height = s.pictureHeight;
    // 12 points on the paper: the surface counts points at 96 pixels per inch.
    size.fontPoints = 12 * s.pictureDpi / 96;
    QImage image;
    {
        std::optional<CaptureImage> capture = renderToBitmap(sources, settings, section, camera, size, &text);
        if (!capture) return PicturePageResult::TooLarge;
        // The capture is bottom-up blue, green, red: turned into top-down rows for the painter.
        image = QImage(capture->width, capture->height, QImage::Format_RGB888);
        for (int y = 0; y < capture->height; ++y) {
            const uint8_t* src = capture->row(capture->height - 1 - y);
            uint8_t* dst = image.scanLine(y);
            for (int x = 0; x < capture->width; ++x) {
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
            }
        }
    }
    QPainter p;
    if (!p.begin(&device)) return PicturePageResult::DeviceFailed;
    // Lines and labels: a PDF keeps the image without loss (Flate rather than JPEG).
    p.setRenderHint(QPainter::LosslessImageRendering);
    p.drawImage(QRect(0, 0, s.pageWidth, s.pageHeight), image);
    return p.end() ? PicturePageResult::Printed : PicturePageResult::DeviceFailed;
}

}  // namespace velda
