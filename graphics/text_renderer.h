#pragma once
// Turns a line of text into a coverage mask, for surfaces that draw text themselves.
#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/surface.h"

namespace velda {

struct TextMask {
    int width = 0, height = 0;      ///< size of the mask, pixels
    std::vector<uint8_t> coverage;  ///< width·height values, 0 (none) .. 255 (full), rows top-down
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    virtual TextExtent measure(const TextFont& font, std::string_view text) = 0;
    /// The mask of one line, its top-left corner at the top of the line box.
    virtual TextMask render(const TextFont& font, std::string_view text) = 0;
};

}  // namespace velda
