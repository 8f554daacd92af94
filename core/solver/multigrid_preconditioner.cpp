#include "core/solver/multigrid_preconditioner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/solver/interruption.h"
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
    int32_t firstOwn = 0;                       ///< rows firstOwn..n−1 are zone variables (or their coarse variables)
    SparseMatrix a;                             ///< the level's matrix; empty on the finest, which uses the system
    std::vector<float> invDiag;                 ///< 1 / a_ii (0 for a row without a positive diagonal)
    double upper = 1;                           ///< an upper bound of the spectrum of D⁻¹·A (Gershgorin)
    double strength2 = 0;                       ///< ε²: a_ij is strong when a_ij < 0 and a_ij²/(a_ii·a_jj) > ε²
    double omega = 0;                           ///< the damping of the interpolation's Jacobi step
    std::vector<int32_t> agg;                   ///< the aggregate of each row, −1 for none
    std::vector<float> scale;                   ///< ω / the row's diagonal without its strong couplings
    std::vector<int32_t> memberStart, members;  ///< the rows of each aggregate, ascending
    std::vector<uint8_t> strongNeighbours;      ///< finest level: bit k set when neighbour k is strong
    SparseMatrix p, r;                          ///< coarse levels: P and Pᵀ
    int64_t interpolationEntries = 0;
    // Work vectors: the right-hand side and solution of a coarse level, and the smoother's.
    mutable std::vector<double> f, x, res, d, q;

    bool own(int32_t i) const { return i >= firstOwn; }
    bool strong(int32_t i, int32_t j, double v) const
    {
        return v < 0 && i != j && i < firstOwn && j < firstOwn &&
               v * v * std::abs(double(invDiag[size_t(i)]) * double(invDiag[size_t(j)])) > strength2;
    }
};

namespace {

constexpr int32_t kUndecided = -2;
constexpr int32_t kRemoved = -1;
/// The coarsest matrix is factorised densely up to this many rows; beyond (when the coarsening
/// stalls) it is solved approximately by smoothing.
constexpr int32_t kMaxDense = 2500;
/// The aggregation runs on ranges of rows of at least this many, at most kAggregationRanges of
/// them: a number fixed by the rows alone, so that the aggregates do not depend on the threads.
constexpr int32_t kAggregationRange = 131072;
constexpr int32_t kAggregationRanges = 32;
/// Rows per task of the cycle's loops, taken by the threads in turn: a thread that the system
/// deschedules on a busy machine holds up one task, not a fixed share of every loop.
constexpr int32_t kCycleRows = 2048;
/// Coarse rows per share of the Galerkin product at most: a small coarse matrix, whose rows are
/// long, still gets a few hundred shares for the threads.
constexpr int32_t kProductShare = 1024;

/// Gives the memory freed into the allocator's per-thread pools back to the system, so that the
/// resident size follows what the set-up holds.
void releaseFreedMemory()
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
        if (i < m.nc) {
            const int32_t zm = i > 0 ? i - 1 : 0, zp = i + 1 < m.nc ? i + 1 : i;
            double s = m.diag[u] * p[i] + m.lowZ[u] * p[zm] + m.lowZ[u + 1] * p[zp] + m.lowY[u] * p[m.colYm[u]] +
                       m.upY[u] * p[m.colYp[u]] + m.lowX[u] * p[m.colXm[u]] + m.upX[u] * p[m.colXp[u]];
            if (m.hasZones())
                for (int32_t c = m.cornerCouplings[u]; c < m.cornerCouplings[u + 1]; ++c)
                    s += m.couplingCoef[size_t(c)] * p[m.couplingZone[size_t(c)]];
            return s;
        }
        double s = m.diag[u] * p[i];
        const size_t z = size_t(i - m.nc);
        for (int32_t c = m.zoneCouplings[z]; c < m.zoneCouplings[z + 1]; ++c)
            s += m.zoneCoef[size_t(c)] * p[m.zoneCorner[size_t(c)]];
        return s;
    }
};

