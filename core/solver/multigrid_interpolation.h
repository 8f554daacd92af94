#pragma once
// The multigrid's interpolation P from the aggregates: its weights (one damped Jacobi step of the
// strong couplings), the rows of each aggregate (the columns of P) and, on the coarse levels, P
// itself as a stored matrix.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/solver/multigrid_level.h"
#include "core/solver/parallel.h"

namespace velda::multigrid {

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
