#pragma once
// The picture of the graphical output on a printed page: drawn off screen at a size of at most
// 2000 pixels a side with its legend in 12 points, then stretched over the printable area.
#include <QPagedPaintDevice>
#include <QString>

#include "core/model/file_result.h"

#include "graphics/picture.h"

namespace velda {

struct PicturePageSizes {
    int pageWidth = 0, pageHeight = 0;        ///< the printable area rounded down to multiples of 16
    int pictureWidth = 0, pictureHeight = 0;  ///< halved together until neither side exceeds 2000
};

/// The sizes for a printable area of `width` × `height` device pixels.
PicturePageSizes picturePageSizes(int width, int height);

enum class PicturePageResult { Printed, TooLarge, DeviceFailed };

/// Draws the picture onto the current page of `device` (whose painter this opens and ends). The
/// camera's window size is restored afterwards; TooLarge is outcome 6 (message 290).
PicturePageResult printPicturePage(QPagedPaintDevice& device, const PictureSources& sources,
                                   const PictureSettings& settings, SectionView& section, ViewCamera& camera);

/// What a picture page came to as a result with its message: done when printed, message 290
/// when too large, message 1017 "Print failure!" when the device failed.
FileResult picturePageOutcome(PicturePageResult r);

}  // namespace velda
