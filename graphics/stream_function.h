#pragma once
// The discrete stream function of a solved two-dimensional object: its contours are the
// heat-flow lines, spaced by a fixed heat flow between neighbouring lines.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velda {

class CellGrid;
class ModelStore;
struct Face;

struct FlowCell {
    int32_t N[4] = {-1, -1, -1, -1};              ///< variables of the corners (r,c) (r,c+1) (r+1,c+1) (r+1,c)
    double F[4] = {0, 0, 0, 0};                   ///< heat flows N0→N1, N1→N2, N2→N3, N3→N0, W
    double psi[4] = {0, 0, 0, 0};                 ///< ψa..ψd at the edge midpoints, W
    double corner[4] = {1e37, 1e37, 1e37, 1e37};  ///< c0..c3, W; 1e37 undefined
    double Gc = 0, Gr = 0;                        ///< half-cell conductances, W/K
    bool material = false;
    bool visited = false;
};

class StreamFunction {
public:
    /// Builds the function from the store's solved field (the store's cell grid is painted when
    /// missing). Throws std::bad_alloc when memory runs out.
    explicit StreamFunction(ModelStore& store);

    int flatAxis() const { return m_flat; }
    int rows() const { return m_A; }
    int columns() const { return m_B; }
    const FlowCell& cell(int row, int column) const { return m_cells[size_t(row) * size_t(m_B) + size_t(column)]; }

    /// Plane row and column of grid point (i, j, k).
    void toPlane(const int (&p)[3], int& row, int& column) const;
    /// The values at the corners of a quad of a visible face: the corner values of the one plane
    /// cell on the quad's material side; 1e37 where there is none.
    void quadValues(const Face& f, bool own, const int (&nodes)[4][3], double (&values)[4]) const;

private:
    /// The material cells of the plane: their corner variables and half-cell conductances.
    void fillCells(const ModelStore& store, const CellGrid& grid);
    /// The heat flows along the four edges of each cell, and ψ at the edge midpoints.
    void computeEdgeFlows(const ModelStore& store);
    /// Corner values: the flows around each node, balanced to their mean.
    void balanceCorners();
    /// Each connected group of material cells shares one offset, fixed by its first cell.
    void alignConnectedGroups();

    int m_flat = 2, m_rowAxis = 0, m_columnAxis = 1;
    int m_A = 0, m_B = 0;
    std::vector<FlowCell> m_cells;
};

}  // namespace velda
