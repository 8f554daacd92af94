#pragma once
// Reduces a 24-bit capture to at most 236 colours: an octree of six levels merged from the
// smallest subtrees up, then a mapping with error diffusion in serpentine order.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/capture_image.h"

namespace velda {

struct QuantisedImage {
    int width = 0, height = 0;
    int colourCount = 0;                                ///< palette entries in use
    std::array<std::array<uint8_t, 256>, 3> palette{};  ///< channel 0 (blue), 1 (green), 2 (red)
    std::vector<uint8_t> indices;                       ///< width·height, rows in the capture's order
};

/// Quantises to at most `maxColours` (≤ 256) colours; nothing when memory runs out.
std::optional<QuantisedImage> quantise(const CaptureImage& capture, int maxColours = 236);

}  // namespace velda
