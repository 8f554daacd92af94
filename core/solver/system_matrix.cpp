#include "core/solver/system_matrix.h"

#include "core/solver/parallel.h"

namespace velda {

double SystemMatrix::multiply(const double* p, double* q, const ParallelSettings& par) const
{
    const int32_t ncorners = nc;
    double pq = 0;
    for (double share : sharedSums<double>(par, ncorners, [&](int64_t first, int64_t last) {
             double part = 0;
             for (int32_t i = int32_t(first); i < int32_t(last); ++i) {
                 const double s = cornerProduct(i, p);
                 q[i] = s;
                 part += p[i] * s;
             }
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

size_t SystemMatrix::bytes() const
{
    auto b = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return b(lineStart) + b(diag) + b(lowZ) + b(lowY) + b(lowX) + b(upY) + b(upX) + b(colYm) + b(colXm) + b(colYp) +
           b(colXp) + b(rhs) + b(cornerCouplings) + b(couplingZone) + b(couplingCoef) + b(zoneCouplings) +
           b(zoneCorner) + b(zoneCoef);
}

}  // namespace velda
