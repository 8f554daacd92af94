/*
 * Edits the cell widths of one grid axis and rewrites the plane indices that the rest of the model
 * holds, so that geometry stays at its place while the numbering shifts. The single-plane and cell
 * edits follow one path: check the axis and the request, report a refusal through the sink before
 * anything is written, change the widths and the cell count, map the indices with renumberPlanes,
 * and end with markModelChanged. movePlane goes through widthsThroughPlanes and replaceAxisPlanes
 * instead, because its indices stay while its widths are computed anew.
 */
#include "core/model/grid_planes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/model/model_change.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"

namespace velda {

namespace {

// These overloads return references, so renumberPlanes and deletePlane can read and assign a side
// in place. Any axis other than 0 or 1 selects Z, so the axis must have been checked before.
uint16_t& lowerOf(Block& b, int axis) { return axis == 0 ? b.x1 : axis == 1 ? b.y1 : b.z1; }
uint16_t& upperOf(Block& b, int axis) { return axis == 0 ? b.x2 : axis == 1 ? b.y2 : b.z2; }
uint16_t& lowerOf(CutBox& c, int axis) { return axis == 0 ? c.xmin : axis == 1 ? c.ymin : c.zmin; }
uint16_t& upperOf(CutBox& c, int axis) { return axis == 0 ? c.xmax : axis == 1 ? c.ymax : c.zmax; }

/// Applies `map` (old plane index to new) to every plane index on `axis` that blocks, the cut
/// box and the defined flanking boxes and lines hold.
template <typename Map>
void renumberPlanes(ModelStore& store, int axis, Map map)
{
    for (uint16_t i = 0; i < store.blockCount; ++i) {
        Block& b = store.blocks[i];
        lowerOf(b, axis) = map(lowerOf(b, axis));
        upperOf(b, axis) = map(upperOf(b, axis));
    }
    lowerOf(store.cutBox, axis) = map(lowerOf(store.cutBox, axis));
    upperOf(store.cutBox, axis) = map(upperOf(store.cutBox, axis));
    for (FlankingElement& f : store.flanking) {
        // Both flags are read once, before any index changes, so the two ends of a pair are mapped
        // under the same answer. Indices of an undefined box or line are left as they are.
        const bool area = f.areaDefined(), uline = f.ulineDefined();
        for (int k = 0; k < 2; ++k) {
            // The six entries are stored as a low and high pair per axis: axis 1 uses entries 2
            // and 3.
            if (area) f.area[size_t(2 * axis + k)] = map(f.area[size_t(2 * axis + k)]);
            if (uline) f.uline[size_t(2 * axis + k)] = map(f.uline[size_t(2 * axis + k)]);
        }
    }
}

bool validAxis(int axis) { return axis >= 0 && axis < 3; }

}  // namespace

const char* axisName(int axis)
{
    static const char* const kNames[3] = {"X", "Y", "Z"};
    return validAxis(axis) ? kNames[axis] : "?";
}

bool insertPlane(ModelStore& store, int axis, double coordinate, MessageSink& sink, int* plane)
{
    if (!validAxis(axis)) return false;
    Axis& a = store.axis(axis);
    const double length = a.length();
    // Written as a negated range test so that a NaN coordinate, for which both comparisons are
    // false, is refused too.
    if (a.n == 0 || !(coordinate >= 0 && coordinate <= length)) {
        sink.showMessage(MsgPlaneOutsideObject, {coordinate, axisName(axis), length});
        return false;
    }
    // The nearest existing plane within a millionth of the axis counts as the same plane.
    const double tolerance = 1e-6 * length;
    int cell = -1;
    // The loop runs on after the cell is found, because the plane at the cell's far end must also
    // be compared. An axis of length 4 has a tolerance of 0.000004.
    for (int i = 0; i <= a.n; ++i) {
        const double c = a.planeCoordinate(i);
        if (std::fabs(c - coordinate) <= tolerance) {
            sink.showMessage(MsgPlaneExists, {coordinate, i, axisName(axis)});
            return false;
        }
        if (i < a.n && cell < 0 && coordinate < a.planeCoordinate(i + 1)) cell = i;
    }
    // Tested after the plane comparison, so a coordinate on an existing plane gets that message
    // even when the axis is full.
    if (a.n + 1 > store.capacities().mcrd || a.n + 1 > int(a.w.size())) {
        sink.showMessage(MsgTooManyCells);
        return false;
    }
    const double left = coordinate - a.planeCoordinate(cell);
    const float rightWidth = float(double(a.w[size_t(cell)]) - left);
    const float leftWidth = float(left);
    // A part can be positive in double and still round to a zero width in float. The message then
    // names the plane it would have coincided with: the near one when the left part vanished, else
    // the far one.
    if (!(leftWidth > 0 && rightWidth > 0)) {
        sink.showMessage(MsgPlaneExists, {coordinate, cell + (leftWidth > 0 ? 1 : 0), axisName(axis)});
        return false;
    }
    // Copied from the back because the ranges overlap: a forward copy would overwrite widths it
    // still has to read.
    std::copy_backward(a.w.begin() + cell + 1, a.w.begin() + a.n, a.w.begin() + a.n + 1);
    a.w[size_t(cell)] = leftWidth;
    a.w[size_t(cell) + 1] = rightWidth;
    ++a.n;
    const int added = cell + 1;
    // The new plane takes index `added`, so the old plane of that index and those after it go up
    // by one. With widths 1, 2, 1 and a plane at 1.5, the cell is 1, `added` is 2, and old planes
    // 2 and 3 become 3 and 4.
    renumberPlanes(store, axis, [added](uint16_t p) { return uint16_t(p >= added ? p + 1 : p); });
    markModelChanged(store);
    if (plane) *plane = added;
    return true;
}

bool deletePlane(ModelStore& store, int axis, int plane, MessageSink& sink)
{
    if (!validAxis(axis)) return false;
    Axis& a = store.axis(axis);
    if (plane <= 0 || plane >= a.n) {
        sink.showMessage(MsgPlaneOnBoundary, {plane, axisName(axis)});
        return false;
    }
    // Blocks are searched before flanking elements and the search stops at the first hit, so one
    // refusal gives one message. Block and element numbers in messages count from 1.
    for (uint16_t i = 0; i < store.blockCount; ++i) {
        Block& b = store.blocks[i];
        if (lowerOf(b, axis) == plane || upperOf(b, axis) == plane) {
            sink.showMessage(MsgPlaneHoldsBlock, {plane, axisName(axis), int(i) + 1});
            return false;
        }
    }
    for (int f = 0; f < kFlankingCount; ++f) {
        const FlankingElement& e = store.flanking[size_t(f)];
        const size_t lo = size_t(2 * axis), hi = lo + 1;
        if ((e.areaDefined() && (e.area[lo] == plane || e.area[hi] == plane)) ||
            (e.ulineDefined() && (e.uline[lo] == plane || e.uline[hi] == plane))) {
            sink.showMessage(MsgPlaneHoldsFlanking, {plane, axisName(axis), f + 1});
            return false;
        }
    }
    // A cut-box side on the plane moves outwards, so that the box still holds the merged cell.
    uint16_t& cutLow = lowerOf(store.cutBox, axis);
    // This must come before the renumbering: a low side left on the plane would end up at the far
    // end of the merged cell, and the box would lose that cell.
    uint16_t& cutHigh = upperOf(store.cutBox, axis);
    if (cutLow == plane) cutLow = uint16_t(plane - 1);
    if (cutHigh == plane) cutHigh = uint16_t(plane + 1);
    a.w[size_t(plane) - 1] = float(double(a.w[size_t(plane) - 1]) + double(a.w[size_t(plane)]));
    std::copy(a.w.begin() + plane + 1, a.w.begin() + a.n, a.w.begin() + plane);
    --a.n;
    // The deleted index now names the old plane after it. Deleting plane 1 from widths 1, 2, 1
    // leaves 3, 1, and old planes 2 and 3 become 1 and 2.
    renumberPlanes(store, axis, [plane](uint16_t p) { return uint16_t(p > plane ? p - 1 : p); });
    markModelChanged(store);
    return true;
}

bool movePlane(ModelStore& store, int axis, int plane, double coordinate, MessageSink& sink)
{
    if (!validAxis(axis)) return false;
    Axis& a = store.axis(axis);
    if (plane <= 0 || plane >= a.n) {
        sink.showMessage(MsgPlaneMoveBoundary, {plane, axisName(axis)});
        return false;
    }
    std::vector<double> planes(size_t(a.n) + 1);
    for (int i = 0; i <= a.n; ++i) planes[size_t(i)] = a.planeCoordinate(i);
    const double low = planes[size_t(plane) - 1], high = planes[size_t(plane) + 1];
    planes[size_t(plane)] = coordinate;
    const std::vector<float> widths = widthsThroughPlanes(planes);
    // Both cells must keep a width in single precision, as the model file holds them.
    if (!(coordinate > low && coordinate < high) || !(widths[size_t(plane) - 1] > 0 && widths[size_t(plane)] > 0)) {
        sink.showMessage(MsgPlaneMoveOutside, {plane, axisName(axis), low, high, formatG(coordinate)});
        return false;
    }
    // An identity map: no plane is added or removed, so whatever held the moved plane follows it
    // to its new coordinate.
    std::vector<uint16_t> same(size_t(a.n) + 1);
    for (size_t i = 0; i < same.size(); ++i) same[i] = uint16_t(i);
    replaceAxisPlanes(store, axis, widths, same);
    markModelChanged(store);
    return true;
}

bool divideCell(ModelStore& store, int axis, int cell, int count, MessageSink& sink)
{
    if (!validAxis(axis)) return false;
    Axis& a = store.axis(axis);
    if (cell < 0 || cell >= a.n) return false;
    // The divided cell already counts as one, hence the + 1: with room for 12 cells and 6 in use,
    // one cell can become 7.
    const int64_t room = int64_t(std::min<size_t>(store.capacities().mcrd, a.w.size())) - a.n + 1;
    if (count < 2) {
        sink.showMessage(MsgDivideBadCount, {int(std::max<int64_t>(room, 2))});
        return false;
    }
    if (count > room) {
        sink.showMessage(MsgTooManyCells);
        return false;
    }
    const int extra = count - 1;
    // Taken before the shift and the fill, which overwrite this cell's own entry. The cell's lower
    // plane keeps its index; planes above it move up by `extra`.
    const float width = float(double(a.w[size_t(cell)]) / count);
    std::copy_backward(a.w.begin() + cell + 1, a.w.begin() + a.n, a.w.begin() + a.n + extra);
    std::fill(a.w.begin() + cell, a.w.begin() + cell + count, width);
    a.n = uint16_t(a.n + extra);
    renumberPlanes(store, axis, [cell, extra](uint16_t p) { return uint16_t(p > cell ? p + extra : p); });
    markModelChanged(store);
    return true;
}

void replaceAxisPlanes(ModelStore& store, int axis, const std::vector<float>& widths,
                       const std::vector<uint16_t>& newIndex)
{
    Axis& a = store.axis(axis);
    if (a.w.size() < widths.size()) a.w.resize(widths.size());
    if (a.c.size() < a.w.size()) a.c.resize(a.w.size());
    std::copy(widths.begin(), widths.end(), a.w.begin());
    a.n = uint16_t(widths.size());
    // An index beyond the map is kept unchanged instead of being looked up.
    renumberPlanes(store, axis, [&newIndex](uint16_t p) { return p < newIndex.size() ? newIndex[p] : p; });
}

std::vector<float> widthsThroughPlanes(const std::vector<double>& planes)
{
    std::vector<float> widths;
    if (planes.empty()) return widths;
    widths.reserve(planes.size() - 1);
    // The sum adds the rounded widths, not the planes, so each new width makes up for the rounding
    // of those before it. The first plane is not read: the sum starts at 0, where the planes must
    // start.
    double sum = 0;
    for (size_t q = 1; q < planes.size(); ++q) {
        const float target = float(planes[q]);
        float width = float(planes[q] - sum);
        // A width an ulp off when the rounding of the sum falls the other way.
        for (int tries = 0; tries < 8 && float(sum + double(width)) != target; ++tries)
            width = std::nextafter(width, float(sum + double(width)) < target ? HUGE_VALF : 0.0f);
        widths.push_back(width);
        sum += double(width);
    }
    return widths;
}

std::array<bool, 3> defaultRefineAxes(const ModelStore& store)
{
    std::array<bool, 3> axes{store.nx() > 1, store.ny() > 1, store.nz() > 1};
    if (!axes[0] && !axes[1] && !axes[2]) axes = {true, true, true};
    return axes;
}

bool refineGrid(ModelStore& store, int factor, const std::array<bool, 3>& axes, MessageSink& sink)
{
    int largest = 0;
    for (int ax = 0; ax < 3; ++ax)
        if (axes[size_t(ax)]) largest = std::max<int>(largest, store.axis(ax).n);
    // No chosen axis, or only empty ones: refused without a message. It also keeps the division
    // below from dividing by zero.
    if (largest == 0) return false;
    if (factor < 2) {
        sink.showMessage(MsgRefineBadFactor, {std::max(2, int(store.capacities().mcrd) / largest)});
        return false;
    }
    // All chosen axes are checked before the first is changed, so a refusal on a later axis cannot
    // leave the grid half refined.
    for (int ax = 0; ax < 3; ++ax) {
        if (!axes[size_t(ax)]) continue;
        const Axis& a = store.axis(ax);
        const int64_t cells = int64_t(a.n) * factor;
        if (cells > store.capacities().mcrd || cells > int64_t(a.w.size())) {
            sink.showMessage(MsgTooManyCells);
            return false;
        }
    }
    for (int ax = 0; ax < 3; ++ax) {
        if (!axes[size_t(ax)]) continue;
        Axis& a = store.axis(ax);
        // From the last cell down, as the cells are spread within the same array: cell i fills
        // entries from i * factor on, which lie above every width still to be read.
        for (int i = a.n - 1; i >= 0; --i) {
            const float width = float(double(a.w[size_t(i)]) / factor);
            std::fill(a.w.begin() + i * factor, a.w.begin() + (i + 1) * factor, width);
        }
        a.n = uint16_t(a.n * factor);
        renumberPlanes(store, ax, [factor](uint16_t p) { return uint16_t(p * factor); });
    }
    markModelChanged(store);
    return true;
}

}  // namespace velda
