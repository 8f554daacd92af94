#include "core/model/grid_grading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "core/model/cell_grid.h"
#include "core/model/grid_planes.h"
#include "core/model/model_change.h"
#include "core/model/model_store.h"

namespace velda {

namespace {

/// Relative slack of the ratio and size tests: a model's widths are floats, so that a grid graded
/// once and stored passes the test again.
constexpr double kSlack = 1e-6;
/// Passes of the bound propagation before a grading counts as impossible within the limit.
constexpr int kMaxPasses = 10000;

/// The cells of one interval between two given planes: at most `first` wide at its start and
/// `last` at its end, at most `cap` anywhere, growing by at most `ratio` from either end.
class IntervalShape {
public:
    IntervalShape(double first, double last, double ratio) : m_first(first), m_last(last), m_logRatio(std::log(ratio))
    {
    }

    /// Width of cell j of m under the cap `cap`.
    double width(int j, int m, double cap) const
    {
        return std::min({cap, m_first * std::exp(m_logRatio * j), m_last * std::exp(m_logRatio * (m - 1 - j))});
    }
    double sum(int m, double cap) const
    {
        double s = 0;
        for (int j = 0; j < m; ++j) s += width(j, m, cap);
        return s;
    }

private:
    double m_first, m_last, m_logRatio;
};

/// Fills an interval of `length` with the fewest cells the bounds allow; the widths are the
/// bounds' shape under the cap that makes them add up to the length. Each width is the least of
/// a constant and two geometric runs of factor `ratio`, so neighbours differ by at most `ratio`.
/// False when more than `limit` cells would be needed.
bool fillInterval(double length, double first, double last, double cap, double ratio, size_t limit,
                  std::vector<double>& widths)
{
    widths.clear();
    const IntervalShape shape(first, last, ratio);
    const double smallest = std::min({cap, first, last});
    // Every cell of the shape is at least `smallest` wide, which bounds the count.
    const double most = std::ceil(length / smallest * (1 - kSlack));
    if (!(most <= double(limit))) return false;
    int lo = 1, hi = std::max(1, int(most));
    if (shape.sum(hi, cap) < length * (1 - kSlack)) hi = int(most) + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (shape.sum(mid, cap) >= length * (1 - kSlack))
            hi = mid;
        else
            lo = mid + 1;
    }
    const int m = lo;
    if (size_t(m) > limit) return false;
    if (m == 1) {
        widths.push_back(length);
        return true;
    }
    // The cap under which the shape adds up to the length: the sum grows with the cap.
    double below = 0, above = cap;
    for (int it = 0; it < 100 && above - below > cap * 1e-15; ++it) {
        const double mid = (below + above) / 2;
        (shape.sum(m, mid) < length ? below : above) = mid;
    }
    double total = 0;
    for (int j = 0; j < m; ++j) total += widths.emplace_back(shape.width(j, m, above));
    for (double& w : widths) w *= length / total;
    return true;
}

bool validGrading(const GridGrading& g)
{
    return g.maxCell > 0 && std::isfinite(g.maxCell) && g.ratio > 1 && std::isfinite(g.ratio) && g.boundaryCell >= 0 &&
           std::isfinite(g.boundaryCell);
}

}  // namespace

std::vector<double> gradePlanes(const std::vector<double>& planes, const std::vector<bool>& boundary,
                                const GridGrading& grading, size_t cellLimit)
{
    if (!validGrading(grading) || planes.size() < 2) return planes.size() < 2 ? planes : std::vector<double>{};
    const size_t intervals = planes.size() - 1;
    const double cap = grading.maxCell, ratio = grading.ratio;
    const double atBoundary = grading.boundaryCell > 0 ? std::min(cap, grading.boundaryCell) : cap;
    auto isBoundary = [&](size_t plane) { return plane < boundary.size() && boundary[plane]; };
    // The bounds of each interval's first and last cell, lowered until every plane's two cells
    // differ by at most the ratio.
    std::vector<double> first(intervals, cap), last(intervals, cap);
    for (size_t k = 0; k < intervals; ++k) {
        if (isBoundary(k)) first[k] = atBoundary;
        if (isBoundary(k + 1)) last[k] = atBoundary;
    }
    std::vector<std::vector<double>> cells(intervals);
    std::vector<bool> dirty(intervals, true);
    for (int pass = 0;; ++pass) {
        if (pass == kMaxPasses) return {};
        size_t total = 0;
        for (size_t k = 0; k < intervals; ++k) {
            const double length = planes[k + 1] - planes[k];
            if (dirty[k]) {
                if (!(length > 0)) {
                    cells[k] = {std::max(length, 0.0)};
                } else if (!fillInterval(length, first[k], last[k], cap, ratio, cellLimit, cells[k])) {
                    return {};
                }
                dirty[k] = false;
            }
            total += cells[k].size();
        }
        if (total > cellLimit) return {};
        bool changed = false;
        for (size_t p = 1; p < intervals; ++p) {
            const double left = cells[p - 1].back(), right = cells[p].front();
            if (!(left > 0 && right > 0)) continue;
            if (right > ratio * left * (1 + kSlack)) {
                first[p] = std::min(first[p], ratio * left);
                dirty[p] = changed = true;
            } else if (left > ratio * right * (1 + kSlack)) {
                last[p - 1] = std::min(last[p - 1], ratio * right);
                dirty[p - 1] = changed = true;
            }
        }
        if (!changed) break;
    }
    std::vector<double> out{planes.front()};
    for (size_t k = 0; k < intervals; ++k) {
        double x = planes[k];
        for (size_t j = 0; j + 1 < cells[k].size(); ++j) out.push_back(x += cells[k][j]);
        out.push_back(planes[k + 1]);
    }
    return out;
}

