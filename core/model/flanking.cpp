#include "core/model/flanking.h"

#include <algorithm>
#include <new>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"

namespace velda {

void computeFlankingAreas(ModelStore& store)
{
    for (FlankingElement& f : store.flanking) {
        const auto& a = f.area;
        const double dx = double(store.planeCoordinate(AxisX, a[1])) - store.planeCoordinate(AxisX, a[0]);
        const double dy = double(store.planeCoordinate(AxisY, a[3])) - store.planeCoordinate(AxisY, a[2]);
        const double dz = double(store.planeCoordinate(AxisZ, a[5])) - store.planeCoordinate(AxisZ, a[4]);
        double A = 0;
        if (dx == 0)
            A = dy * dz;
        else if (dy == 0)
            A = dx * dz;
        else if (dz == 0)
            A = dx * dy;
        f.A = A * store.grun * store.grun;
    }
}

namespace {

enum class WalkState { Start, First, Layers, Last };

/// The cells of the model through a painted grid whose cell (0, 0, 0) is the model's cell `origin`;
/// −1 outside it.
struct CellLookup {
    const CellGrid& grid;
    int origin[3];
    int16_t at(int i, int j, int k) const { return grid.at(i - origin[0], j - origin[1], k - origin[2]); }
};

/// The axis of a U line of the right form, or −1.
int lineAxis(const std::array<uint16_t, 6>& l)
{
    if (l[0] < l[1] && l[2] == l[3] && l[4] == l[5]) return AxisX;
    if (l[0] == l[1] && l[2] < l[3] && l[4] == l[5]) return AxisY;
    if (l[0] == l[1] && l[2] == l[3] && l[4] < l[5]) return AxisZ;
    return -1;
}

/// The four cells around the edge of a U line at position p along its axis, in the walk's
/// probing order; −1 for a cell outside the grid.
struct LineEdgeCells {
    const CellLookup& grid;
    int axis;
    int x, y, z;

