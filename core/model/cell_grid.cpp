#include "core/model/cell_grid.h"

#include <algorithm>

#include "core/model/model_store.h"

namespace velda {

CellGrid::CellGrid(int nx, int ny, int nz)
    : m_nx(nx), m_ny(ny), m_nz(nz), m_cells(size_t(nx) * size_t(ny) * size_t(nz), int16_t(-1))
{
}

CellGrid paintCellGrid(const ModelStore& store)
{
    const int nx = store.nx(), ny = store.ny(), nz = store.nz();
    CellGrid grid(nx, ny, nz);
    for (const Block* b = store.blockBegin(); b != store.blockEnd(); ++b) {
        const int x2 = std::min<int>(b->x2, nx), y2 = std::min<int>(b->y2, ny), z2 = std::min<int>(b->z2, nz);
        for (int k = b->z1; k < z2; ++k)
            for (int j = b->y1; j < y2; ++j) {
                if (b->x1 >= x2) continue;
                int16_t* row = grid.data() + grid.index(b->x1, j, k);
                std::fill(row, row + (x2 - b->x1), int16_t(b->colour));
            }
    }
    return grid;
}

const CellGrid& ensureCellGrid(ModelStore& store)
{
    if (!store.cellGrid) store.cellGrid = std::make_unique<CellGrid>(paintCellGrid(store));
    return *store.cellGrid;
}

}  // namespace velda
