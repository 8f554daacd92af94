#include "reports/corner_points.h"

#include <bit>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"

namespace velda {

namespace {
// Two cells of the eight share a face when their offsets differ along exactly one axis.
bool shareFace(unsigned a, unsigned b) { return std::popcount(a ^ b) == 1; }

// The indices (0..7) of the set bits of a mask.
int cellsOf(unsigned mask, unsigned* out)
{
    int n = 0;
    for (unsigned c = 0; c < 8; ++c)
        if (mask & (1u << c)) out[n++] = c;
    return n;
}

bool flatFourCells(unsigned mask)
{
    for (unsigned axis = 0; axis < 3; ++axis) {
        const unsigned bit = 1u << axis;
        // A 2 × 2 layer: all four on one side of the plane through the point across this axis.
        unsigned side0 = 0, side1 = 0;
        for (unsigned c = 0; c < 8; ++c)
            if (mask & (1u << c)) ++((c & bit) ? side1 : side0);
        if (side0 == 0 || side1 == 0) return true;
        // Two face-sharing pairs along this axis whose cross-sections lie diagonally: each cell's
        // partner across the axis conducts, and the two pairs differ in both other offsets.
        bool paired = true;
        unsigned first = 8;
        for (unsigned c = 0; c < 8; ++c) {
            if (!(mask & (1u << c))) continue;
            if (!(mask & (1u << (c ^ bit)))) paired = false;
            if (first == 8) first = c;
        }
        if (paired) {
            const unsigned other = 7u & ~bit;
            unsigned cells[8];
            const int n = cellsOf(mask, cells);
            bool diagonal = true;
            for (int m = 0; m < n; ++m) {
                const unsigned d = (cells[m] ^ first) & other;
                if (d != 0 && d != other) diagonal = false;
            }
            if (diagonal) return true;
        }
    }
    return false;
}
}  // namespace

bool isCornerArrangement(unsigned mask)
{
    mask &= 0xFFu;
    unsigned cells[8];
    const int c = cellsOf(mask, cells);
    switch (c) {
    case 1:
    case 3:
    case 5:
    case 7: return true;
    case 2: return !shareFace(cells[0], cells[1]);
    case 6: {
        unsigned others[8];
        cellsOf(~mask & 0xFFu, others);
        return !shareFace(others[0], others[1]);
    }
    case 4: return !flatFourCells(mask);
    default: return false;
    }
}

bool isConductingCorner(const ModelStore& store, int i, int j, int k)
{
    const CellGrid& grid = *store.cellGrid;
    unsigned mask = 0;
    for (unsigned c = 0; c < 8; ++c) {
        const int colour = grid.at(i - 1 + int(c & 1u), j - 1 + int((c >> 1) & 1u), k - 1 + int((c >> 2) & 1u));
        if (colour >= 0 && store.colours[size_t(colour)].isMaterial()) mask |= 1u << c;
    }
    return isCornerArrangement(mask);
}

}  // namespace velda
