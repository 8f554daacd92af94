/*
 * Draws a picture off screen at a requested size and saves it as a BMP or PNG file. exportPicture
 * first has renderToBitmap draw into a temporary surface and capture it, then quantises the
 * capture for a BMP or writes it directly as PNG, and reports which stage failed.
 */
#include "graphics/bitmap_export.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "core/model/messages.h"
#include "graphics/image_files.h"
#include "graphics/octree_quantiser.h"
#include "graphics/pixel_surface.h"
#include "graphics/section_view.h"
#include "graphics/view_state.h"

namespace velda {

std::optional<CaptureImage> renderToBitmap(const PictureSources& sources, const PictureSettings& settings,
                                           SectionView& section, ViewCamera& camera, const BitmapSettings& size,
                                           TextRenderer* text)
{
    if (size.width < 1 || size.height < 1 || !pictureFitsInMemory(size.width, size.height)) return std::nullopt;
    const int savedWidth = camera.width, savedHeight = camera.height;
    // Puts the camera's window size back on each way out after this point, exceptions included.
    struct RestoreCamera {
        ViewCamera& c;
        int w, h;
        ~RestoreCamera() { c.width = w, c.height = h; }
    } restore{camera, savedWidth, savedHeight};
    try {
        PixelSurface surface(size.width, size.height);
        surface.setTextRenderer(text);
        PictureTarget target{surface, {}, {}, size.fontPoints};
        // The layout fills in the view and legend areas of the target, so it has to come before
        // the legend is cleared and the picture drawn.
        layoutPicture(size.width, size.height, settings.legend, target.view, target.legend);
        surface.fillWhite(target.legend);
        drawPicture(sources, settings, section, camera, target);
        return captureSurface(surface);
    } catch (const std::bad_alloc&) {
        // The size check is an estimate, so an allocation can still fail; the caller sees the same
        // empty result as for a refused size.
        return std::nullopt;
    }
}

std::string suggestBitmapName(const std::string& folder)
{
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    char name[16];
    for (int i = 1; i <= 999; ++i) {
        std::snprintf(name, sizeof name, "Fig%03d", i);
        std::error_code ec;
        // With an error code, exists does not throw and yields false on an error, so a folder that
        // cannot be examined gets the first name, Fig001.
        if (!std::filesystem::exists(base + name + ".bmp", ec) || i == 999) break;
    }
    return base + name;
}

ExportResult exportPicture(const std::string& path, const PictureSources& sources, const PictureSettings& settings,
                           SectionView& section, ViewCamera& camera, const BitmapSettings& size, TextRenderer* text)
{
    std::optional<CaptureImage> capture = renderToBitmap(sources, settings, section, camera, size, text);
    if (!capture)
        return {ExportResult::BitmapTooLarge, FileResult::failure(FileStatus::CannotWrite, MsgBitmapTooLarge)};
    FileResult written;
    if (isBmpPath(path)) {
        std::optional<QuantisedImage> q = quantise(*capture, 236);
        if (!q)
            return {ExportResult::QuantisationFailed,
                    FileResult::failure(FileStatus::CannotWrite, MsgQuantisationFailed)};
        written = writeBmp8(path, *q);
    } else {
        written = writePng24(path, *capture);
    }
    // The status is taken before written is moved into the result.
    const ExportResult::Status status = written.ok() ? ExportResult::Saved : ExportResult::WriteFailed;
    return {status, std::move(written)};
}

}  // namespace velda
