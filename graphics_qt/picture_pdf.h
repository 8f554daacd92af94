#pragma once
// The picture of the graphical output as a PDF file: one landscape A4 page, as the output window
// exports it. The header holds no Qt, so that Qt-free callers can pass it on as a writer.
#include <string>

#include "core/model/file_result.h"
#include "graphics/picture.h"

namespace velda {

/// Writes the picture across a landscape A4 page at `kPicturePdfDpi`, titled "VELDA - Grafische
/// Uitvoer", through a temporary file beside `path`. Needs a QGuiApplication
/// (`ensureGuiApplication`).
FileResult writePicturePdf(const std::string& path, const PictureSources& sources, const PictureSettings& settings,
                           SectionView& section, ViewCamera& camera);

}  // namespace velda
