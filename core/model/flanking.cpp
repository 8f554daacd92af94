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
int lineAxis(const FlankingElement& f)
{
    const auto& l = f.uline;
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

/// The transmittance along one U line, or 0 when the line does not qualify: a walk from an
/// environment through layers of material into an environment.
double lineTransmittance(const ModelStore& store, const CellLookup& grid, const FlankingElement& f)
{
    const auto& l = f.uline;
    const int axis = lineAxis(f);
    if (axis < 0) return 0;
    const LineEdgeCells cells{grid, axis, l[0], l[2], l[4]};
    const int from = l[2 * axis] - 1, to = l[2 * axis + 1];
    if (!uniformAlongLine(cells, from, to)) return 0;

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
        if (material) {
            const float w = ax.w[size_t(p)];
            if (!(w > 0) || !(e.lamb > 0)) return 0;
            d = double(store.grun) * w;
        }
        switch (state) {
        case WalkState::Start:
            if (!e.isEnvironment() || !(e.hglo > 0)) return 0;
            R = 1.0 / e.hglo;
            firstH = e.hglo;
            state = WalkState::First;
            break;
        case WalkState::First:
            if (material) {
                R += d / e.lamb;
                state = WalkState::Layers;
            } else if (!(e.type == ColourType::Boundary && e.hglo == firstH)) {
                return 0;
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
                return 0;
            }
            break;
        case WalkState::Last:
            if (!(e.isEnvironment() && e.hglo == lastH)) return 0;
            break;
        }
    }
    return state == WalkState::Last ? 1.0 / R : 0.0;
}

}  // namespace

void computeFlankingTransmittances(ModelStore& store)
{
    for (FlankingElement& f : store.flanking) {
        f.U = 0;
        const int axis = lineAxis(f);
        if (axis < 0) continue;
        if (store.cellGrid) {
            f.U = lineTransmittance(store, CellLookup{*store.cellGrid, {0, 0, 0}}, f);
            continue;
        }
        // Without a painted grid, paint only the cells around the line: reading a large model
        // must not cost the memory of all its cells.
        const auto& l = f.uline;
        const int n[3] = {store.nx(), store.ny(), store.nz()};
        int lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            // Along the line the walk's positions, across it the cells on both sides of its edge.
            const int first = l[2 * a] - 1, last = a == axis ? l[2 * a + 1] : l[2 * a];
            lo[a] = std::clamp(first, 0, n[a]);
            hi[a] = std::clamp(last + 1, lo[a], n[a]);
        }
        try {
            const CellGrid window = paintCellWindow(store, lo, hi);
            f.U = lineTransmittance(store, CellLookup{window, {lo[0], lo[1], lo[2]}}, f);
        } catch (const std::bad_alloc&) {
            f.U = 0;
        }
    }
}

}  // namespace velda
