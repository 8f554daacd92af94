#include "core/solver/multigrid_aggregation.h"

namespace velda::multigrid {

/// The strong neighbours of every corner row of the finest level, one bit per neighbour.
std::vector<uint8_t> strongCornerNeighbours(const MultigridLevel& l, const SystemMatrix& m, const ParallelSettings& par)
{
    std::vector<uint8_t> bits = largeVector(size_t(m.nc), uint8_t(0));
    const int32_t nc = m.nc;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(nc))
    for (int32_t i = 0; i < nc; ++i) {
        const CornerNeighbours nb(m, i);
        uint8_t b = 0;
        for (int k = 0; k < 6; ++k)
            if (nb.coef[k] != 0 && l.strong(i, nb.col[k], nb.coef[k])) b = uint8_t(b | (1u << k));
        bits[size_t(i)] = b;
    }
    return bits;
}

}  // namespace velda::multigrid