    void at(int p, int out[4]) const
    {
        switch (axis) {
        case AxisX:
            out[0] = grid.at(p, y, z), out[1] = grid.at(p, y - 1, z), out[2] = grid.at(p, y - 1, z - 1),
            out[3] = grid.at(p, y, z - 1);
            break;
        case AxisY:
            out[0] = grid.at(x, p, z), out[1] = grid.at(x - 1, p, z), out[2] = grid.at(x - 1, p, z - 1),
            out[3] = grid.at(x, p, z - 1);
            break;
        default:
            out[0] = grid.at(x, y, p), out[1] = grid.at(x - 1, y, p), out[2] = grid.at(x - 1, y - 1, p),
            out[3] = grid.at(x, y - 1, p);
            break;
        }
    }
};

/// Whether all existing cells around the edge hold one colour at every position from..to.
bool uniformAlongLine(const LineEdgeCells& cells, int from, int to)
{
    for (int p = from; p <= to; ++p) {
        int c[4];
        cells.at(p, c);
        int colour = -1;
        for (int v : c) {
            if (v == -1) continue;
            if (colour == -1)
                colour = v;
            else if (v != colour)
                return false;
        }
    }
    return true;
}

/// The walk along one U line of the right form: a valid line runs from an environment through
/// layers of material into an environment.
ULineCheck walkLine(const ModelStore& store, const CellLookup& grid, const std::array<uint16_t, 6>& l, int axis,
                    double& U)
{
    U = 0;
    const LineEdgeCells cells{grid, axis, l[0], l[2], l[4]};
    const int from = l[size_t(2 * axis)] - 1, to = l[size_t(2 * axis + 1)];
    if (!uniformAlongLine(cells, from, to)) return ULineCheck::NotUniform;

    double R = 0;
    float firstH = 0, lastH = 0;
    WalkState state = WalkState::Start;
    const Axis& ax = store.axis(axis);
    for (int p = from; p <= to; ++p) {
        int c[4];
        cells.at(p, c);
        int colour = -1;
        for (int v : c)
            if (v != -1) {
                colour = v;
                break;
            }
        if (colour == -1) continue;
        const ColourEntry& e = store.colours[size_t(colour)];
        const bool material = e.isMaterial();
        double d = 0;
        if (material && state != WalkState::Start) {
            const float w = ax.w[size_t(p)];
            if (!(w > 0) || !(e.lamb > 0)) return ULineCheck::ZeroLayer;
            d = double(store.grun) * w;
        }
        switch (state) {
        case WalkState::Start:
            if (!e.isEnvironment() || !(e.hglo > 0)) return ULineCheck::NoStartEnvironment;
            R = 1.0 / e.hglo;
            firstH = e.hglo;
            state = WalkState::First;
            break;
        case WalkState::First:
            if (material) {
                R += d / e.lamb;
                state = WalkState::Layers;
            } else if (!(e.type == ColourType::Boundary && e.hglo == firstH)) {
                return ULineCheck::Interrupted;
            }
            break;
        case WalkState::Layers:
            if (material) {
                R += d / e.lamb;
            } else if (e.isEnvironment() && e.hglo > 0) {
                R += 1.0 / e.hglo;
                lastH = e.hglo;
                state = WalkState::Last;
            } else {
                return ULineCheck::Interrupted;
            }
            break;
        case WalkState::Last:
            if (!(e.isEnvironment() && e.hglo == lastH)) return ULineCheck::Interrupted;
            break;
        }
    }
    if (state != WalkState::Last)
        return state == WalkState::Start ? ULineCheck::NoStartEnvironment : ULineCheck::NoEndEnvironment;
    U = 1.0 / R;
    return ULineCheck::Valid;
}

}  // namespace

AreaCheck checkArea(const ModelStore& store, const std::array<uint16_t, 6>& a)
{
    if (a == std::array<uint16_t, 6>{}) return AreaCheck::Undefined;
    if (a[0] > a[1] || a[2] > a[3] || a[4] > a[5]) return AreaCheck::Reversed;
    int zero = 0;
    for (int k = 0; k < 3; ++k)
        zero += store.planeCoordinate(k, a[size_t(2 * k)]) == store.planeCoordinate(k, a[size_t(2 * k + 1)]);
    return zero == 0 ? AreaCheck::NotInOnePlane : zero == 1 ? AreaCheck::Valid : AreaCheck::NoRectangle;
}

ULineCheck checkULine(const ModelStore& store, const std::array<uint16_t, 6>& l, double* U)
{
    double u = 0;
    if (U) *U = 0;
    if (l == std::array<uint16_t, 6>{}) return ULineCheck::Undefined;
    const int axis = lineAxis(l);
    if (axis < 0) return ULineCheck::NotStraight;
    ULineCheck check;
    if (store.cellGrid) {
        check = walkLine(store, CellLookup{*store.cellGrid, {0, 0, 0}}, l, axis, u);
    } else {
        // Without a painted grid, paint only the cells around the line: reading a large model
        // must not cost the memory of all its cells.
        const int n[3] = {store.nx(), store.ny(), store.nz()};
        int lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            // Along the line the walk's positions, across it the cells on both sides of its edge.
            const int first = l[size_t(2 * a)] - 1, last = a == axis ? l[size_t(2 * a + 1)] : l[size_t(2 * a)];
            lo[a] = std::clamp(first, 0, n[a]);
            hi[a] = std::clamp(last + 1, lo[a], n[a]);
        }
        try {
            const CellGrid window = paintCellWindow(store, lo, hi);
            check = walkLine(store, CellLookup{window, {lo[0], lo[1], lo[2]}}, l, axis, u);
        } catch (const std::bad_alloc&) {
            return ULineCheck::NoStartEnvironment;
        }
    }
    if (U) *U = u;
    return check;
}

void computeFlankingTransmittances(ModelStore& store)
{
    for (FlankingElement& f : store.flanking) checkULine(store, f.uline, &f.U);
}

}  // namespace velda
