/*
 * Derives heat-flow values at the cell corners of a two-dimensional object from its solved
 * temperatures. The constructor does all the work on one array of plane cells: it finds the
 * material cells and their conductances, turns temperature differences into edge flows, balances
 * the flows around each grid node and finally shifts connected cells onto a common scale. Each
 * step reads what the one before it left in the cells, so their order is fixed. Afterwards the
 * cells are only read, among others to give the corners of a drawn quad their values.
 */
#include "graphics/stream_function.h"

#include <algorithm>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "graphics/face_list.h"
#include "graphics/face_quads.h"

namespace velda {

// The row and column axes follow the flat axis cyclically: flat Z gives X and Y, flat Y gives Z
// and X, flat X gives Y and Z. Z is tested first, so an object one cell thick in both Z and Y
// counts as flat in Z.
StreamFunction::StreamFunction(ModelStore& store)
{
    if (store.nz() == 1)
        m_flat = 2, m_rowAxis = 0, m_columnAxis = 1;
    else if (store.ny() == 1)
        m_flat = 1, m_rowAxis = 2, m_columnAxis = 0;
    else
        m_flat = 0, m_rowAxis = 1, m_columnAxis = 2;
    m_A = store.axis(m_rowAxis).n;
    m_B = store.axis(m_columnAxis).n;
    m_cells.resize(size_t(m_A) * size_t(m_B));
    const CellGrid& grid = ensureCellGrid(store);
    fillCells(store, grid);
    computeEdgeFlows(store);
    balanceCorners();
    alignConnectedGroups();
}

void StreamFunction::fillCells(const ModelStore& store, const CellGrid& grid)
{
    const float wf = store.axis(m_flat).w[0];
    auto point = [&](int row, int column, int(&p)[3]) {
        p[m_flat] = 0;
        p[m_rowAxis] = row;
        p[m_columnAxis] = column;
    };
    auto variable = [&](int row, int column) {
        int p[3];
        point(row, column, p);
        // Without a node grid each corner gets -1, which later reads as temperature 0.
        return store.nodeGrid ? store.nodeGrid->at(p[0], p[1], p[2]) : -1;
    };
    for (int r = 0; r < m_A; ++r)
        for (int c = 0; c < m_B; ++c) {
            FlowCell& cell = m_cells[size_t(r) * size_t(m_B) + size_t(c)];
            int p[3];
            point(r, c, p);
            const int colour = grid.at(p[0], p[1], p[2]);
            // The test for a negative colour must come first, because the colour is used as an
            // index. Skipped cells keep their defaults, including corner values of 1e37.
            if (colour < 0 || !store.colours[size_t(colour)].isMaterial()) continue;
            cell.material = true;
            cell.N[0] = variable(r, c);
            cell.N[1] = variable(r, c + 1);
            cell.N[2] = variable(r + 1, c + 1);
            cell.N[3] = variable(r + 1, c);
            const double wa = store.axis(m_rowAxis).w[size_t(r)], wb = store.axis(m_columnAxis).w[size_t(c)];
            const double lambda = store.colours[size_t(colour)].lamb;
            // Each edge carries half of the cell: conductivity times thickness times half the
            // width across the flow, divided by the length along it. With conductivity 2,
            // thickness 1, wa 1, wb 0.5 and grun 1, Gc is 2 and Gr is 0.5.
            cell.Gc = lambda * store.grun * wf * 0.5 * (wa / wb);
            cell.Gr = lambda * store.grun * wf * 0.5 * (wb / wa);
        }
}

void StreamFunction::computeEdgeFlows(const ModelStore& store)
{
    auto T = [&](int32_t v) {
        return v >= 0 && store.field && v < store.field->size() ? (*store.field)[size_t(v)] : 0.0;
    };
    for (FlowCell& cell : m_cells) {
        if (!cell.material) continue;
        // A flow is positive in the direction N0, N1, N2, N3 and back to N0, so it follows the
        // falling temperature along that circuit.
        cell.F[0] = (T(cell.N[0]) - T(cell.N[1])) * cell.Gc;
        cell.F[1] = (T(cell.N[1]) - T(cell.N[2])) * cell.Gr;
        cell.F[2] = (T(cell.N[2]) - T(cell.N[3])) * cell.Gc;
        cell.F[3] = (T(cell.N[3]) - T(cell.N[0])) * cell.Gr;
        // Every cell starts on a scale of its own with zero at its first edge;
        // alignConnectedGroups joins these scales later.
        cell.psi[0] = 0;
        cell.psi[1] = cell.F[1] - cell.F[0];
        cell.psi[2] = cell.F[2] - cell.F[0];
        cell.psi[3] = cell.F[3] - cell.F[0];
    }
}

// Visits each grid node with the up to four material cells around it, twice in the same order:
// first to find the mean of the running flow sums, then to set the corner each cell has at that
// node. As every node is visited, a material cell ends with all four corners defined.
void StreamFunction::balanceCorners()
{
    static const int dr[4] = {-1, -1, 0, 0}, dc[4] = {-1, 0, 0, -1};
    // Indexed by quadrant: the edge whose flow enters the node, the edge whose flow leaves it, the
    // ψ of that leaving edge, and the cell's corner at the node. For quadrant 0 the node is N2, so
    // F[1] enters and F[2] leaves.
    static const int inFlow[4] = {1, 2, 3, 0}, outFlow[4] = {2, 3, 0, 1}, local[4] = {2, 3, 0, 1},
                     slot[4] = {2, 3, 0, 1};
    for (int r = 0; r <= m_A; ++r)
        for (int c = 0; c <= m_B; ++c) {
            FlowCell* around[4];
            for (int q = 0; q < 4; ++q) {
                const int rr = r + dr[q], cc = c + dc[q];
                FlowCell* cell = rr >= 0 && rr < m_A && cc >= 0 && cc < m_B
                                     ? &m_cells[size_t(rr) * size_t(m_B) + size_t(cc)]
                                     : nullptr;
                around[q] = cell && cell->material ? cell : nullptr;
            }
            int s = -1;
            // The walk starts just after a gap, so that adjoining cells follow one another even
            // across the wrap from 3 to 0. Quadrants 3 and 0 give s = 3, quadrants 0 and 2 give s
            // = 2, and four occupied ones give s = 0.
            for (int q = 3; q >= 0; --q) {
                if (around[q])
                    s = q;
                else if (s >= 0)
                    break;
            }
            if (s < 0) continue;
            double e = 0, sum = 0;
            int n = 0;
            for (int step = 0; step < 4; ++step) {
                const int q = (s + step) & 3;
                if (!around[q]) continue;
                e += around[q]->F[inFlow[q]];
                sum += e;
                ++n;
                e -= around[q]->F[outFlow[q]];
            }
            // n is at least 1 here, because the starting quadrant is occupied.
            const double avg = sum / n;
            double total = 0;
            for (int step = 0; step < 4; ++step) {
                const int q = (s + step) & 3;
                if (!around[q]) continue;
                FlowCell& cell = *around[q];
                // Here total holds the net flow of the cells already passed, the same sum that e
                // carried in the first pass. For a lone cell at its N0 this gives ψa + F[3].
                cell.corner[slot[q]] = cell.psi[local[q]] - total + avg;
                total += cell.F[inFlow[q]] - cell.F[outFlow[q]];
            }
        }
}

// Walks each group of cells joined by edges and shifts every newly reached cell until its ψ on the
// shared edge equals its neighbour's. Cells that touch only at a corner belong to different
// groups.
void StreamFunction::alignConnectedGroups()
{
    auto align = [](FlowCell& cell, double reference, double value) {
        const double d = reference - value;
        for (int i = 0; i < 4; ++i) {
            // Moving both by the same amount keeps the balanced corners in step with the edge
            // values.
            cell.psi[i] += d;
            cell.corner[i] += d;
        }
        cell.visited = true;
    };
    std::vector<int32_t> stack;
    // An explicit stack replaces recursion. Each push goes with one newly visited cell, so the
    // reserved size is sufficient.
    stack.reserve(m_cells.size());
    static const int nr[4] = {-1, 0, 1, 0}, nc[4] = {0, 1, 0, -1};
    static const int mine[4] = {0, 1, 2, 3}, theirs[4] = {2, 3, 0, 1};
    for (size_t start = 0; start < m_cells.size(); ++start) {
        if (!m_cells[start].material || m_cells[start].visited) continue;
        // The first cell's ψa is already 0, so this shifts nothing and serves to mark the cell
        // visited.
        align(m_cells[start], 0, m_cells[start].psi[0]);
        int32_t current = int32_t(start);
        for (;;) {
            const int r = current / m_B, c = current % m_B;
            int found = -1;
            int32_t next = -1;
            for (int d = 0; d < 4 && found < 0; ++d) {
                const int rr = r + nr[d], cc = c + nc[d];
                if (rr < 0 || rr >= m_A || cc < 0 || cc >= m_B) continue;
                const int32_t idx = rr * m_B + cc;
                if (m_cells[size_t(idx)].material && !m_cells[size_t(idx)].visited) found = d, next = idx;
            }
            if (found >= 0) {
                // Direction 3 is the last one tried; when it is taken, the other three are already
                // exhausted and there is no reason to come back.
                if (found != 3) stack.push_back(current);
                align(m_cells[size_t(next)], m_cells[size_t(current)].psi[mine[found]],
                      m_cells[size_t(next)].psi[theirs[found]]);
                current = next;
            } else {
                if (stack.empty()) break;
                current = stack.back();
                stack.pop_back();
            }
        }
    }
}

void StreamFunction::toPlane(const int (&p)[3], int& row, int& column) const
{
    row = p[m_rowAxis];
    column = p[m_columnAxis];
}

void StreamFunction::quadValues(const Face& f, bool own, const int (&nodes)[4][3], double (&values)[4]) const
{
    const int normal = f.normalAxis();
    const int outward = outwardDirection(f, own);
    int cellIndex[3];
    for (int a = 0; a < 3; ++a) {
        if (a == normal) {
            // An odd outward direction means that the material lies below the quad's plane: at
            // grid index 3 the cell is 2, otherwise it is 3.
            cellIndex[a] = (outward & 1) ? nodes[0][a] - 1 : nodes[0][a];
        } else {
            int m = nodes[0][a];
            for (int c = 1; c < 4; ++c) m = std::min(m, nodes[c][a]);
            cellIndex[a] = m;
        }
    }
    const int r = cellIndex[m_rowAxis], c = cellIndex[m_columnAxis];
    // Set before the early returns, so a quad without a material cell reports undefined values.
    for (int k = 0; k < 4; ++k) values[k] = 1e37;
    if (r < 0 || r >= m_A || c < 0 || c >= m_B) return;
    const FlowCell& cell = this->cell(r, c);
    if (!cell.material) return;
    for (int k = 0; k < 4; ++k) {
        int nrow, ncol;
        toPlane(nodes[k], nrow, ncol);
        const int a = nrow - r, b = ncol - c;
        // The offsets (0,0), (0,1), (1,1) and (1,0) select corners 0 to 3. Nodes that differ only
        // along the flat axis get the same value.
        values[k] = a == 0 ? (b == 0 ? cell.corner[0] : cell.corner[1]) : (b == 1 ? cell.corner[2] : cell.corner[3]);
    }
}

}  // namespace velda
