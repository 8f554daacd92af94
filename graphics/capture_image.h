#pragma once
// The 24-bit image that pictures are exported from: rows bottom-up, each pixel blue, green, red,
// each row padded with zero bytes to a multiple of 4.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velda {

class PixelSurface;

struct CaptureImage {
    int width = 0, height = 0;
    size_t stride = 0;           ///< bytes per row: width·3 rounded up to a multiple of 4
    std::vector<uint8_t> bytes;  ///< height·stride bytes, the bottom row first

    static size_t strideFor(int width) { return (size_t(width) * 3 + 3) & ~size_t(3); }
    const uint8_t* row(int storedRow) const { return bytes.data() + size_t(storedRow) * stride; }
};

/// Copies a surface into a capture image (throws std::bad_alloc when memory runs out).
CaptureImage captureSurface(const PixelSurface& surface);

/// True when a picture of width × height pixels and the images made from it for export fit in
/// the memory of this machine; larger pictures are refused as "bitmap too large".
bool pictureFitsInMemory(int width, int height);

}  // namespace velda
