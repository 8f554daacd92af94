#pragma once
// A general sparse matrix in compressed rows, for the levels of the multigrid preconditioner:
// built from the assembled system, multiplied, transposed and multiplied with another.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/solver/parallel.h"
#include "core/solver/system_matrix.h"

namespace velda {

struct SparseMatrix {
    int32_t rows = 0, cols = 0;
    std::vector<int64_t> start;  ///< rows + 1: row r holds entries start[r] .. start[r + 1] − 1
    std::vector<int32_t> col;
    std::vector<double> val;

    int64_t entries() const { return start.empty() ? 0 : start.back(); }
    /// y := A·x.
    void multiply(const double* x, double* y, const ParallelSettings& parallel = {}) const;
    /// Bytes held by the arrays.
    size_t bytes() const;
};

/// Calls f(column, value) for every nonzero entry of row i of the system, the diagonal included:
/// a corner row as −X, −Y, −Z, itself, +Z, +Y, +X, then its zones (ascending columns), a zone row
/// as itself, then its corners.
template <class F>
inline void forEachEntry(const SystemMatrix& m, int32_t i, F&& f)
{
    const size_t u = size_t(i);
    if (i < m.nc) {
        int k = 0;
        m.forEachNeighbour(i, [&](int32_t j, double v) {
            if (k++ == 3) f(i, m.diag[u]);  // between the −Z and the +Z neighbour
            if (v != 0) f(j, v);
        });
        if (m.hasZones())
            for (int32_t c = m.cornerCouplings[u]; c < m.cornerCouplings[u + 1]; ++c)
                if (m.couplingCoef[size_t(c)] != 0) f(m.couplingZone[size_t(c)], m.couplingCoef[size_t(c)]);
        return;
    }
    f(i, m.diag[u]);
    const size_t z = size_t(i - m.nc);
    for (int32_t c = m.zoneCouplings[z]; c < m.zoneCouplings[z + 1]; ++c)
        if (m.zoneCoef[size_t(c)] != 0) f(m.zoneCorner[size_t(c)], m.zoneCoef[size_t(c)]);
}

/// The whole system (corners and zones) in compressed rows, without its zero coefficients.
SparseMatrix sparseFromSystem(const SystemMatrix& m, const ParallelSettings& parallel = {});

/// Sorts the n entries (col, val) of a row by column: an insertion sort, for rows of a few dozen
/// entries or rows that are mostly in order already.
template <class Value>
inline void sortRowByColumn(int32_t* col, Value* val, int64_t n)
{
    for (int64_t e = 1; e < n; ++e) {
        const int32_t kc = col[e];
        const Value kv = val[e];
        int64_t f = e;
        for (; f > 0 && col[f - 1] > kc; --f) {
            col[f] = col[f - 1];
            val[f] = val[f - 1];
        }
        col[f] = kc;
        val[f] = kv;
    }
}

/// Aᵀ, every row's columns ascending.
SparseMatrix transpose(const SparseMatrix& a, const ParallelSettings& parallel = {});

/// A·B (A.cols == B.rows), every row's entries in the order of their first contribution.
SparseMatrix product(const SparseMatrix& a, const SparseMatrix& b, const ParallelSettings& parallel = {});

}  // namespace velda