/// The rows of a coarse level.
struct MatrixRows {
    const SparseMatrix& a;
    int64_t entries() const { return a.entries(); }
    template <class F>
    void forRow(int32_t i, F&& f) const
    {
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1]; ++e) f(a.col[size_t(e)], a.val[size_t(e)]);
    }
    double product(int32_t i, const double* p) const
    {
        double s = 0;
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1]; ++e)
            s += a.val[size_t(e)] * p[a.col[size_t(e)]];
        return s;
    }
};

/// 1 / a_ii and the Gershgorin bound of D⁻¹·A (the largest absolute row sum), in the diagonal the
/// smoother uses.
template <class Rows>
void prepareSmoother(MultigridLevel& l, const Rows& rows, const ParallelSettings& par)
{
    const int32_t n = l.n;
    l.invDiag.assign(size_t(n), 0.0f);
    double bound = 0;
#pragma omp parallel for schedule(static) reduction(max \
                                                    : bound) num_threads(par.threads) if (par.splits(rows.entries()))
    for (int32_t i = 0; i < n; ++i) {
        double d = 0, s = 0;
        rows.forRow(i, [&](int32_t j, double v) {
            if (j == i) d += v;
            s += std::abs(v);
        });
        const float inv = d > 0 ? float(1 / d) : 0.0f;
        l.invDiag[size_t(i)] = inv;
        bound = std::max(bound, s * double(inv));
    }
    l.upper = bound > 0 ? bound : 1;
}

/// Groups the variables into aggregates (Vaněk, Mandel and Brezina): a variable whose strong
/// neighbours are all free seeds an aggregate with them; the rest join the aggregate of their
/// strongest aggregated neighbour or form aggregates among themselves. Own variables are
/// aggregates by themselves, numbered last; variables without strong couplings belong to none.
/// Each range of rows is aggregated on its own, which lets the threads share the work. Returns
/// the count.
template <class Rows>
int32_t aggregate(MultigridLevel& l, const Rows& rows, const ParallelSettings& par)
{
    const int32_t n = l.n, free = l.firstOwn;
    l.agg.assign(size_t(n), kUndecided);
    int32_t* agg = l.agg.data();
    const int32_t ranges = std::clamp(free / kAggregationRange, 1, kAggregationRanges);
    const int32_t length = free / ranges + 1;
    std::vector<int32_t> counts(size_t(ranges) + 1, 0);
#pragma omp parallel num_threads(par.threads) if (par.splits(rows.entries()))
    {
        std::vector<int32_t> seeded;
#pragma omp for schedule(dynamic, 1)
        for (int32_t range = 0; range < ranges; ++range) {
            const int32_t lo = range * length, hi = std::min(free, lo + length);
            auto inside = [&](int32_t j) { return j >= lo && j < hi; };
            int32_t count = 0;
            for (int32_t i = lo; i < hi; ++i) {
                bool any = false;
                rows.forRow(i, [&](int32_t j, double v) { any = any || l.strong(i, j, v); });
                if (!any) agg[i] = kRemoved;
            }
            for (int32_t i = lo; i < hi; ++i) {
                if (agg[i] != kUndecided) continue;
                bool open = true;
                rows.forRow(i, [&](int32_t j, double v) {
                    if (inside(j) && l.strong(i, j, v) && agg[j] != kUndecided) open = false;
                });
                if (!open) continue;
                agg[i] = count;
                rows.forRow(i, [&](int32_t j, double v) {
                    if (inside(j) && l.strong(i, j, v)) agg[j] = count;
                });
                ++count;
            }
            seeded.assign(agg + lo, agg + hi);
            for (int32_t i = lo; i < hi; ++i) {
                if (agg[i] != kUndecided) continue;
                double best = 0;
                rows.forRow(i, [&](int32_t j, double v) {
                    if (inside(j) && l.strong(i, j, v) && seeded[size_t(j - lo)] >= 0 && std::abs(v) > best) {
                        best = std::abs(v);
                        agg[i] = seeded[size_t(j - lo)];
                    }
                });
            }
            for (int32_t i = lo; i < hi; ++i) {
                if (agg[i] != kUndecided) continue;
                agg[i] = count;
                rows.forRow(i, [&](int32_t j, double v) {
                    if (inside(j) && l.strong(i, j, v) && agg[j] == kUndecided) agg[j] = count;
                });
                ++count;
            }
            counts[size_t(range) + 1] = count;
        }
    }
    for (size_t r = 0; r < size_t(ranges); ++r) counts[r + 1] += counts[r];
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(free))
    for (int32_t i = 0; i < free; ++i)
        if (agg[i] >= 0) agg[i] += counts[size_t(std::min(i / length, ranges - 1))];
    const int32_t total = counts.back();
    for (int32_t i = free; i < n; ++i) agg[i] = total + (i - free);
    return total + (n - free);
}

