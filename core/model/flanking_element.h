#pragma once
// A plain construction that flanks the thermal bridge: its area box and its U line.
#include <array>
#include <cstdint>

namespace velda {

constexpr int kFlankingCount = 3;

struct FlankingElement {
    /// Rectangle in one grid plane over which the area is measured: x1, x2, y1, y2, z1, z2.
    std::array<uint16_t, 6> area{};
    double A = 0;  ///< area, m²
    /// Straight line along one grid edge through the flanking construction: x1, x2, y1, y2, z1, z2.
    std::array<uint16_t, 6> uline{};
    double U = 0;  ///< one-dimensional transmittance along the line, W/(m²·K)

    bool areaDefined() const { return area != std::array<uint16_t, 6>{}; }
    bool ulineDefined() const { return uline != std::array<uint16_t, 6>{}; }
};

}  // namespace velda
