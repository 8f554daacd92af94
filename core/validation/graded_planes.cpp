#include "core/validation/graded_planes.h"

#include <algorithm>
#include <cmath>

namespace velda {

std::vector<double> gradedPlanes(const std::vector<double>& keys, const std::vector<double>& focus, double fine,
                                 double ratio, double coarse)
{
    // The wanted width at x: fine at a focus point, growing linearly with the distance (so that
    // consecutive cells grow by `ratio`), at most coarse.
    auto width = [&](double x) {
        double d = focus.empty() ? 1e300 : std::fabs(x - focus.front());
        for (double f : focus) d = std::min(d, std::fabs(x - f));
        return std::min(coarse, fine + (ratio - 1) * d);
    };
    std::vector<double> out{keys.front()};
    constexpr int kSamples = 400;
    const double step = fine / 8;
    for (size_t n = 0; n + 1 < keys.size(); ++n) {
        const double a = keys[n], b = keys[n + 1];
        // Cumulative ∫ dx / width(x) on a fine sampling; the planes divide it evenly.
        std::vector<double> cum(kSamples + 1, 0.0);
        const double h = (b - a) / kSamples;
        for (int s = 0; s < kSamples; ++s) {
            const double x0 = a + s * h, x1 = x0 + h;
            cum[size_t(s) + 1] = cum[size_t(s)] + h * (1 / width(x0) + 1 / width(x1)) / 2;
        }
        const int cells = std::max(1, int(std::ceil(cum.back() - 1e-6)));
        for (int c = 1; c < cells; ++c) {
            const double target = cum.back() * c / cells;
            const auto it = std::lower_bound(cum.begin(), cum.end(), target);
            const size_t s = size_t(std::max<std::ptrdiff_t>(1, it - cum.begin()));
            const double t = (target - cum[s - 1]) / (cum[s] - cum[s - 1]);
            // On multiples of fine/8, a fraction of two, so that the widths are short exact numbers.
            const double x = std::round((a + (double(s - 1) + t) * h) / step) * step;
            if (x > out.back() && x < b) out.push_back(x);
        }
        out.push_back(b);
    }
    return out;
}

std::vector<double> refinedPlanes(const std::vector<double>& planes, int level)
{
    const int parts = 1 << std::max(0, level);
    std::vector<double> out{planes.front()};
    for (size_t n = 0; n + 1 < planes.size(); ++n)
        for (int p = 1; p <= parts; ++p)
            out.push_back(p == parts ? planes[n + 1] : planes[n] + (planes[n + 1] - planes[n]) * p / parts);
    return out;
}

}  // namespace velda