std::vector<bool> materialBoundaryPlanes(const ModelStore& store, int axis)
{
    if (store.axis(axis).n < 2 || !store.usable()) return std::vector<bool>(size_t(store.axis(axis).n) + 1, false);
    return materialBoundaryPlanes(paintCellGrid(store), axis);
}

std::vector<bool> materialBoundaryPlanes(const CellGrid& grid, int axis)
{
    const int n = axis == 0 ? grid.nx() : axis == 1 ? grid.ny() : grid.nz();
    std::vector<bool> boundary(size_t(n) + 1, false);
    const int size[3] = {grid.nx(), grid.ny(), grid.nz()};
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    int at[3] = {0, 0, 0};
    for (int p = 1; p < n; ++p) {
        bool differs = false;
        for (int i = 0; i < size[u] && !differs; ++i)
            for (int j = 0; j < size[v] && !differs; ++j) {
                at[u] = i;
                at[v] = j;
                at[axis] = p - 1;
                const int16_t before = grid.at(at[0], at[1], at[2]);
                at[axis] = p;
                differs = grid.at(at[0], at[1], at[2]) != before;
            }
        boundary[size_t(p)] = differs;
    }
    return boundary;
}

bool gradeGrid(ModelStore& store, const GridGrading& grading, const std::array<bool, 3>& axes, MessageSink& sink,
               int* added)
{
    if (added) *added = 0;
    if (!(grading.maxCell > 0) || !std::isfinite(grading.maxCell)) {
        sink.showMessage(MsgGradeBadMaxCell);
        return false;
    }
    if (!(grading.ratio > 1) || !std::isfinite(grading.ratio)) {
        sink.showMessage(MsgGradeBadRatio);
        return false;
    }
    if (!(grading.boundaryCell >= 0) || !std::isfinite(grading.boundaryCell)) {
        sink.showMessage(MsgGradeBadBoundaryCell);
        return false;
    }
    if (!store.usable()) return false;
    // Every axis is graded before any changes, so that a refusal leaves the model as it was.
    std::array<std::vector<float>, 3> widths;
    std::array<std::vector<uint16_t>, 3> newIndex;
    int planesAdded = 0;
    std::unique_ptr<CellGrid> painted;
    if (grading.boundaryCell > 0) {
        try {
            painted = std::make_unique<CellGrid>(paintCellGrid(store));
        } catch (const std::bad_alloc&) {
            sink.showMessage(MsgOutOfMemory);
            return false;
        }
    }
    for (int ax = 0; ax < 3; ++ax) {
        if (!axes[size_t(ax)]) continue;
        const Axis& a = store.axis(ax);
        // The planes as sums of the stored widths, so that each cell is its width to the bit.
        std::vector<double> planes(size_t(a.n) + 1, 0.0);
        for (int i = 0; i < a.n; ++i) planes[size_t(i) + 1] = planes[size_t(i)] + double(a.w[size_t(i)]);
        const std::vector<bool> boundary = painted ? materialBoundaryPlanes(*painted, ax) : std::vector<bool>{};
        const size_t limit = std::min<size_t>(store.capacities().mcrd, a.w.size());
        const std::vector<double> graded = gradePlanes(planes, boundary, grading, limit);
        if (graded.empty()) {
            sink.showMessage(MsgTooManyCells);
            return false;
        }
        if (graded.size() == planes.size()) continue;
        widths[size_t(ax)] = widthsThroughPlanes(graded);
        std::vector<uint16_t>& map = newIndex[size_t(ax)];
        for (size_t q = 0, old = 0; q < graded.size() && old < planes.size(); ++q)
            if (graded[q] == planes[old]) {
                map.push_back(uint16_t(q));
                ++old;
            }
        planesAdded += int(graded.size() - planes.size());
    }
    if (planesAdded == 0) return true;
    for (int ax = 0; ax < 3; ++ax)
        if (!widths[size_t(ax)].empty()) replaceAxisPlanes(store, ax, widths[size_t(ax)], newIndex[size_t(ax)]);
    markModelChanged(store);
    if (added) *added = planesAdded;
    return true;
}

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
