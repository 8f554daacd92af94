/*
 * Multiplies the matrix by a vector and builds the block index that single-row look-ups start
 * from. The product takes the corner rows first, split into shares, then each zone row in turn,
 * and gathers p·q on the way. The index must be rebuilt whenever the runs change, because it holds
 * copies of them.
 */
#include "core/solver/system_matrix.h"

#include <algorithm>

#include "core/solver/parallel.h"

namespace velda {

double SystemMatrix::multiply(const double* p, double* q, const ParallelSettings& par) const
{
    const int32_t ncorners = nc;
    double pq = 0;
    // Corner rows read p at neighbouring rows while other shares write q, so p and q must not
    // overlap.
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
                 // Shares count from 0, so begin shifts them to this zone's couplings.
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

void SystemMatrix::indexRuns()
{
    blockRun.assign(size_t((nc + kBlockRows - 1) / kBlockRows), 0);
    int32_t run = 0;
    for (size_t block = 0; block < blockRun.size(); ++block) {
        // Block starts ascend, so run never steps back; the runs must cover all nc rows or this
        // walks past their end. With nc = 130 there are three blocks, starting at rows 0, 64 and
        // 128.
        const int32_t row = int32_t(block) * kBlockRows;
        while (runs[size_t(run)].last <= row) ++run;
        blockRun[block] = run;
    }
    blockRunCopy.resize(blockRun.size());
    for (size_t block = 0; block < blockRun.size(); ++block) blockRunCopy[block] = runs[size_t(blockRun[block])];
}

size_t SystemMatrix::bytes() const
{
    auto b = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return b(lineStart) + b(diag) + b(lowZ) + b(lowY) + b(lowX) + b(rhs) + b(runs) + b(blockRun) + b(blockRunCopy) +
           b(cornerCouplings) + b(couplingZone) + b(couplingCoef) + b(zoneCouplings) + b(zoneCorner) + b(zoneCoef);
}

}  // namespace velda
