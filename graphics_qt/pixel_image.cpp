/*
 * Copies the surface's packed RGB bytes into an image that owns its pixels.
 */
#include "graphics_qt/pixel_image.h"

#include <cstring>

namespace velda {

QImage toQImage(const PixelSurface& surface)
{
    QImage image(surface.width(), surface.height(), QImage::Format_RGB888);
    const size_t rowBytes = size_t(surface.width()) * 3;
    // QImage pads scan lines to four bytes: 3 pixels fill 9 of 12.
    for (int y = 0; y < surface.height(); ++y)
        std::memcpy(image.scanLine(y), surface.rgb() + size_t(y) * rowBytes, rowBytes);
    return image;
}

}  // namespace velda
