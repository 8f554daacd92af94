#pragma once
// The two picture file formats: the 8-bit palette BMP and the 24-bit PNG.
#include <string>

#include "core/model/file_result.h"
#include "graphics/capture_image.h"
#include "graphics/octree_quantiser.h"

namespace velda {

/// The bytes of an 8-bit BMP with a colour table of 236 entries; empty when the image is too
/// large for the format.
std::string encodeBmp8(const QuantisedImage& image);
/// Writes the BMP. An existing file is replaced only once the new one is complete; when the file
/// cannot be written (or the image is too large for the format) the result is cannot write,
/// message 1004 with the reason.
FileResult writeBmp8(const std::string& path, const QuantisedImage& image);

/// The bytes of a 24-bit RGB PNG of the capture, top row first; empty when libpng fails.
std::string encodePng24(const CaptureImage& capture);
/// Writes the PNG, as writeBmp8 writes the BMP.
FileResult writePng24(const std::string& path, const CaptureImage& capture);

/// True when the last three characters of the path are "bmp" in any case.
bool isBmpPath(const std::string& path);

}  // namespace velda
