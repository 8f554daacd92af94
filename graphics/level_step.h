#pragma once
// How far apart the contour levels and bands of one quad are drawn.
#include <cmath>

namespace velda {

/// Most levels drawn over one quad. More lie closer than a pixel in any picture, and without a
/// bound a small increment or a huge value would make a picture run for hours.
constexpr int kMaxLevelsPerQuad = 1000;

/// The step between the levels drawn from `low` to `high` at `increment`: the increment itself,
/// or the smallest whole multiple of it that keeps their count within kMaxLevelsPerQuad.
inline double levelStep(double low, double high, double increment)
{
    const double count = (high - low) / increment;
    if (!(count > kMaxLevelsPerQuad)) return increment;
    const double step = increment * std::ceil(count / kMaxLevelsPerQuad);
    return std::isfinite(step) ? step : increment;
}

}  // namespace velda
