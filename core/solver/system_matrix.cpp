#include "core/solver/system_matrix.h"

#include <algorithm>

#include "core/solver/parallel.h"

namespace velda {

double SystemMatrix::multiply(const double* p, double* q, const ParallelSettings& par) const
{
    const int32_t ncorners = nc;
    double pq = 0;
    for (double share : sharedSums<double>(par, ncorners, [&](int64_t first, int64_t last) {
             double part = 0;
             cornerProducts(int32_t(first), int32_t(last), p, [&](int32_t i, double s) {
                 q[i] = s;
                 part += p[i] * s;
             });
             return part;
         }))
        pq += share;
    for (int32_t z = 0; z < zones; ++z) {
        const int32_t row = nc + z;
        double s = diag[size_t(row)] * p[row];
        const int32_t begin = zoneCouplings[size_t(z)], end = zoneCouplings[size_t(z) + 1];
        double sum = 0;
        for (double share : sharedSums<double>(par, end - begin, [&](int64_t first, int64_t last) {
                 double part = 0;
                 for (int64_t m = begin + first; m < begin + last; ++m)
                     part += zoneCoef[size_t(m)] * p[zoneCorner[size_t(m)]];
                 return part;
             }))
            sum += share;
        s += sum;
        q[row] = s;
        pq += p[row] * s;
    }
    return pq;
}

void SystemMatrix::buildRuns(const ParallelSettings& par)
{
    // Each share of rows is cut on its own and the shares joined in order; a run that a share's
    // edge cuts in two gives the same products as one.
    constexpr int32_t kShare = 1 << 16;
    const int32_t shares = (nc + kShare - 1) / kShare;
    std::vector<std::vector<StencilRun>> parts(static_cast<size_t>(shares));
    ParallelFailure failure;
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (par.splits(nc))
    for (int32_t share = 0; share < shares; ++share)
        failure.run([&] {
            std::vector<StencilRun>& out = parts[size_t(share)];
            const int32_t first = share * kShare, last = std::min(nc, first + kShare);
            for (int32_t i = first; i < last; ++i) {
                const size_t u = size_t(i);
                const StencilRun r{i, i + 1, colXm[u] - i, colYm[u] - i, colYp[u] - i, colXp[u] - i};
                if (!out.empty() && out.back().xm == r.xm && out.back().ym == r.ym && out.back().yp == r.yp &&
                    out.back().xp == r.xp)
                    out.back().last = i + 1;
                else
                    out.push_back(r);
            }
        });
    failure.rethrow();
    size_t count = 0;
    for (const auto& part : parts) count += part.size();
    runs.clear();
    runs.reserve(count);
    for (const auto& part : parts) runs.insert(runs.end(), part.begin(), part.end());
}

size_t SystemMatrix::bytes() const
{
    auto b = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return b(lineStart) + b(diag) + b(lowZ) + b(lowY) + b(lowX) + b(colYm) + b(colXm) + b(colYp) + b(colXp) + b(rhs) +
           b(runs) + b(cornerCouplings) + b(couplingZone) + b(couplingCoef) + b(zoneCouplings) + b(zoneCorner) +
           b(zoneCoef);
}

}  // namespace velda