/// The weights of the interpolation: ω = 4/3 / ρ(D_F⁻¹·A_F) for the matrix A_F of the strong
/// couplings with the weak ones lumped into its diagonal D_F, and scale = ω / D_F per row.
template <class Rows>
void interpolationWeights(MultigridLevel& l, const Rows& rows, const ParallelSettings& par)
{
    const int32_t n = l.n;
    l.scale.assign(size_t(n), 0.0f);
    std::vector<double> df(size_t(n), 0.0);
    double rho = 0;
#pragma omp parallel for schedule(static) reduction(max : rho) num_threads(par.threads) if (par.splits(rows.entries()))
    for (int32_t i = 0; i < n; ++i) {
        if (l.own(i) || l.agg[size_t(i)] < 0) continue;
        double d = 0, off = 0, diag = 0;
        rows.forRow(i, [&](int32_t j, double v) {
            if (j == i) diag += v;
            if (l.strong(i, j, v))
                off += std::abs(v);
            else
                d += v;
        });
        if (!(d > 0)) d = diag;
        if (!(d > 0)) continue;
        df[size_t(i)] = d;
        rho = std::max(rho, 1 + off / d);
    }
    l.omega = rho > 0 ? 4.0 / 3.0 / rho : 0.0;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
    for (int32_t i = 0; i < n; ++i)
        if (df[size_t(i)] > 0) l.scale[size_t(i)] = float(l.omega / df[size_t(i)]);
}

/// The grid neighbours of a corner row in the order of their bits: −X, −Y, −Z, +Z, +Y, +X.
struct CornerNeighbours {
    int32_t col[6];
    double coef[6];
    CornerNeighbours(const SystemMatrix& m, int32_t i)
    {
        const size_t u = size_t(i);
        col[0] = m.colXm[u], coef[0] = m.lowX[u];
        col[1] = m.colYm[u], coef[1] = m.lowY[u];
        col[2] = i > 0 ? i - 1 : i, coef[2] = m.lowZ[u];
        col[3] = i + 1 < m.nc ? i + 1 : i, coef[3] = m.lowZ[u + 1];
        col[4] = m.colYp[u], coef[4] = m.upY[u];
        col[5] = m.colXp[u], coef[5] = m.upX[u];
    }
};

