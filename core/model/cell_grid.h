#pragma once
// The painted grid: one colour per cell, −1 where no block covers the cell.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velda {

class ModelStore;

class CellGrid {
public:
    CellGrid(int nx, int ny, int nz);

    int nx() const { return m_nx; }
    int ny() const { return m_ny; }
    int nz() const { return m_nz; }
    size_t size() const { return m_cells.size(); }
    size_t index(int i, int j, int k) const
    {
        return size_t(i) + size_t(m_nx) * (size_t(j) + size_t(m_ny) * size_t(k));
    }
    bool inside(int i, int j, int k) const { return i >= 0 && j >= 0 && k >= 0 && i < m_nx && j < m_ny && k < m_nz; }

    /// Colour of cell (i, j, k); −1 outside the object and outside the grid.
    int16_t at(int i, int j, int k) const { return inside(i, j, k) ? m_cells[index(i, j, k)] : int16_t(-1); }
    int16_t& ref(int i, int j, int k) { return m_cells[index(i, j, k)]; }
    int16_t* data() { return m_cells.data(); }
    const int16_t* data() const { return m_cells.data(); }

private:
    int m_nx, m_ny, m_nz;
    std::vector<int16_t> m_cells;
};

/// Paints the blocks into a new cell grid, in list order so that a later block wins. Block
/// coordinates beyond the axes are clipped to the grid.
CellGrid paintCellGrid(const ModelStore& store);

/// Paints only the cells lo[a] <= index < hi[a] (cell indices, within the grid) into a grid of
/// that box's size, whose cell (0, 0, 0) is the model's cell lo: a few cells of a large model
/// without the memory of all of them.
CellGrid paintCellWindow(const ModelStore& store, const int (&lo)[3], const int (&hi)[3]);

/// Paints the store's cell grid when it has none (throws std::bad_alloc when memory runs out).
const CellGrid& ensureCellGrid(ModelStore& store);

}  // namespace velda
