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
    /// The column used for the −Z and +Z entries of a corner row (the row itself at the ends,
    /// where the coefficient is 0).
    int32_t zMinus(int32_t row) const { return row > 0 ? row - 1 : 0; }
    int32_t zPlus(int32_t row) const { return row + 1 < nc ? row + 1 : row; }

    /// q := A·p; returns p·q.
    double multiply(const double* p, double* q, const ParallelSettings& parallel = {}) const;
    /// Bytes held by the arrays.
    size_t bytes() const;
    /// Releases every array.
    void clear() { *this = SystemMatrix{}; }
};

}  // namespace velda
