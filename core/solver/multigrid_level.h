#pragma once
// The multigrid's internal pieces share these: a level of the hierarchy, the rows of a level's
// matrix (the system's on the finest level, a stored one on the coarse levels), the strong
// couplings of a row and the rows of the interpolation P. Only the multigrid's files include it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/model/large_vector.h"
#include "core/solver/sparse_matrix.h"
#include "core/solver/system_matrix.h"

namespace velda {

/// One level of the hierarchy and the interpolation P from the next, coarser one: row i of P is
/// e(agg[i]) for an own variable, and otherwise (1 − ω)·e(agg[i]) − scale[i]·Σ a_ij·e(agg[j]) over
/// the strong couplings j of row i (empty when scale[i] is 0). On the finest level the cycle
/// computes P from the system and the strong neighbours of each row; on the coarse levels, a
/// few per cent of its size, P and Pᵀ are stored.
struct MultigridLevel {
    int32_t n = 0;
    int32_t firstOwn = 0;  ///< rows firstOwn..n−1 are zone variables (or their coarse variables)
    /// The level's matrix, its values in singleVal (a.val empty); empty on the finest, which
    /// uses the system.
    SparseMatrix a;
    /// The values of `a` in single precision, rounded once from the Galerkin product's double
    /// sums: the cycle reads a coarse matrix a dozen times, and the rounding is far below what a
    /// preconditioner needs; the set-up reads them too, and the next product sums in double.
    std::vector<float> singleVal;
    /// 1 / a_ii (0 for a row without a positive diagonal); the finest level's is the set-up's
    /// alone (the strength test) and freed after it: its smoother divides by the system's diagonal.
    std::vector<float> invDiag;
    double upper = 1;         ///< an upper bound of the spectrum of D⁻¹·A (Gershgorin)
    double strength2 = 0;     ///< ε²: a_ij is strong when a_ij < 0 and a_ij²/(a_ii·a_jj) > ε²
    double omega = 0;         ///< the damping of the interpolation's Jacobi step
    int32_t taskRows = 2048;  ///< rows per task of the cycle's loops (rowsPerTask)
    // What P is made of: the finest level keeps these for the cycle, a coarse level frees them
    // once its P is stored.
    std::vector<int32_t> agg;                   ///< the aggregate of each row, −1 for none
    std::vector<float> scale;                   ///< ω / the row's diagonal without its strong couplings
    std::vector<int32_t> memberStart, members;  ///< the rows of each aggregate, ascending
    std::vector<uint8_t> strongNeighbours;      ///< finest level: bit k set when neighbour k is strong
    SparseMatrix p, r;                          ///< coarse levels: the patterns of P and Pᵀ (val empty)
    std::vector<float> pVal, rVal;              ///< their values, in single precision
    int64_t interpolationEntries = 0;
    // Work vectors, each written before it is read: the right-hand side f and solution x of a
    // coarse level, and the smoother's res, d and q. The finest level keeps no res (its residual
    // lives in d between the smoothings) and its q may be the conjugate gradients' (lentQ).
    WorkBuffer<double> f, x, res, d, q;
    /// The finest level's q when the conjugate gradients lend their own (null: q is the level's).
    double* lentQ = nullptr;

    double* qData() const { return lentQ ? lentQ : q.data(); }