/// The strong neighbours of every corner row of the finest level, one bit per neighbour.
std::vector<uint8_t> strongCornerNeighbours(const MultigridLevel& l, const SystemMatrix& m, const ParallelSettings& par)
{
    std::vector<uint8_t> bits(size_t(m.nc), 0);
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

/// Calls f(j, a_ij) for the strong neighbours j of corner row i of the finest level, from its bits.
template <class F>
inline void forStrongCornerNeighbours(const MultigridLevel& l, const SystemMatrix& m, int32_t i, F&& f)
{
    if (const uint8_t bits = l.strongNeighbours[size_t(i)]) {
        const CornerNeighbours nb(m, i);
        for (int k = 0; k < 6; ++k)
            if (bits & (1u << k)) f(nb.col[k], nb.coef[k]);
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

/// The rows of each aggregate in ascending order (a counting sort of agg).
void collectMembers(MultigridLevel& l, int32_t coarse)
{
    l.memberStart.assign(size_t(coarse) + 1, 0);
    for (int32_t c : l.agg)
        if (c >= 0) ++l.memberStart[size_t(c) + 1];
    for (size_t c = 0; c < size_t(coarse); ++c) l.memberStart[c + 1] += l.memberStart[c];
    l.members.resize(size_t(l.memberStart.back()));
    std::vector<int32_t> next(l.memberStart.begin(), l.memberStart.end() - 1);
    for (int32_t i = 0; i < l.n; ++i)
        if (l.agg[size_t(i)] >= 0) l.members[size_t(next[size_t(l.agg[size_t(i)])]++)] = i;
}

/// P with its duplicate columns merged, for the Galerkin product.
template <class Rows>
SparseMatrix explicitInterpolation(const MultigridLevel& l, const Rows& rows, int32_t coarse,
                                   const ParallelSettings& par)
{
    const int32_t n = l.n;
    SparseMatrix p;
    p.rows = n;
    p.cols = coarse;
    p.start.assign(size_t(n) + 1, 0);
    auto collect = [&](int32_t i, std::vector<std::pair<int32_t, double>>& out) {
        out.clear();
        interpolationRow(l, i, strongFromRows(l, rows), [&](int32_t c, double w) {
            for (auto& [col, val] : out)
                if (col == c) {
                    val += w;
                    return;
                }
            out.emplace_back(c, w);
        });
    };
    const bool split = par.splits(rows.entries());
#pragma omp parallel num_threads(par.threads) if (split)
    {
        std::vector<std::pair<int32_t, double>> row;
#pragma omp for schedule(static)
        for (int32_t i = 0; i < n; ++i) {
            collect(i, row);
            p.start[size_t(i) + 1] = int64_t(row.size());
        }
    }
    for (size_t i = 0; i < size_t(n); ++i) p.start[i + 1] += p.start[i];
    p.col.resize(size_t(p.entries()));
    p.val.resize(size_t(p.entries()));
#pragma omp parallel num_threads(par.threads) if (split)
    {
        std::vector<std::pair<int32_t, double>> row;
#pragma omp for schedule(static)
        for (int32_t i = 0; i < n; ++i) {
            collect(i, row);
            int64_t e = p.start[size_t(i)];
            for (const auto& [c, v] : row) {
                p.col[size_t(e)] = c;
                p.val[size_t(e)] = v;
                ++e;
            }
        }
    }
    return p;
}

/// The coarse matrix Pᵀ·A·P, row by row: row c sums P_ic·a_ik·P_kd over the rows i of column c
/// of P (the aggregate's members and their strong neighbours), every row's columns ascending.
/// pRow(i, out) gives the entries of row i of P, a column possibly more than once. The result is
/// made symmetric to the last bit, so that the strength of a coupling and the cycle's Pᵀ are
/// exactly those of the transpose. The rows are computed in shares and gathered share by share,
/// each released (and given back to the system) as soon as it is copied, so that the peak holds
/// little more than the one matrix.
template <class Rows, class PRow>
SparseMatrix galerkinProduct(const MultigridLevel& l, const Rows& rows, const PRow& pRow, int32_t coarse,
                             const ParallelSettings& par)
{
    const int32_t shareRows = std::clamp(coarse / 256, 16, kProductShare);
    const int32_t shares = (coarse + shareRows - 1) / shareRows;
    struct Share {
        std::vector<int32_t> lengths, cols;
        std::vector<double> vals;
    };
    std::vector<Share> out(static_cast<size_t>(shares));
    const bool split = par.splits(rows.entries());
#pragma omp parallel num_threads(par.threads) if (split)
    {
        std::vector<int32_t> where(size_t(coarse), -1), candidates;
        std::vector<std::pair<int32_t, double>> row;
#pragma omp for schedule(dynamic, 1)
        for (int32_t s = 0; s < shares; ++s) {
            Share& share = out[size_t(s)];
            const int32_t first = s * shareRows, last = std::min(coarse, first + shareRows);
            for (int32_t c = first; c < last; ++c) {
                candidates.clear();
                for (int32_t m = l.memberStart[size_t(c)]; m < l.memberStart[size_t(c) + 1]; ++m) {
                    const int32_t j = l.members[size_t(m)];
                    candidates.push_back(j);
                    rows.forRow(j, [&](int32_t i, double v) {
                        if (l.strong(j, i, v)) candidates.push_back(i);
                    });
                }
                std::sort(candidates.begin(), candidates.end());
                candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
                row.clear();
                for (int32_t i : candidates) {
                    double pic = 0;
                    pRow(i, [&](int32_t col, double w) {
                        if (col == c) pic += w;
                    });
                    if (pic == 0) continue;
                    rows.forRow(i, [&](int32_t k, double a) {
                        const double t = pic * a;
                        pRow(k, [&](int32_t d, double w) {
                            int32_t& at = where[size_t(d)];
                            if (at < 0) {
                                at = int32_t(row.size());
                                row.emplace_back(d, t * w);
                            } else {
                                row[size_t(at)].second += t * w;
                            }
                        });
                    });
                }
                for (const auto& entry : row) where[size_t(entry.first)] = -1;
                std::sort(row.begin(), row.end());
                share.lengths.push_back(int32_t(row.size()));
                for (const auto& [d, v] : row) {
                    share.cols.push_back(d);
                    share.vals.push_back(v);
                }
            }
            share.cols.shrink_to_fit();
            share.vals.shrink_to_fit();
        }
    }
    SparseMatrix a;
    a.rows = a.cols = coarse;
    a.start.assign(size_t(coarse) + 1, 0);
    for (int32_t s = 0; s < shares; ++s) {
        const Share& share = out[size_t(s)];
        for (size_t r = 0; r < share.lengths.size(); ++r)
            a.start[size_t(s * shareRows) + r + 1] = a.start[size_t(s * shareRows) + r] + share.lengths[r];
    }
    a.col.resize(size_t(a.entries()));
    a.val.resize(size_t(a.entries()));
    for (int32_t s = 0; s < shares; ++s) {
        Share& share = out[size_t(s)];
        const int64_t at = a.start[size_t(s * shareRows)];
        std::copy(share.cols.begin(), share.cols.end(), a.col.begin() + at);
        std::copy(share.vals.begin(), share.vals.end(), a.val.begin() + at);
        share = Share{};
        if (s % 32 == 31) releaseFreedMemory();
    }
    releaseFreedMemory();
    // Symmetric to the last bit: both entries of a pair get their mean, set from the lower row.
#pragma omp parallel for schedule(dynamic, 256) num_threads(par.threads) if (split)
    for (int32_t c = 0; c < coarse; ++c)
        for (int64_t e = a.start[size_t(c)]; e < a.start[size_t(c) + 1]; ++e) {
            const int32_t d = a.col[size_t(e)];
            if (d <= c) continue;
            const auto begin = a.col.begin() + a.start[size_t(d)], end = a.col.begin() + a.start[size_t(d) + 1];
            const auto at = std::lower_bound(begin, end, c);
            if (at == end || *at != c) continue;
            double& mirror = a.val[size_t(at - a.col.begin())];
            const double mean = 0.5 * (a.val[size_t(e)] + mirror);
            a.val[size_t(e)] = mean;
            mirror = mean;
        }
    return a;
}

/// Dense Cholesky factor (lower, row by row) of a small symmetric positive definite matrix. A
/// pivot lost to rounding (a nearly singular coarse matrix) falls back to the row's diagonal.
std::vector<double> denseCholesky(const SparseMatrix& a)
{
    const size_t n = size_t(a.rows);
    std::vector<double> l(n * n, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (int64_t e = a.start[i]; e < a.start[i + 1]; ++e) l[i * n + size_t(a.col[size_t(e)])] += a.val[size_t(e)];
    for (size_t j = 0; j < n; ++j) {
        const double original = l[j * n + j];
        double d = original;
        for (size_t k = 0; k < j; ++k) d -= l[j * n + k] * l[j * n + k];
        if (!(d > 1e-12 * std::abs(original))) d = std::abs(original) > 0 ? std::abs(original) : 1;
        const double ljj = std::sqrt(d);
        l[j * n + j] = ljj;
        for (size_t i = j + 1; i < n; ++i) {
            double s = l[i * n + j];
            for (size_t k = 0; k < j; ++k) s -= l[i * n + k] * l[j * n + k];
            l[i * n + j] = s / ljj;
        }
        for (size_t i = 0; i < j; ++i) l[i * n + j] = 0;  // keep the upper triangle clean
    }
    return l;
}

}  // namespace

MultigridPreconditioner::MultigridPreconditioner(const SystemMatrix& m, const ParallelSettings& parallel,
                                                 const MultigridSettings& settings)
    : m_a(m), m_parallel(parallel), m_settings(settings)
{
}

MultigridPreconditioner::~MultigridPreconditioner() = default;

template <class Body>
decltype(auto) MultigridPreconditioner::withRows(size_t level, Body&& body) const
{
    if (level == 0) return body(SystemRows{m_a});
    return body(MatrixRows{m_levels[level]->a});
}

int MultigridPreconditioner::levels() const { return int(m_levels.size()); }

int32_t MultigridPreconditioner::rows(int level) const { return m_levels[size_t(level)]->n; }

int64_t MultigridPreconditioner::matrixEntries(int level) const { return m_levels[size_t(level)]->a.entries(); }

int64_t MultigridPreconditioner::interpolationEntries(int level) const
{
    return level > 0 ? m_levels[size_t(level) - 1]->interpolationEntries : 0;
}

size_t MultigridPreconditioner::bytes() const
{
    size_t b = m_coarseFactor.capacity() * sizeof(double);
    for (const auto& l : m_levels) {
        b += l->a.bytes() + l->p.bytes() + l->r.bytes() + l->strongNeighbours.capacity();
        b += (l->invDiag.capacity() + l->scale.capacity()) * sizeof(float);
        b += (l->agg.capacity() + l->memberStart.capacity() + l->members.capacity()) * sizeof(int32_t);
        b += (l->f.capacity() + l->x.capacity() + l->res.capacity() + l->d.capacity() + l->q.capacity()) *
             sizeof(double);
    }
    return b;
}

void MultigridPreconditioner::setup(InterruptionPoll* poll)
{
    m_levels.clear();
    m_coarseFactor.clear();
    const ParallelSettings& par = m_parallel;
    m_levels.push_back(std::make_unique<MultigridLevel>());
    m_levels[0]->n = m_a.n;
    m_levels[0]->firstOwn = m_a.nc;
    double eps = m_settings.strength;
    for (size_t k = 0;; ++k) {
        pollInterruption(poll);
        MultigridLevel& l = *m_levels[k];
        withRows(k, [&](const auto& rows) { prepareSmoother(l, rows, par); });
        if (l.n <= m_settings.coarsestRows || int(m_levels.size()) >= m_settings.maxLevels) break;
        l.strength2 = eps * eps;
        const int32_t coarse = withRows(k, [&](const auto& rows) { return aggregate(l, rows, par); });
        if (coarse == 0 || coarse > l.n - l.n / 8) {  // the coarsening stalls
            l.agg = {};
            break;
        }
        pollInterruption(poll);
        withRows(k, [&](const auto& rows) { interpolationWeights(l, rows, par); });
        collectMembers(l, coarse);
        pollInterruption(poll);
        auto next = std::make_unique<MultigridLevel>();
        next->n = coarse;
        next->firstOwn = coarse - (l.n - l.firstOwn);
        if (k == 0) {
            l.strongNeighbours = strongCornerNeighbours(l, m_a, par);
            auto strongOf = [&](int32_t i, auto&& f) { forStrongCornerNeighbours(l, m_a, i, f); };
            auto pRow = [&](int32_t i, auto&& out) { interpolationRow(l, i, strongOf, out); };
            int64_t terms = 0;
            const int32_t n = l.n;
#pragma omp parallel for schedule(static) reduction(+ : terms) num_threads(par.threads) if (par.splits(n))
            for (int32_t i = 0; i < n; ++i) pRow(i, [&](int32_t, double) { ++terms; });
            l.interpolationEntries = terms;
            next->a = galerkinProduct(l, SystemRows{m_a}, pRow, coarse, par);
        } else {
            const MatrixRows rows{l.a};
            SparseMatrix p = explicitInterpolation(l, rows, coarse, par);
            l.interpolationEntries = p.entries();
            pollInterruption(poll);
            next->a = galerkinProduct(
                l, rows,
                [&](int32_t i, auto&& out) {
                    for (int64_t e = p.start[size_t(i)]; e < p.start[size_t(i) + 1]; ++e)
                        out(p.col[size_t(e)], p.val[size_t(e)]);
                },
                coarse, par);
            l.r = transpose(p);
            l.p = std::move(p);
            l.agg = {};
            l.scale = {};
            l.memberStart = {};
            l.members = {};
        }
        m_levels.push_back(std::move(next));
        eps *= 0.5;
    }
    MultigridLevel& last = *m_levels.back();
    if (last.n <= kMaxDense) {
        if (m_levels.size() > 1) {
            m_coarseFactor = denseCholesky(last.a);
            last.a = SparseMatrix{};
        } else {
            m_coarseFactor = denseCholesky(sparseFromSystem(m_a));
        }
    }
    for (size_t k = 0; k < m_levels.size(); ++k) {
        MultigridLevel& l = *m_levels[k];
        const size_t n = size_t(l.n);
        if (k > 0) {
            l.f.assign(n, 0.0);
            l.x.assign(n, 0.0);
        }
        if (m_coarseFactor.empty() || k + 1 < m_levels.size()) {
            l.res.assign(n, 0.0);
            l.d.assign(n, 0.0);
            l.q.assign(n, 0.0);
        }
    }
}

void MultigridPreconditioner::residual(size_t level, const double* f, const double* x, double* r) const
{
    const int32_t n = m_levels[level]->n;
    withRows(level, [&](const auto& rows) {
#pragma omp parallel for schedule(dynamic, kCycleRows) \
    num_threads(m_parallel.threads) if (m_parallel.splits(rows.entries()))
        for (int32_t i = 0; i < n; ++i) r[i] = f[i] - rows.product(i, x);
    });
}

void MultigridPreconditioner::smooth(size_t level, const double* f, double* x, bool zeroStart) const
{
    // Chebyshev iteration on D⁻¹·A over [upper·lower, upper] (Saad, Iterative Methods for Sparse
    // Linear Systems, algorithm 12.1): a fixed polynomial, hence the same symmetric operator on
    // every call. Each step is one pass over the rows: the product with the last direction d
    // and the updates of x, the scaled residual and the next direction (into a second vector).
    const MultigridLevel& l = *m_levels[level];
    const double b = l.upper, a = l.upper * m_settings.smootherLower;
    const double theta = (b + a) / 2, delta = (b - a) / 2, sigma = theta / delta;
    double rho = 1 / sigma;
    const int32_t n = l.n;
    const float* inv = l.invDiag.data();
    double* res = l.res.data();
    double* d = l.d.data();
    double* next = l.q.data();
    const int threads = m_parallel.threads;
    const int degree = m_settings.smootherDegree;
    withRows(level, [&](const auto& rows) {
        // Shared out by the work, the entries: a coarse level has few rows but many entries per row.
        const bool split = m_parallel.splits(rows.entries());
        if (zeroStart) {
#pragma omp parallel for schedule(dynamic, kCycleRows) num_threads(threads) if (split)
            for (int32_t i = 0; i < n; ++i) {
                res[i] = double(inv[i]) * f[i];
                d[i] = res[i] / theta;
                x[i] = degree == 1 ? d[i] : 0.0;
            }
        } else {
#pragma omp parallel for schedule(dynamic, kCycleRows) num_threads(threads) if (split)
            for (int32_t i = 0; i < n; ++i) {
                res[i] = double(inv[i]) * (f[i] - rows.product(i, x));
                d[i] = res[i] / theta;
                if (degree == 1) x[i] += d[i];
            }
        }
        for (int k = 1; k < degree; ++k) {
            const double rhoNext = 1 / (2 * sigma - rho);
            const double cd = rhoNext * rho, cr = 2 * rhoNext / delta;
            const bool last = k + 1 == degree;
#pragma omp parallel for schedule(dynamic, kCycleRows) num_threads(threads) if (split)
            for (int32_t i = 0; i < n; ++i) {
                const double q = rows.product(i, d);
                res[i] -= double(inv[i]) * q;
                const double dn = cd * d[i] + cr * res[i];
                next[i] = dn;
                x[i] += last ? d[i] + dn : d[i];
            }
            std::swap(d, next);
            rho = rhoNext;
        }
    });
}

void MultigridPreconditioner::coarseSolve(const double* f, double* x) const
{
    const size_t n = size_t(m_levels.back()->n);
    const double* l = m_coarseFactor.data();
    for (size_t i = 0; i < n; ++i) {
        double s = f[i];
        for (size_t k = 0; k < i; ++k) s -= l[i * n + k] * x[k];
        x[i] = s / l[i * n + i];
    }
    for (size_t i = n; i-- > 0;) {
        double s = x[i];
        for (size_t k = i + 1; k < n; ++k) s -= l[k * n + i] * x[k];
        x[i] = s / l[i * n + i];
    }
}

void MultigridPreconditioner::cycle(size_t level, const double* f, double* x) const
{
    const MultigridLevel& l = *m_levels[level];
    if (level + 1 == m_levels.size()) {
        if (!m_coarseFactor.empty()) {
            coarseSolve(f, x);
        } else {
            // A stalled coarsening: a few smoothing passes stand in for the solve.
            smooth(level, f, x, true);
            for (int k = 0; k < 3; ++k) smooth(level, f, x, false);
        }
        return;
    }
    const MultigridLevel& c = *m_levels[level + 1];
    const int32_t n = l.n;
    const int threads = m_parallel.threads;
    const bool split = m_parallel.splits(n);
    smooth(level, f, x, true);
    double* res = l.res.data();
    residual(level, f, x, res);
    double* fc = c.f.data();
    double* xc = c.x.data();
    if (level > 0) {
        l.r.multiply(res, fc, m_parallel);
        cycle(level + 1, fc, xc);
        double* q = l.q.data();
        l.p.multiply(xc, q, m_parallel);
#pragma omp parallel for schedule(dynamic, kCycleRows) num_threads(threads) if (split)
        for (int32_t i = 0; i < n; ++i) x[i] += q[i];
        smooth(level, f, x, false);
        return;
    }
    // The finest level. Restriction Pᵀ·res: w_j = (1 − ω)·res_j − Σ a_ji·scale_i·res_i over the
    // strong neighbours i (res_j alone for a zone row), then the sum of w over each aggregate.
    const SystemMatrix& m = m_a;
    double* w = l.q.data();
    const int32_t* agg = l.agg.data();
    const float* scale = l.scale.data();
    const double keep = 1 - l.omega;
#pragma omp parallel for schedule(dynamic, kCycleRows) num_threads(threads) if (split)
    for (int32_t j = 0; j < n; ++j) {
        if (agg[j] < 0) continue;
        if (l.own(j)) {
            w[j] = res[j];
            continue;
        }
        double s = scale[j] > 0 ? keep * res[j] : 0.0;
        forStrongCornerNeighbours(l, m, j, [&](int32_t i, double v) { s -= v * double(scale[i]) * res[i]; });
        w[j] = s;
    }
    const int32_t* ms = l.memberStart.data();
    const int32_t* mem = l.members.data();
    const int32_t coarse = c.n;
#pragma omp parallel for schedule(dynamic, kCycleRows) num_threads(threads) if (m_parallel.splits(coarse))
    for (int32_t a = 0; a < coarse; ++a) {
        double s = 0;
        for (int32_t e = ms[a]; e < ms[a + 1]; ++e) s += w[mem[e]];
        fc[a] = s;
    }
    cycle(level + 1, fc, xc);
    // Interpolation x += P·x_c, row by row.
#pragma omp parallel for schedule(dynamic, kCycleRows) num_threads(threads) if (split)
    for (int32_t i = 0; i < n; ++i) {
        double t = 0;
        interpolationRow(
            l, i, [&](int32_t row, auto&& f) { forStrongCornerNeighbours(l, m, row, f); },
            [&t, xc](int32_t col, double weight) { t += weight * xc[col]; });
        x[i] += t;
    }
    smooth(level, f, x, false);
}

double MultigridPreconditioner::apply(const double* r, double* z) const
{
    cycle(0, r, z);
    double rz = 0;
    for (double share : sharedSums<double>(m_parallel, m_a.n, [&](int64_t first, int64_t last) {
             double part = 0;
             for (int64_t i = first; i < last; ++i) part += r[i] * z[i];
             return part;
         }))
        rz += share;
    return rz;
}

}  // namespace velda
