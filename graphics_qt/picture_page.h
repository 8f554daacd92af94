#pragma once
// The picture of the graphical output on a printed page: drawn off screen at the device's
// resolution (at most 600 dots per inch, and at most 48 million pixels) with its legend in 12
// points, then put on the printable area as an image that a PDF keeps without loss.
#include <QPagedPaintDevice>
#include <QString>

#include "core/model/file_result.h"

#include "graphics/picture.h"

namespace velda {

/// The resolution of a picture exported as PDF, dots per inch.
constexpr int kPicturePdfDpi = 300;

struct PicturePageSizes {
    int pageWidth = 0, pageHeight = 0;        ///< the printable area rounded down to multiples of 16
    int pictureWidth = 0, pictureHeight = 0;  ///< halved together while finer than 600 dpi or above 48 M pixels
    double pictureDpi = 0;                    ///< the picture's pixels per inch on the page
};

/// The sizes for a printable area of `width` × `height` device pixels at `dpi` pixels per inch.
PicturePageSizes picturePageSizes(int width, int height, int dpi);

enum class PicturePageResult { Printed, TooLarge, DeviceFailed };

/// Draws the picture onto the current page of `device` (whose painter this opens and ends). The
/// camera's window size is restored afterwards; TooLarge is outcome 6 (message 290).
PicturePageResult printPicturePage(QPagedPaintDevice& device, const PictureSources& sources,
                                   const PictureSettings& settings, SectionView& section, ViewCamera& camera);

/// What a picture page came to as a result with its message: done when printed, message 290
/// when too large, message 1017 "Print failure!" when the device failed.
FileResult picturePageOutcome(PicturePageResult r);

}  // namespace velda
