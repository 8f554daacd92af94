/*
 * Turns boxes drawn in model coordinates into blocks between grid planes, and back. An edit first
 * runs planBox, which clamps the box and lists the coordinates without a plane, then placeBox,
 * which inserts those planes and looks up the indices. The checks for all three axes come before
 * the first insertion, so a refused box leaves the grid as it was.
 */
#include "core/model/drawn_block.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/model/block.h"
#include "core/model/grid_planes.h"
#include "core/model/model_change.h"
#include "core/model/model_store.h"

namespace velda {

namespace {

// A millionth of the axis length: 0.000005 on an axis of length 5.
double tolerance(const ModelStore& store, int axis) { return 1e-6 * double(store.axis(axis).length()); }

/// Checks `box` against the object and the capacities and collects, per axis, the coordinates
/// that need a new plane. False, with the message, when the box is refused.
bool planBox(const ModelStore& store, DrawnBox& box, std::vector<double> (&missing)[3], MessageSink& sink)
{
    for (int a = 0; a < 3; ++a) {
        const double length = store.axis(a).length(), tol = tolerance(store, a);
        double& lo = box.lo[a];
        double& hi = box.hi[a];
        if (!std::isfinite(lo) || !std::isfinite(hi) || lo < -tol || hi > length + tol) {
            sink.showMessage(MsgDrawnBlockOutside, {axisName(a), lo, hi, axisName(a), length});
            return false;
        }
        // Ends within the tolerance outside the object snap to its faces. The caller's box is
        // changed in place, so placeBox later looks up these same clamped values.
        lo = std::clamp(lo, 0.0, length);
        hi = std::clamp(hi, 0.0, length);
        // Ends this close could resolve to the same plane and give a block without cells.
        if (!(hi - lo > tol)) {
            sink.showMessage(MsgDrawnBlockNoSize, {axisName(a), lo, hi});
            return false;
        }
        for (double c : {lo, hi})
            if (planeAt(store, a, c) < 0 &&
                std::none_of(missing[a].begin(), missing[a].end(), [&](double m) { return std::fabs(m - c) <= tol; }))
                missing[a].push_back(c);
        // Each missing plane counts as one more cell. With n = 99 and room for 100, one new plane
        // fits and two are refused.
        const size_t capacity = std::min(size_t(store.capacities().mcrd), store.axis(a).w.size());
        if (store.axis(a).n + missing[a].size() > capacity) {
            sink.showMessage(MsgTooManyCells);
            return false;
        }
    }
    return true;
}

/// Inserts the planes `planBox` found missing and returns the block of `colour` over `box`.
Block placeBox(ModelStore& store, const DrawnBox& box, const std::vector<double> (&missing)[3], uint8_t colour)
{
    NullMessageSink quiet;  // planBox has made sure that every insertion succeeds
    for (int a = 0; a < 3; ++a)
        for (double c : missing[a]) insertPlane(store, a, c, quiet);
    Block b;
    b.colour = colour;
    uint16_t* lo[3] = {&b.x1, &b.y1, &b.z1};
    uint16_t* hi[3] = {&b.x2, &b.y2, &b.z2};
    // Indices are looked up only after the insertions, since a new lower plane shifts those above
    // it. With planes at 0, 1, 2, 3 and a box from 0.5 to 2, the upper end moves from index 2 to
    // 3.
    for (int a = 0; a < 3; ++a) {
        *lo[a] = uint16_t(std::max(planeAt(store, a, box.lo[a]), 0));
        *hi[a] = uint16_t(std::max(planeAt(store, a, box.hi[a]), 0));
    }
    return b;
}

}  // namespace

DrawnBox blockBox(const ModelStore& store, const Block& block)
{
    DrawnBox d;
    const int lo[3] = {block.x1, block.y1, block.z1}, hi[3] = {block.x2, block.y2, block.z2};
    for (int a = 0; a < 3; ++a) {
        d.lo[a] = store.planeCoordinate(a, lo[a]);
        d.hi[a] = store.planeCoordinate(a, hi[a]);
    }
    return d;
}

// Gives the nearest plane within the tolerance, or −1 when there is none.
int planeAt(const ModelStore& store, int axis, double coordinate)
{
    const Axis& a = store.axis(axis);
    const double tol = tolerance(store, axis);
    // The planes ascend: a binary search finds the neighbours of the coordinate.
    const auto begin = a.c.begin(), end = a.c.begin() + a.n;
    // Plane 0 is not in this array: its first element is plane 1.
    const auto it = std::lower_bound(begin, end, float(coordinate));
    int best = -1;
    double bestDistance = tol;
    const int near = int(it - begin) + 1;  // plane index of *it
    // The match may lie just below the coordinate, so the neighbours are compared too. With planes
    // at 0, 1, 2, 3 and coordinate 2.000001 the search stops at plane 3, yet plane 2 is the match.
    for (int i = std::max(near - 1, 0); i <= std::min(near + 1, int(a.n)); ++i) {
        const double d = std::fabs(double(a.planeCoordinate(i)) - coordinate);
        if (d <= bestDistance) best = i, bestDistance = d;
    }
    return best;
}

bool addDrawnBlock(ModelStore& store, const DrawnBox& box, uint8_t colour, MessageSink& sink, int* index)
{
    // Room and colour are checked before any plane is inserted.
    if (store.blockCount >= store.capacities().mblk || store.blockCount >= store.blocks.size()) {
        sink.showMessage(MsgTooManyBlocks);
        return false;
    }
    if (!store.colours[colour].used) {
        sink.showMessage(MsgColourNotUsed, {int(colour)});
        return false;
    }
    DrawnBox b = box;
    std::vector<double> missing[3];
    if (!planBox(store, b, missing, sink)) return false;
    const Block block = placeBox(store, b, missing, colour);
    // The end of the list is painted last, so the new block covers earlier ones where they
    // overlap.
    store.blocks[store.blockCount] = block;
    ++store.blockCount;
    markModelChanged(store);
    if (index) *index = store.blockCount - 1;
    return true;
}

bool reshapeDrawnBlock(ModelStore& store, int index, const DrawnBox& box, MessageSink& sink)
{
    if (index < 0 || index >= store.blockCount) return false;
    DrawnBox b = box;
    std::vector<double> missing[3];
    if (!planBox(store, b, missing, sink)) return false;
    // The block keeps its colour and its place in the painting order; planes at its old ends are
    // not removed here.
    store.blocks[size_t(index)] = placeBox(store, b, missing, store.blocks[size_t(index)].colour);
    markModelChanged(store);
    return true;
}

}  // namespace velda