    bool own(int32_t i) const { return i >= firstOwn; }
    bool strong(int32_t i, int32_t j, double v) const
    {
        return v < 0 && i != j && i < firstOwn && j < firstOwn &&
               v * v * std::abs(double(invDiag[size_t(i)]) * double(invDiag[size_t(j)])) > strength2;
    }
};

namespace multigrid {

/// Gives the memory freed into the allocator's per-thread pools back to the system, so that the
/// resident size follows what the set-up holds.
inline void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

/// The rows of the finest level: those of the assembled system.
struct SystemRows {
    const SystemMatrix& m;
    int64_t entries() const { return 7 * int64_t(m.nc); }
    template <class F>
    void forRow(int32_t i, F&& f) const
    {
        forEachEntry(m, i, f);
    }
    /// (A·p)_i, the corner rows without a branch per neighbour.
    double product(int32_t i, const double* p) const
    {
        const size_t u = size_t(i);
        if (i < m.nc) return m.cornerProduct(i, p);
        double s = m.diag[u] * p[i];
        const size_t z = size_t(i - m.nc);
        for (int32_t c = m.zoneCouplings[z]; c < m.zoneCouplings[z + 1]; ++c)
            s += m.zoneCoef[size_t(c)] * p[m.zoneCorner[size_t(c)]];
        return s;
    }
    /// Calls f(i, (A·p)_i) for the rows first ≤ i < last in order: the corners as a stencil.
    template <class F>
    void products(int32_t first, int32_t last, const double* p, F&& f) const
    {
        const int32_t corners = std::min(last, m.nc);
        if (first < corners) m.cornerProducts(first, corners, p, f);
        for (int32_t i = std::max(first, m.nc); i < last; ++i) f(i, product(i, p));
    }
};

/// The rows of a stored matrix: a coarse level's, its values in single precision (in the set-up
/// as in the cycle), or a general one in double.
template <class Value = double>
struct MatrixRows {
    const SparseMatrix& a;
    const Value* val = a.val.data();
    int64_t entries() const { return a.entries(); }
    template <class F>
    void forRow(int32_t i, F&& f) const
    {
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1]; ++e)
            f(a.col[size_t(e)], double(val[size_t(e)]));
    }
    double product(int32_t i, const double* p) const
    {
        double s = 0;
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1]; ++e)
            s += double(val[size_t(e)]) * p[a.col[size_t(e)]];
        return s;
    }
    template <class F>
    void products(int32_t first, int32_t last, const double* p, F&& f) const
    {
        for (int32_t i = first; i < last; ++i) f(i, product(i, p));
    }
};

/// Calls body(first, last) for the rows 0..n−1 in tasks of `task` rows, which the threads take in
/// turn (when `split`): for loops whose rows are computed independently of each other.
template <class Body>
inline void forRowTasks(int32_t n, int32_t task, const ParallelSettings& par, bool split, Body&& body)
{
    const int32_t tasks = (n + task - 1) / task;
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (split)
    for (int32_t t = 0; t < tasks; ++t) body(t * task, std::min(n, (t + 1) * task));
}

/// The grid neighbours of a corner row in the order of their bits: −X, −Y, −Z, +Z, +Y, +X.
struct CornerNeighbours {
    int32_t col[6];
    double coef[6];
    CornerNeighbours(const SystemMatrix& m, int32_t i)
    {
        int k = 0;
        m.forEachNeighbour(i, [&](int32_t j, double v) {
            col[k] = j;
            coef[k++] = v;
        });
    }
};

/// Calls f(j, a_ij) for the strong neighbours j of corner row i of the finest level, from its bits.
template <class F>
inline void forStrongCornerNeighbours(const MultigridLevel& l, const SystemMatrix& m, int32_t i, F&& f)
{
    if (unsigned bits = l.strongNeighbours[size_t(i)]) {
        const CornerNeighbours nb(m, i);
        for (; bits; bits &= bits - 1) {
            const int k = std::countr_zero(bits);
            f(nb.col[k], nb.coef[k]);
        }
    }
}

/// Calls out(c, w) for the entries of row i of P, a column possibly more than once;
/// strongOf(i, f) calls f(j, a_ij) for the strong couplings of a row that is not own.
template <class StrongOf, class Out>
inline void interpolationRow(const MultigridLevel& l, int32_t i, StrongOf&& strongOf, Out&& out)
{
    const int32_t* agg = l.agg.data();
    if (l.own(i)) {
        out(agg[i], 1.0);
        return;
    }
    const double s = l.scale[size_t(i)];
    if (!(s > 0)) return;
    out(agg[i], 1 - l.omega);
    strongOf(i, [&](int32_t j, double v) { out(agg[j], -s * v); });
}

/// The strong couplings of a row from the level's matrix, with the strength test.
template <class Rows>
auto strongFromRows(const MultigridLevel& l, const Rows& rows)
{
    return [&l, &rows](int32_t i, auto&& f) {
        rows.forRow(i, [&](int32_t j, double v) {
            if (l.strong(i, j, v)) f(j, v);
        });
    };
}

/// The rows of a stored P: out(c, w) for each entry of row i.
inline auto storedRows(const SparseMatrix& p)
{
    return [&p](int32_t i, auto&& out) {
        for (int64_t e = p.start[size_t(i)]; e < p.start[size_t(i) + 1]; ++e) out(p.col[size_t(e)], p.val[size_t(e)]);
    };
}
/// The same with the values `val` in single precision.
inline auto storedRows(const SparseMatrix& p, const std::vector<float>& val)
{
    return [&p, &val](int32_t i, auto&& out) {
        for (int64_t e = p.start[size_t(i)]; e < p.start[size_t(i) + 1]; ++e)
            out(p.col[size_t(e)], double(val[size_t(e)]));
    };
}

}  // namespace multigrid
}  // namespace velda
