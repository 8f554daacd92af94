#pragma once
// The symmetric system A·T = b of a painted grid, in flat arrays.
//
// Corner nodes are numbered with Z fastest, so the nodes of one grid line along Z (fixed i, j)
// form a contiguous range and the −Z neighbour of node n, when there is one, is n − 1. Every
// coupling between corners joins two neighbours along an axis, so a corner row holds at most six
// corner entries: the −Z coefficient of row n is lowZ[n] and its +Z coefficient lowZ[n + 1]; the
// −Y and −X coefficients are stored with the column of the neighbour, the +Y and +X ones as a
// mirrored copy of the neighbour's lower coefficient. An absent neighbour has coefficient 0 and
// the row itself as column. Couplings between corners and zones are kept apart, per corner and
// per zone.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/solver/parallel.h"

namespace velda {

struct SystemMatrix {
    int32_t nc = 0;     ///< corner nodes, variables 0..nc−1
    int32_t n = 0;      ///< all variables: the corners, then one per zone
    int32_t zones = 0;  ///< n − nc

    // The grid lines along Z: line (i, j) is number i·linesY + j and holds the nodes
    // lineStart[line] .. lineStart[line + 1] − 1.
    int32_t linesX = 0, linesY = 0;
    std::vector<int32_t> lineStart;

    // Corner block.
    std::vector<double> diag;                         ///< n: the diagonal
    std::vector<double> lowZ;                         ///< nc + 1: coupling of row n with n − 1; lowZ[nc] = 0
    std::vector<double> lowY, lowX;                   ///< nc: coupling with the −Y and −X neighbour
    std::vector<double> upY, upX;                     ///< nc: coupling with the +Y and +X neighbour (mirrored)
    std::vector<int32_t> colYm, colXm, colYp, colXp;  ///< nc: the neighbours' variables
    std::vector<double> rhs;                          ///< n: the right-hand side b

    // Corner–zone couplings: corner c couples with zone variables couplingZone[m] by couplingCoef[m]
    // for m in cornerCouplings[c] .. cornerCouplings[c + 1] − 1 (empty vectors without zones).
    std::vector<int32_t> cornerCouplings;
    std::vector<int32_t> couplingZone;  ///< zone variable (nc + zone number)
    std::vector<double> couplingCoef;
    // The same couplings by zone: zone z couples with the corners zoneCorner[m] by zoneCoef[m] for
    // m in zoneCouplings[z] .. zoneCouplings[z + 1] − 1.
    std::vector<int32_t> zoneCouplings;
    std::vector<int32_t> zoneCorner;
    std::vector<double> zoneCoef;

    bool hasZones() const { return zones > 0; }

    /// Calls f(column, coefficient) for the six grid neighbours of corner row i in the order −X,
    /// −Y, −Z, +Z, +Y, +X; an absent neighbour comes with coefficient 0 (the row itself as column).
    template <class F>
    void forEachNeighbour(int32_t i, F&& f) const
    {
        const size_t u = size_t(i);
        f(colXm[u], lowX[u]);
        f(colYm[u], lowY[u]);
        f(i > 0 ? i - 1 : i, lowZ[u]);
        f(i + 1 < nc ? i + 1 : i, lowZ[u + 1]);
        f(colYp[u], upY[u]);
        f(colXp[u], upX[u]);
    }
    /// (A·p)_i of corner row i, its zones included: one expression without a branch per
    /// neighbour, shared by the product and the multigrid's finest level.
    double cornerProduct(int32_t i, const double* p) const
    {
        const size_t u = size_t(i);
        const int32_t zm = i > 0 ? i - 1 : 0, zp = i + 1 < nc ? i + 1 : i;
        double s = diag[u] * p[i] + lowZ[u] * p[zm] + lowZ[u + 1] * p[zp] + lowY[u] * p[colYm[u]] +
                   upY[u] * p[colYp[u]] + lowX[u] * p[colXm[u]] + upX[u] * p[colXp[u]];
        if (hasZones())
            for (int32_t c = cornerCouplings[u]; c < cornerCouplings[u + 1]; ++c)
                s += couplingCoef[size_t(c)] * p[couplingZone[size_t(c)]];
        return s;
    }

    /// q := A·p; returns p·q.
    double multiply(const double* p, double* q, const ParallelSettings& parallel = {}) const;
    /// Bytes held by the arrays.
    size_t bytes() const;
    /// Releases every array.
    void clear() { *this = SystemMatrix{}; }
};

}  // namespace velda
