/*
 * Removes from a screen segment the stretches that lie behind the quads of a perspective picture
 * and draws what is left. For each candidate item the plane and the four sides narrow a parameter
 * interval [t0, t1] along the segment, and what survives is the hidden stretch. A larger depth is
 * farther away.
 */
#include "graphics/hidden_lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velda {

// Expects an interval within [0, 1], which is why q >= 0 with p < 0, or p <= q with p > 0, needs
// no clipping. With p = -2 and q = -1 the constraint is t >= 0.5, so [0, 1] becomes [0.5, 1].
// Contact in a single point counts as nothing left.
bool clipParameter(double p, double q, double& t0, double& t1)
{
    if (p < 0) {
        if (q >= 0) return true;
        const double r = q / p;
        if (p >= q || r >= t1) return false;
        t0 = std::max(t0, r);
        return true;
    }
    if (p > 0) {
        if (q <= 0) return false;
        if (p <= q) return true;
        const double r = q / p;
        if (r <= t0) return false;
        t1 = std::min(t1, r);
        return true;
    }
    return q >= 0;
}

void drawHiddenLine(const PicturePass& pass, ScreenPoint p0, ScreenPoint p1, size_t firstItem, const Pen& pen)
{
    auto tiny = [](const ScreenPoint& a, const ScreenPoint& b) {
        return std::fabs(b.x - a.x) + std::fabs(b.y - a.y) < 0.01;
    };
    if (tiny(p0, p1)) return;
    auto at = [](const ScreenPoint& a, const ScreenPoint& b, double t) {
        return ScreenPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.depth + (b.depth - a.depth) * t};
    };
    // Only items whose bounding boxes can meet the segment's need the test; they come in the
    // order of the item list, as in a walk over all of them.
    std::vector<uint32_t> candidates;
    pass.candidateItems(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y),
                        firstItem, candidates);
    for (const uint32_t index : candidates) {
        const size_t i = index;
        const DrawItem& it = pass.items[i];
        // These are worked out again for each item, since an earlier one may have shortened the
        // segment.
        const double dx = p1.x - p0.x, dy = p1.y - p0.y, dz = p1.depth - p0.depth;
        const double minX = std::min(p0.x, p1.x), maxX = std::max(p0.x, p1.x);
        const double minY = std::min(p0.y, p1.y), maxY = std::max(p0.y, p1.y);
        const double minD = std::min(p0.depth, p1.depth), maxD = std::max(p0.depth, p1.depth);
        if (it.sxmax < minX || it.sxmin > maxX || it.symax < minY || it.symin > maxY || it.dmin > maxD) continue;
        double t0 = 0, t1 = 1;
        // A segment wholly behind the item skips the plane test. Otherwise only the part where the
        // line is at least as deep as the plane is kept.
        if (minD < it.dmax) {
            const double p = it.a * dx + it.b * dy - dz;
            const double q = p0.depth - (it.a * p0.x + it.b * p0.y + it.c);
            if (!clipParameter(p, q, t0, t1)) continue;
        }
        static const int order[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
        bool inside = true;
        for (const auto& e : order) {
            const double xa = it.sx[e[0]], ya = it.sy[e[0]], xb = it.sx[e[1]], yb = it.sy[e[1]];
            // A·x + B·y + C is positive on the inner side, provided the corners follow the winding
            // this sign expects.
            const double A = ya - yb, B = xb - xa, C = -(A * xa + B * ya);
            if (!clipParameter(-(A * dx + B * dy), A * p0.x + B * p0.y + C, t0, t1)) {
                inside = false;
                break;
            }
        }
        if (!inside) continue;
        const bool fromStart = t0 <= 0.0001, toEnd = t1 >= 0.9999;
        if (fromStart && toEnd) return;
        if (!fromStart && toEnd) {
            p1 = at(p0, p1, t0);
        } else if (!fromStart && !toEnd) {
            // The hidden stretch is in the middle. The front part goes on from item i + 1, as
            // earlier items were already applied to the whole segment; the loop continues with the
            // rear part.
            drawHiddenLine(pass, p0, at(p0, p1, t0), i + 1, pen);
            p0 = at(p0, p1, t1);
        } else {
            p0 = at(p0, p1, t1);
        }
        if (tiny(p0, p1)) return;
    }
    drawThickLine(pass.surface, pen, p0.x, p0.y, p1.x, p1.y, pass.interruption);
}

}  // namespace velda
