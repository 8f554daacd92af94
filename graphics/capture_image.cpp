/*
 * Copies a drawn surface into the bottom-up, blue-green-red layout used for export and estimates
 * beforehand whether the machine can hold such a picture.
 */
#include "graphics/capture_image.h"

#include <unistd.h>

#include "graphics/pixel_surface.h"

namespace velda {

CaptureImage captureSurface(const PixelSurface& surface)
{
    CaptureImage image;
    image.width = surface.width();
    image.height = surface.height();
    image.stride = CaptureImage::strideFor(image.width);
    // Zeroing the buffer also sets the row padding, which the pixel loop leaves untouched: a width
    // of 5 uses 15 of 16 bytes.
    image.bytes.assign(image.stride * size_t(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* src = surface.rgb() + size_t(y) * size_t(image.width) * 3;
        uint8_t* dst = image.bytes.data() + size_t(image.height - 1 - y) * image.stride;
        for (int x = 0; x < image.width; ++x, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return image;
}

bool pictureFitsInMemory(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    // The surface (3 bytes a pixel), the capture (3, padded) and the index image of the BMP (1).
    const double needed = double(width) * double(height) * 7.0 + double(height) * 4.0;
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // Without an answer from sysconf, 4e9 bytes are assumed, which allows 3e9.
    const double physical = pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : 4e9;
    return needed <= physical * 0.75 && needed < double(SIZE_MAX) / 2;
}

}  // namespace velda
