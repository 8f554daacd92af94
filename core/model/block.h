#pragma once
// A rectangular box of cells painted with one colour.
#include <cstdint>

namespace velda {

/// Covers cells x1 ≤ i < x2, y1 ≤ j < y2, z1 ≤ k < z2 (plane indices).
struct Block {
    uint8_t colour = 0;
    uint16_t x1 = 0, x2 = 0, y1 = 0, y2 = 0, z1 = 0, z2 = 0;

    bool operator==(const Block&) const = default;
};

}  // namespace velda
