#include "core/solver/multigrid_preconditioner.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/model/large_vector.h"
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
    int32_t firstOwn = 0;  ///< rows firstOwn..n−1 are zone variables (or their coarse variables)
    SparseMatrix a;        ///< the level's matrix; empty on the finest, which uses the system
    /// The values of `a` in single precision, for the cycle, once the next level is built from
    /// them (a.val is then empty): the cycle reads a coarse matrix a dozen times, and its values'
    /// rounding is far below what a preconditioner needs; the products stay in double precision.
    std::vector<float> singleVal;
    std::vector<float> invDiag;                 ///< 1 / a_ii (0 for a row without a positive diagonal)
    double upper = 1;                           ///< an upper bound of the spectrum of D⁻¹·A (Gershgorin)
    double strength2 = 0;                       ///< ε²: a_ij is strong when a_ij < 0 and a_ij²/(a_ii·a_jj) > ε²
    double omega = 0;                           ///< the damping of the interpolation's Jacobi step
    int32_t taskRows = 2048;                    ///< rows per task of the cycle's loops (rowsPerTask)
    std::vector<int32_t> agg;                   ///< the aggregate of each row, −1 for none
    std::vector<float> scale;                   ///< ω / the row's diagonal without its strong couplings
    std::vector<int32_t> memberStart, members;  ///< the rows of each aggregate, ascending
    std::vector<uint8_t> strongNeighbours;      ///< finest level: bit k set when neighbour k is strong
    SparseMatrix p, r;                          ///< coarse levels: P and Pᵀ
    int64_t interpolationEntries = 0;
    // Work vectors, each written before it is read: the right-hand side and solution of a coarse
    // level, and the smoother's.
    WorkBuffer<double> f, x, res, d, q;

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
/// The aggregation runs on ranges of rows of at least this many (and at least twice the reach of
/// a strong coupling).
constexpr int32_t kAggregationRange = 4096;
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

/// The rows of a coarse level, its values in double or (in the cycle) single precision.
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
};

/// Rounds a level's matrix values to single precision for the cycle and frees the double ones.
void toSinglePrecision(MultigridLevel& l, const ParallelSettings& par)
{
    const int64_t n = l.a.entries();
    l.singleVal = largeVector(size_t(n), 0.0f);
    const double* v = l.a.val.data();
    float* out = l.singleVal.data();
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
    for (int64_t e = 0; e < n; ++e) out[e] = float(v[e]);
    l.a.val = std::vector<double>();
}

/// 1 / a_ii and the Gershgorin bound of D⁻¹·A (the largest absolute row sum), in the diagonal the
/// smoother uses.
template <class Rows>
void prepareSmoother(MultigridLevel& l, const Rows& rows, const ParallelSettings& par)
{
    const int32_t n = l.n;
    assignLarge(l.invDiag, size_t(n), 0.0f);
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
    l.taskRows = rowsPerTask(n, rows.entries());
}

