/*
 * Paints the block list into a dense array of colour numbers, where −1 marks an uncovered cell.
 * The full grid is painted as a window over the whole model, and the store keeps it once made. An
 * existing grid is returned without a look at the blocks, so it must be dropped before edits can
 * show.
 */
#include "core/model/cell_grid.h"

#include <algorithm>

#include "core/model/large_vector.h"
#include "core/model/model_store.h"

namespace velda {

CellGrid::CellGrid(int nx, int ny, int nz)
    : m_nx(nx), m_ny(ny), m_nz(nz), m_cells(largeVector(size_t(nx) * size_t(ny) * size_t(nz), int16_t(-1)))
{
}

CellGrid paintCellWindow(const ModelStore& store, const int (&lo)[3], const int (&hi)[3])
{
    // An inverted window becomes an empty grid; a negative size would turn into a huge size_t.
    CellGrid grid(std::max(hi[0] - lo[0], 0), std::max(hi[1] - lo[1], 0), std::max(hi[2] - lo[2], 0));
    for (const Block* b = store.blockBegin(); b != store.blockEnd(); ++b) {
        const int x1 = std::max<int>(b->x1, lo[0]), x2 = std::min<int>(b->x2, hi[0]);
        const int y1 = std::max<int>(b->y1, lo[1]), y2 = std::min<int>(b->y2, hi[1]);
        const int z1 = std::max<int>(b->z1, lo[2]), z2 = std::min<int>(b->z2, hi[2]);
        // Y and Z ranges emptied by clipping end their loops at once, but std::fill needs x2 not
        // below x1.
        if (x1 >= x2) continue;
        for (int k = z1; k < z2; ++k)
            for (int j = y1; j < y2; ++j) {
                // X runs fastest in the array, so one row of cells is contiguous.
                int16_t* row = grid.data() + grid.index(x1 - lo[0], j - lo[1], k - lo[2]);
                std::fill(row, row + (x2 - x1), int16_t(b->colour));
            }
    }
    return grid;
}

CellGrid paintCellGrid(const ModelStore& store)
{
    return paintCellWindow(store, {0, 0, 0}, {store.nx(), store.ny(), store.nz()});
}

const CellGrid& ensureCellGrid(ModelStore& store)
{
    if (!store.cellGrid) store.cellGrid = std::make_unique<CellGrid>(paintCellGrid(store));
    return *store.cellGrid;
}

}  // namespace velda
