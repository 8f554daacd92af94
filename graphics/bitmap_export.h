#pragma once
// Saving a picture as an image file of a chosen size, independent of any window: an 8-bit BMP
// of at most 236 colours for names ending in "bmp", a 24-bit PNG otherwise.
#include <optional>
#include <string>

#include "core/model/file_result.h"
#include "graphics/capture_image.h"
#include "graphics/picture.h"

namespace velda {

class TextRenderer;

struct BitmapSettings {
    int width = 2000;        ///< pixels, 1..1000000
    int height = 2000;       ///< pixels, 1..1000000
    double fontPoints = 12;  ///< legend font, 1..1000
};

/// Draws the picture off screen and captures it; nothing when the bitmap is too large for the
/// memory (outcome 6, message 290). The camera's window size is restored afterwards.
std::optional<CaptureImage> renderToBitmap(const PictureSources& sources, const PictureSettings& settings,
                                           SectionView& section, ViewCamera& camera, const BitmapSettings& size,
                                           TextRenderer* text);

struct ExportResult {
    enum Status { Saved, BitmapTooLarge, QuantisationFailed, WriteFailed } status = Saved;
    /// The file written, or the messages of the failure: 290 bitmap too large, 1020 the colours
    /// could not be reduced, 1004 the file could not be written (with the reason).
    FileResult file;
};

/// The name offered by the save dialog: "Fig%03d" in `folder` for the first i = 1..999 for which
/// no file "Fig%03d.bmp" exists there (999 when all do), without the extension.
std::string suggestBitmapName(const std::string& folder);

/// renderToBitmap, then the BMP or PNG file by the name.
ExportResult exportPicture(const std::string& path, const PictureSources& sources, const PictureSettings& settings,
                           SectionView& section, ViewCamera& camera, const BitmapSettings& size, TextRenderer* text);

}  // namespace velda