/// Groups the variables into aggregates (Vaněk, Mandel and Brezina): a variable whose strong
/// neighbours are all free seeds an aggregate with them; the rest join the aggregate of their
/// strongest seeded neighbour or form aggregates among themselves. Own variables are aggregates
/// by themselves, numbered last; variables without strong couplings belong to none.
///
/// The rows are cut into ranges of at least twice the reach of a strong coupling (the largest
/// |i − j|), so that two ranges with one between them never touch the same row: the even ranges
/// seed on all threads at once, then the odd ones, which see what their neighbours took, and the
/// same for the aggregates formed at the end. The ranges follow from the matrix alone, so the
/// aggregates do not depend on the threads, and an aggregate may reach across a range's edge as
/// it would in one pass over all rows. strongOf(i, f) calls f(j, a_ij) for the strong couplings
/// of row i, `work` weighs the rows for the threads. Returns the count.
template <class StrongOf>
int32_t aggregate(MultigridLevel& l, const StrongOf& strongOf, int64_t work, const ParallelSettings& par)
{
    const int32_t n = l.n, free = l.firstOwn;
    assignLarge(l.agg, size_t(n), kUndecided);
    int32_t* agg = l.agg.data();
    const bool split = par.splits(work);
    // Rows without strong couplings belong to none; the reach of the others' couplings.
    int32_t reach = 0;
#pragma omp parallel for schedule(static) reduction(max : reach) num_threads(par.threads) if (split)
    for (int32_t i = 0; i < free; ++i) {
        bool any = false;
        strongOf(i, [&](int32_t j, double) {
            any = true;
            reach = std::max(reach, std::abs(j - i));
        });
        if (!any) agg[i] = kRemoved;
    }
    const int64_t length = std::max<int64_t>(kAggregationRange, 2 * int64_t(reach));
    int32_t ranges = int32_t(std::max<int64_t>(1, free / length));
    // The rows of range r are r·span … (r+1)·span − 1, the last range up to `free`; an aggregate
    // made by range r is numbered r·span + its number within the range until all are counted.
    // The span is a whole multiple of the reach, so that on the grid a range starts with a plane
    // of nodes: a cut through a plane, between a node and its neighbours of the same plane, left
    // aggregates in a two-dimensional case that slowed the convergence fivefold.
    int32_t span = std::max(1, free / ranges + (free % ranges != 0 ? 1 : 0));
    if (reach > 0) span = int32_t(std::min<int64_t>(free, (int64_t(span) + reach - 1) / reach * reach));
    ranges = std::max(1, free / span + (free % span != 0 ? 1 : 0));
    std::vector<int32_t> counts(size_t(ranges) + 1, 0);
    auto rangesOfParity = [&](int parity, auto&& body) {
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (split && ranges > 2)
        for (int32_t range = parity; range < ranges; range += 2)
            body(range * span, std::min(free, (range + 1) * span), range * span + counts[size_t(range) + 1]);
    };
    // Seeds: a row whose strong neighbours are all undecided takes them.
    for (int parity = 0; parity < 2; ++parity)
        rangesOfParity(parity, [&](int32_t lo, int32_t hi, int32_t first) {
            int32_t id = first;
            for (int32_t i = lo; i < hi; ++i) {
                if (agg[i] != kUndecided) continue;
                bool open = true;
                strongOf(i, [&](int32_t j, double) {
                    if (agg[j] != kUndecided) open = false;
                });
                if (!open) continue;
                agg[i] = id;
                strongOf(i, [&](int32_t j, double) { agg[j] = id; });
                ++id;
            }
            counts[size_t(lo / span) + 1] = id - first;
        });
    // The rest join the aggregate of their strongest seeded neighbour, all rows at once: a row
    // that joins is marked kJoined − aggregate, so that no other row takes it for a seeded one
    // (whether it reads the mark or the undecided before it, it skips the row).
    constexpr int32_t kJoined = kUndecided - 1;
    auto relaxed = [agg](int32_t i) { return std::atomic_ref<int32_t>(agg[i]); };
#pragma omp parallel for schedule(static) num_threads(par.threads) if (split)
    for (int32_t i = 0; i < free; ++i) {
        if (agg[i] != kUndecided) continue;
        double best = 0;
        int32_t joined = kUndecided;
        strongOf(i, [&](int32_t j, double v) {
            const int32_t a = relaxed(j).load(std::memory_order_relaxed);
            if (a >= 0 && std::abs(v) > best) {
                best = std::abs(v);
                joined = kJoined - a;
            }
        });
        if (joined != kUndecided) relaxed(i).store(joined, std::memory_order_relaxed);
    }
    // What is left forms aggregates with its undecided neighbours.
    for (int parity = 0; parity < 2; ++parity)
        rangesOfParity(parity, [&](int32_t lo, int32_t hi, int32_t first) {
            int32_t id = first;
            for (int32_t i = lo; i < hi; ++i) {
                if (agg[i] != kUndecided) continue;
                agg[i] = id;
                strongOf(i, [&](int32_t j, double) {
                    if (agg[j] == kUndecided) agg[j] = id;
                });
                ++id;
            }
            counts[size_t(lo / span) + 1] = id - (lo / span) * span;
        });
    for (size_t r = 0; r < size_t(ranges); ++r) counts[r + 1] += counts[r];
#pragma omp parallel for schedule(static) num_threads(par.threads) if (split)
    for (int32_t i = 0; i < free; ++i) {
        int32_t id = agg[i];
        if (id == kRemoved) continue;
        if (id <= kJoined) id = kJoined - id;
        agg[i] = counts[size_t(id / span)] + id % span;
    }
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
    assignLarge(l.scale, size_t(n), 0.0f);
    std::vector<double> df = largeVector(size_t(n), 0.0);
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

/// The largest column of each of the n rows of P (−1 for an empty row), for the Galerkin
/// product; pRow(i, out) calls out(c, w) for the entries of row i.
template <class PRow>
std::vector<int32_t> lastColumns(int32_t n, const PRow& pRow, const ParallelSettings& par)
{
    std::vector<int32_t> last = largeVector(size_t(n), int32_t(-1));
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
    for (int32_t i = 0; i < n; ++i) pRow(i, [&](int32_t c, double) { last[size_t(i)] = std::max(last[size_t(i)], c); });
    return last;
}

/// The rows of each aggregate in ascending order (a counting sort of agg; on several threads the
/// rows of an aggregate come in any order and are sorted after).
void collectMembers(MultigridLevel& l, int32_t coarse, const ParallelSettings& par)
{
    const int32_t n = l.n;
    const int32_t* agg = l.agg.data();
    const bool split = par.splits(n);
    l.memberStart.assign(size_t(coarse) + 1, 0);
    int32_t* count = l.memberStart.data() + 1;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (split)
    for (int32_t i = 0; i < n; ++i)
        if (agg[i] >= 0) std::atomic_ref<int32_t>(count[agg[i]]).fetch_add(1, std::memory_order_relaxed);
    for (size_t c = 0; c < size_t(coarse); ++c) l.memberStart[c + 1] += l.memberStart[c];
    assignLarge(l.members, size_t(l.memberStart.back()), int32_t(0));
    std::vector<int32_t> next(l.memberStart.begin(), l.memberStart.end() - 1);
    int32_t* members = l.members.data();
#pragma omp parallel for schedule(static) num_threads(par.threads) if (split)
    for (int32_t i = 0; i < n; ++i)
        if (agg[i] >= 0)
            members[std::atomic_ref<int32_t>(next[size_t(agg[i])]).fetch_add(1, std::memory_order_relaxed)] = i;
    if (!split) return;
    const int32_t* start = l.memberStart.data();
#pragma omp parallel for schedule(static) num_threads(par.threads)
    for (int32_t c = 0; c < coarse; ++c) std::sort(members + start[c], members + start[c + 1]);
}

/// P with its duplicate columns merged, for the Galerkin product: the rows of each share found
/// once on some thread, then copied into place.
template <class StrongOf>
SparseMatrix explicitInterpolation(const MultigridLevel& l, const StrongOf& strongOf, int64_t work, int32_t coarse,
                                   const ParallelSettings& par)
{
    const int32_t n = l.n;
    constexpr int32_t kShareRows = 4096;
    const int32_t shares = (n + kShareRows - 1) / kShareRows;
    struct Share {
        std::vector<std::pair<int32_t, double>> entries;
    };
    std::vector<Share> out(static_cast<size_t>(shares));
    SparseMatrix p;
    p.rows = n;
    p.cols = coarse;
    p.start.assign(size_t(n) + 1, 0);
    const bool split = par.splits(work);
    ParallelFailure failure;  // the shares' entries grow inside the region
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (split)
    for (int32_t s = 0; s < shares; ++s)
        failure.run([&] {
            std::vector<std::pair<int32_t, double>>& entries = out[size_t(s)].entries;
            for (int32_t i = s * kShareRows, last = std::min(n, i + kShareRows); i < last; ++i) {
                const size_t first = entries.size();
                interpolationRow(l, i, strongOf, [&](int32_t c, double w) {
                    for (size_t e = first; e < entries.size(); ++e)
                        if (entries[e].first == c) {
                            entries[e].second += w;
                            return;
                        }
                    entries.emplace_back(c, w);
                });
                p.start[size_t(i) + 1] = int64_t(entries.size() - first);
            }
        });
    failure.rethrow();
    for (size_t i = 0; i < size_t(n); ++i) p.start[i + 1] += p.start[i];
    p.col = largeVector(size_t(p.entries()), int32_t(0));
    p.val = largeVector(size_t(p.entries()), 0.0);
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (split)
    for (int32_t s = 0; s < shares; ++s) {
        int64_t e = p.start[size_t(s) * kShareRows];
        for (const auto& [c, v] : out[size_t(s)].entries) {
            p.col[size_t(e)] = c;
            p.val[size_t(e)] = v;
            ++e;
        }
        out[size_t(s)] = Share{};
    }
    return p;
}

/// Sums by row or column within one coarse row of the Galerkin product: an open-addressing table
/// small enough to stay in the cache, its keys kept in the order they first came.
class RowSums {
public:
    void clear()
    {
        for (uint32_t slot : m_used) m_keys[slot] = -1;
        m_used.clear();
    }
    void add(int32_t key, double v)
    {
        if (2 * m_used.size() + 2 > m_keys.size()) grow();
        uint32_t h = hash(key);
        while (m_keys[h] != key && m_keys[h] >= 0) h = (h + 1) & m_mask;
        if (m_keys[h] == key) {
            m_sums[h] += v;
            return;
        }
        m_keys[h] = key;
        m_sums[h] = v;
        m_used.push_back(h);
    }
    size_t size() const { return m_used.size(); }
    int32_t key(size_t k) const { return m_keys[m_used[k]]; }
    double sum(size_t k) const { return m_sums[m_used[k]]; }

private:
    /// Fibonacci hashing: the high bits of the product, which depend on all bits of the key.
    uint32_t hash(int32_t key) const
    {
        return uint32_t((uint64_t(uint32_t(key)) * 11400714819323198485ull) >> m_shift);
    }
    [[gnu::noinline]] void grow()
    {
        std::vector<int32_t> keys = std::move(m_keys);
        std::vector<double> sums = std::move(m_sums);
        std::vector<uint32_t> used = std::move(m_used);
        const size_t slots = std::max<size_t>(64, 2 * keys.size());
        m_shift = 64;
        for (size_t n = slots; n > 1; n /= 2) --m_shift;
        m_mask = uint32_t(slots - 1);
        m_keys.assign(slots, -1);
        m_sums.assign(slots, 0.0);
        m_used.clear();
        for (uint32_t slot : used) add(keys[slot], sums[slot]);
    }
    std::vector<int32_t> m_keys;   ///< by slot, −1 for a free one
    std::vector<double> m_sums;    ///< by slot
    std::vector<uint32_t> m_used;  ///< the slots in use, in the order they were taken
    int m_shift = 64;
    uint32_t m_mask = 0;
};

/// The entries of the rows one thread computes, in a few large chunks: many small buffers that
/// grow would each take fresh pages, and map and unmap memory while the other threads fault in
/// theirs.
class EntryChunks {
public:
    struct Place {
        int32_t* cols;
        double* vals;
    };
    explicit EntryChunks(size_t chunkEntries) : m_chunkEntries(chunkEntries) {}
    /// Room for n entries in a row.
    Place take(size_t n)
    {
        if (m_chunks.empty() || m_used + n > m_chunks.back().cols.size()) {
            m_chunks.push_back(Chunk{largeVector(std::max(n, m_chunkEntries), int32_t(0)),
                                     largeVector(std::max(n, m_chunkEntries), 0.0)});
            m_used = 0;
        }
        Chunk& c = m_chunks.back();
        const Place place{c.cols.data() + m_used, c.vals.data() + m_used};
        m_used += n;
        return place;
    }

private:
    struct Chunk {
        std::vector<int32_t> cols;
        std::vector<double> vals;
    };
    size_t m_chunkEntries;
    std::vector<Chunk> m_chunks;
    size_t m_used = 0;
};

/// The coarse matrix Pᵀ·A·P, row by row: row c is Σ_k u_k·P_k with u_k = Σ_i P_ic·a_ik over the
/// rows i of column c of P, so that each row k of P is visited once per coarse row; every row's
/// columns ascending. pColumn(c, f) calls f(i, w) for the entries of column c of P, a row
/// possibly more than once; pRow(i, out) calls out(c, w) for the entries of row i, a column
/// possibly more than once. Only the upper half of each row is computed; the lower half is its
/// mirror, so that the result is symmetric to the last bit and the strength of a coupling and the
/// cycle's Pᵀ are exactly those of the transpose. lastColumn[k] is the largest column of row k
/// of P (−1 for an empty row): a row of P whose columns all lie below c adds nothing to the upper
/// half of row c, so u_k is not even summed for it. The rows are computed in shares on all
/// threads, kept in each thread's chunks and copied into the matrix at the end, so that for a
/// while the chunks hold half as much again as the matrix.
template <class Rows, class PColumn, class PRow>
SparseMatrix galerkinProduct(const Rows& rows, const PColumn& pColumn, const PRow& pRow, const int32_t* lastColumn,
                             int32_t coarse, const ParallelSettings& par)
{
    const int32_t shareRows = std::clamp(coarse / 256, 16, kProductShare);
    const int32_t shares = (coarse + shareRows - 1) / shareRows;
    // A share's rows: their lengths and where their entries went in its thread's chunks (most
    // often one run, two where a chunk filled up).
    struct Run {
        const int32_t* cols;
        const double* vals;
        size_t count;
    };
    struct Share {
        std::vector<int32_t> lengths;
        std::vector<Run> runs;
    };
    std::vector<Share> out(static_cast<size_t>(shares));
    const bool split = par.splits(rows.entries());
    const int threads = split ? std::max(1, par.threads) : 1;
    // About a quarter of a thread's part of the result (some 40 entries a row) per chunk.
    const size_t chunkEntries = std::clamp<size_t>(size_t(coarse) * 10 / size_t(threads), 1 << 12, 1 << 21);
    std::vector<EntryChunks> chunks(static_cast<size_t>(threads), EntryChunks(chunkEntries));
    // Every buffer of a thread grows inside the region: a failed allocation is carried out of it.
    ParallelFailure failure;
#pragma omp parallel num_threads(par.threads) if (split)
    {
        std::vector<int32_t> where;
        std::vector<std::pair<int32_t, double>> row;
        RowSums column, u;
        failure.run([&] { where.assign(size_t(coarse), -1); });
        EntryChunks& mine = chunks[size_t(threadIndex())];
#pragma omp for schedule(dynamic, 1)
        for (int32_t s = 0; s < shares; ++s)
            failure.run([&] {
                Share& share = out[size_t(s)];
                const int32_t first = s * shareRows, last = std::min(coarse, first + shareRows);
                share.lengths.reserve(size_t(last - first));
                for (int32_t c = first; c < last; ++c) {
                    column.clear();
                    pColumn(c, [&](int32_t i, double w) { column.add(i, w); });
                    u.clear();
                    for (size_t e = 0; e < column.size(); ++e) {
                        const double pic = column.sum(e);
                        if (pic != 0)
                            rows.forRow(column.key(e), [&](int32_t k, double a) {
                                if (lastColumn[k] >= c) u.add(k, pic * a);
                            });
                    }
                    row.clear();
                    for (size_t e = 0; e < u.size(); ++e) {
                        const double t = u.sum(e);
                        pRow(u.key(e), [&](int32_t d, double w) {
                            if (d < c) return;  // the lower half is the upper one's mirror
                            int32_t& at = where[size_t(d)];
                            if (at < 0) {
                                at = int32_t(row.size());
                                row.emplace_back(d, t * w);
                            } else {
                                row[size_t(at)].second += t * w;
                            }
                        });
                    }
                    for (const auto& entry : row) where[size_t(entry.first)] = -1;
                    std::sort(row.begin(), row.end());
                    share.lengths.push_back(int32_t(row.size()));
                    const EntryChunks::Place place = mine.take(row.size());
                    for (size_t e = 0; e < row.size(); ++e) {
                        place.cols[e] = row[e].first;
                        place.vals[e] = row[e].second;
                    }
                    if (!share.runs.empty() && share.runs.back().cols + share.runs.back().count == place.cols)
                        share.runs.back().count += row.size();
                    else
                        share.runs.push_back(Run{place.cols, place.vals, row.size()});
                }
            });
    }
    failure.rethrow();
    // Calls f(c, cols, vals, count) for the upper-half rows of share s.
    auto forRows = [&](int32_t s, auto&& f) {
        const Share& share = out[size_t(s)];
        size_t run = 0, offset = 0;
        for (size_t r = 0; r < share.lengths.size(); ++r) {
            const size_t count = size_t(share.lengths[r]);
            if (count > 0 && offset == share.runs[run].count) ++run, offset = 0;
            f(s * shareRows + int32_t(r), share.runs.empty() ? nullptr : share.runs[run].cols + offset,
              share.runs.empty() ? nullptr : share.runs[run].vals + offset, count);
            offset += count;
        }
    };
    // Each row: the mirrors of the upper entries of the rows above it, then its own upper half.
    std::vector<int32_t> lower(size_t(coarse), 0);
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (split)
    for (int32_t s = 0; s < shares; ++s)
        forRows(s, [&](int32_t c, const int32_t* cols, const double*, size_t count) {
            for (size_t e = 0; e < count; ++e)
                if (cols[e] > c)
                    std::atomic_ref<int32_t>(lower[size_t(cols[e])]).fetch_add(1, std::memory_order_relaxed);
        });
    SparseMatrix a;
    a.rows = a.cols = coarse;
    a.start.assign(size_t(coarse) + 1, 0);
    for (int32_t s = 0; s < shares; ++s) {
        const Share& share = out[size_t(s)];
        for (size_t r = 0; r < share.lengths.size(); ++r) {
            const size_t c = size_t(s * shareRows) + r;
            a.start[c + 1] = a.start[c] + lower[c] + share.lengths[r];
        }
    }
    a.col = largeVector(size_t(a.entries()), int32_t(0));
    a.val = largeVector(size_t(a.entries()), 0.0);
    std::vector<int32_t> filled(size_t(coarse), 0);
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (split)
    for (int32_t s = 0; s < shares; ++s)
        forRows(s, [&](int32_t c, const int32_t* cols, const double* vals, size_t count) {
            const int64_t own = a.start[size_t(c)] + lower[size_t(c)];
            std::copy(cols, cols + count, a.col.begin() + own);
            std::copy(vals, vals + count, a.val.begin() + own);
            for (size_t e = 0; e < count; ++e) {
                const int32_t d = cols[e];
                if (d <= c) continue;
                const int32_t k = std::atomic_ref<int32_t>(filled[size_t(d)]).fetch_add(1, std::memory_order_relaxed);
                a.col[size_t(a.start[size_t(d)] + k)] = c;
                a.val[size_t(a.start[size_t(d)] + k)] = vals[e];
            }
        });
    chunks.clear();
    out.clear();
    releaseFreedMemory();
    // The mirrored entries came in any order: each row's lower part sorted by column (an
    // insertion sort of a few dozen), so that the result does not depend on the threads.
#pragma omp parallel for schedule(dynamic, 256) num_threads(par.threads) if (split)
    for (int32_t c = 0; c < coarse; ++c)
        sortRowByColumn(a.col.data() + a.start[size_t(c)], a.val.data() + a.start[size_t(c)], lower[size_t(c)]);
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
    const MultigridLevel& l = *m_levels[level];
    if (l.a.val.empty() && !l.singleVal.empty()) return body(MatrixRows<float>{l.a, l.singleVal.data()});
    return body(MatrixRows<>{l.a});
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
        b += (l->invDiag.capacity() + l->scale.capacity() + l->singleVal.capacity()) * sizeof(float);
        b += (l->agg.capacity() + l->memberStart.capacity() + l->members.capacity()) * sizeof(int32_t);
        b += l->f.bytes() + l->x.bytes() + l->res.bytes() + l->d.bytes() + l->q.bytes();
    }
    return b;
}

