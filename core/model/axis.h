#pragma once
// One axis of the grid: its cells, their widths and the plane coordinates.
#include <cstdint>
#include <vector>

namespace velda {

enum AxisId : int { AxisX = 0, AxisY = 1, AxisZ = 2 };

struct Axis {
    uint16_t n = 0;        ///< number of cells
    std::vector<float> w;  ///< widths, model units; capacity mcrd
    std::vector<float> c;  ///< cumulative coordinates, c[i] = w[0] + … + w[i]

    /// Coordinate of plane `i` (0..n), model units.
    float planeCoordinate(int i) const { return i <= 0 ? 0.0f : c[size_t(i - 1)]; }
    /// Total length of the axis, model units.
    float length() const { return n == 0 ? 0.0f : c[n - 1u]; }
    /// Recomputes the cumulative coordinates, summed in double precision.
    void recomputeCoordinates()
    {
        double sum = 0;
        for (uint16_t i = 0; i < n; ++i) {
            sum += w[i];
            c[i] = float(sum);
        }
    }
};

}  // namespace velda
