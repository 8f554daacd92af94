#pragma once
// The multigrid's interpolation P from the aggregates: its weights (one damped Jacobi step of the
// strong couplings), the rows of each aggregate (the columns of P) and, on the coarse levels, P
// itself as a stored matrix.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/solver/multigrid_level.h"
#include "core/solver/parallel.h"

namespace velda::multigrid {

/// The weights of the interpolation: ω = 4/3 / ρ(D_F⁻¹·A_F) for the matrix A_F of the strong
/// couplings with the weak ones lumped into its diagonal D_F, and scale = ω / D_F per row.
/// splitRows(first, last, f) calls f(i, d, off, diag) for the aggregated rows first ≤ i < last
/// that are not own: the sum of the row's weak entries with its diagonal, of the strong ones'
/// magnitudes, and the diagonal.
template <class SplitRows>
void interpolationWeightsFrom(MultigridLevel& l, int64_t work, const ParallelSettings& par, SplitRows&& splitRows)
{
    const int32_t n = l.n;
    assignLarge(l.scale, size_t(n), 0.0f);
    std::vector<double> df = largeVector(size_t(n), 0.0);
    double rho = 0;
    constexpr int32_t kBlock = 4096;
    const int32_t blocks = (n + kBlock - 1) / kBlock;
#pragma omp parallel for schedule(static) reduction(max : rho) num_threads(par.threads) if (par.splits(work))
    for (int32_t b = 0; b < blocks; ++b)
        splitRows(b * kBlock, std::min(n, (b + 1) * kBlock), [&](int32_t i, double d, double off, double diag) {
            if (!(d > 0)) d = diag;
            if (!(d > 0)) return;
            df[size_t(i)] = d;
            rho = std::max(rho, 1 + off / d);
        });
    l.omega = rho > 0 ? 4.0 / 3.0 / rho : 0.0;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
    for (int32_t i = 0; i < n; ++i)
        if (df[size_t(i)] > 0) l.scale[size_t(i)] = float(l.omega / df[size_t(i)]);
}

/// The weights on a coarse level, the strength tested on each entry of its matrix.
template <class Rows>
void interpolationWeights(MultigridLevel& l, const Rows& rows, const ParallelSettings& par)
{
    interpolationWeightsFrom(l, rows.entries(), par, [&](int32_t first, int32_t last, auto&& f) {
        for (int32_t i = first; i < last; ++i) {
            if (l.own(i) || l.agg[size_t(i)] < 0) continue;
            double d = 0, off = 0, diag = 0;
            rows.forRow(i, [&](int32_t j, double v) {
                if (j == i) diag += v;
                if (l.strong(i, j, v))
                    off += std::abs(v);
                else
                    d += v;
            });
            f(i, d, off, diag);
        }
    });
}

/// The weights on the finest level, from its strong bits over the stencil runs, with the same
/// sums in the same order as the entries' own test gives (a weak absent neighbour adds 0, which
/// leaves a sum as it is).
inline void interpolationWeights(MultigridLevel& l, const SystemRows& rows, const ParallelSettings& par)
{
    const SystemMatrix& m = rows.m;
    interpolationWeightsFrom(l, rows.entries(), par, [&](int32_t first, int32_t last, auto&& f) {
        m.forRunPieces(first, std::min(last, m.nc), [&](int32_t a, int32_t b, const StencilRun& r) {
            for (int32_t i = a; i < b; ++i) {
                if (l.agg[size_t(i)] < 0) continue;
                const unsigned bits = l.strongNeighbours[size_t(i)];
                const double diag = m.diag[size_t(i)];
                double d = 0, off = 0;
                int k = 0;
                m.forEachNeighbour(r, i, [&](int32_t, double v) {
                    if (k == 3) d += diag;  // between the −Z and the +Z neighbour
                    if (bits >> k & 1u)
                        off += std::abs(v);
                    else
                        d += v;
                    ++k;
                });
                if (m.hasZones())
                    for (int32_t c = m.cornerCouplings[size_t(i)]; c < m.cornerCouplings[size_t(i) + 1]; ++c)
                        d += m.couplingCoef[size_t(c)];
                f(i, d, off, diag);
            }
        });
    });
}

/// The largest column of each row of the finest level's P (−1 for an empty row), for the
/// Galerkin product, over the stencil runs and the strong bits; `terms` becomes the count of P's
/// terms (1 + the strong neighbours of a row that is not own).
inline std::vector<int32_t> finestLastColumns(const MultigridLevel& l, const SystemMatrix& m,
                                              const ParallelSettings& par, int64_t& terms)
{
    const int32_t n = l.n, nc = m.nc;
    std::vector<int32_t> last = largeVector(size_t(n), int32_t(-1));
    const int32_t* agg = l.agg.data();
    constexpr int32_t kBlock = 4096;
    const int32_t blocks = (nc + kBlock - 1) / kBlock;
    int64_t count = 0;
#pragma omp parallel for schedule(static) reduction(+ : count) num_threads(par.threads) if (par.splits(n))
    for (int32_t b = 0; b < blocks; ++b)
        m.forRunPieces(b * kBlock, std::min(nc, (b + 1) * kBlock), [&](int32_t lo, int32_t hi, const StencilRun& r) {
            for (int32_t i = lo; i < hi; ++i) {
                if (!(l.scale[size_t(i)] > 0)) continue;
                const unsigned bits = l.strongNeighbours[size_t(i)];
                int32_t c = agg[i];
                int k = 0;
                m.forEachNeighbour(r, i, [&](int32_t j, double) {
                    if (bits >> k++ & 1u) c = std::max(c, agg[j]);
                });
                last[size_t(i)] = c;
                count += 1 + std::popcount(bits);
            }
        });
    for (int32_t i = nc; i < n; ++i) last[size_t(i)] = agg[i];  // the zones: their own aggregates
    terms = count + (n - nc);
    return last;
}

/// The rows of each aggregate in ascending order (a counting sort of agg; on several threads the
/// rows of an aggregate come in any order and are sorted after).
void collectMembers(MultigridLevel& l, int32_t coarse, const ParallelSettings& par);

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

}  // namespace velda::multigrid