namespace {

/// Adds the seconds since the last call to a step's total.
class StepClock {
public:
    void to(double& total)
    {
        const auto now = std::chrono::steady_clock::now();
        total += std::chrono::duration<double>(now - m_last).count();
        m_last = now;
    }

private:
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

}  // namespace

void MultigridPreconditioner::setup(InterruptionPoll* poll)
{
    m_times = MultigridSetupTimes{};
    StepClock clock;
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
        clock.to(m_times.smoother);
        if (l.n <= m_settings.coarsestRows || int(m_levels.size()) >= m_settings.maxLevels) break;
        l.strength2 = eps * eps;
        // The strong couplings: on the finest level one bit per grid neighbour, found once.
        if (k == 0) l.strongNeighbours = strongCornerNeighbours(l, m_a, par);
        clock.to(m_times.strength);
        const int32_t coarse = withRows(k, [&](const auto& rows) {
            if (k == 0)
                return aggregate(
                    l, [&](int32_t i, auto&& f) { forStrongCornerNeighbours(l, m_a, i, f); }, rows.entries(), par);
            return aggregate(l, strongFromRows(l, rows), rows.entries(), par);
        });
        clock.to(m_times.aggregation);
        if (coarse == 0 || coarse > l.n - l.n / 8) {  // the coarsening stalls
            l.agg = {};
            break;
        }
        pollInterruption(poll);
        withRows(k, [&](const auto& rows) { interpolationWeights(l, rows, par); });
        clock.to(m_times.weights);
        collectMembers(l, coarse, par);
        clock.to(m_times.members);
        pollInterruption(poll);
        auto next = std::make_unique<MultigridLevel>();
        next->n = coarse;
        next->firstOwn = coarse - (l.n - l.firstOwn);
        if (k == 0) {
            auto strongOf = [&](int32_t i, auto&& f) { forStrongCornerNeighbours(l, m_a, i, f); };
            auto pRow = [&](int32_t i, auto&& out) { interpolationRow(l, i, strongOf, out); };
            int64_t terms = 0;
            const int32_t n = l.n;
#pragma omp parallel for schedule(static) reduction(+ : terms) num_threads(par.threads) if (par.splits(n))
            for (int32_t i = 0; i < n; ++i) {
                if (l.own(i))
                    ++terms;
                else if (l.scale[size_t(i)] > 0)
                    terms += 1 + std::popcount(unsigned(l.strongNeighbours[size_t(i)]));
            }
            l.interpolationEntries = terms;
            const std::vector<int32_t> last = lastColumns(n, pRow, par);
            clock.to(m_times.interpolation);
            // Column c of P: its members' own terms, and −scale_i·a_ij for the strong neighbours
            // i of each member j (the strength and the matrix are symmetric).
            auto pColumn = [&](int32_t c, auto&& f) {
                for (int32_t e = l.memberStart[size_t(c)]; e < l.memberStart[size_t(c) + 1]; ++e) {
                    const int32_t j = l.members[size_t(e)];
                    if (l.own(j)) {
                        f(j, 1.0);
                        continue;
                    }
                    if (l.scale[size_t(j)] > 0) f(j, 1 - l.omega);
                    strongOf(j, [&](int32_t i, double v) {
                        const double si = l.scale[size_t(i)];
                        if (si > 0) f(i, -si * v);
                    });
                }
            };
            next->a = galerkinProduct(SystemRows{m_a}, pColumn, pRow, last.data(), coarse, par);
            clock.to(m_times.finestProduct);
        } else {
            const MatrixRows<> rows{l.a};
            SparseMatrix p = explicitInterpolation(l, strongFromRows(l, rows), rows.entries(), coarse, par);
            l.interpolationEntries = p.entries();
            clock.to(m_times.interpolation);
            pollInterruption(poll);
            l.r = transpose(p, par);
            const std::vector<int32_t> last = lastColumns(l.n, storedRows(p), par);
            next->a = galerkinProduct(rows, storedRows(l.r), storedRows(p), last.data(), coarse, par);
            toSinglePrecision(l, par);
            l.p = std::move(p);
            clock.to(m_times.coarseProducts);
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
    } else if (m_levels.size() > 1) {
        toSinglePrecision(last, par);
    }
    for (size_t k = 0; k < m_levels.size(); ++k) {
        MultigridLevel& l = *m_levels[k];
        const size_t n = size_t(l.n);
        if (k > 0) {
            l.f.allocate(n);
            l.x.allocate(n);
        }
        if (m_coarseFactor.empty() || k + 1 < m_levels.size()) {
            l.res.allocate(n);
            l.d.allocate(n);
            l.q.allocate(n);
        }
    }
    clock.to(m_times.vectors);
}

void MultigridPreconditioner::residual(size_t level, const double* f, const double* x, double* r) const
{
    const int32_t n = m_levels[level]->n, task = m_levels[level]->taskRows;
    withRows(level, [&](const auto& rows) {
#pragma omp parallel for schedule(dynamic, task) num_threads(m_parallel.threads) if (m_parallel.splits(rows.entries()))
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
    const int32_t task = l.taskRows;
    withRows(level, [&](const auto& rows) {
        // Shared out by the work, the entries: a coarse level has few rows but many entries per row.
        const bool split = m_parallel.splits(rows.entries());
        if (zeroStart) {
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
            for (int32_t i = 0; i < n; ++i) {
                res[i] = double(inv[i]) * f[i];
                d[i] = res[i] / theta;
                x[i] = degree == 1 ? d[i] : 0.0;
            }
        } else {
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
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
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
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
    const int32_t n = l.n, task = l.taskRows;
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
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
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
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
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
#pragma omp parallel for schedule(dynamic, c.taskRows) num_threads(threads) if (m_parallel.splits(coarse))
    for (int32_t a = 0; a < coarse; ++a) {
        double s = 0;
        for (int32_t e = ms[a]; e < ms[a + 1]; ++e) s += w[mem[e]];
        fc[a] = s;
    }
    cycle(level + 1, fc, xc);
    // Interpolation x += P·x_c, row by row.
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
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
