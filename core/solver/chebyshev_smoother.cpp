#include "core/solver/chebyshev_smoother.h"

namespace velda::multigrid {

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

}  // namespace velda::multigrid
