/*
 * Multiplies the system by a vector and gathers p·q in the same pass, which saves a second run
 * over the vectors. The corner rows come first, each from its axis neighbours and its zone
 * couplings; the zone rows follow, each summing over its corners. Both use sharedSums for ranges
 * of work and add up the partial sums afterwards.
 */
#include "core/solver/system_matrix.h"

#include "core/solver/parallel.h"

namespace velda {

// q must not overlap p, since rows are written while others still read p.
double SystemMatrix::multiply(const double* p, double* q, const ParallelSettings& par) const
{
    const double* d = diag.data();
    const double* lz = lowZ.data();
    const double* ly = lowY.data();
    const double* lx = lowX.data();
    const double* uy = upY.data();
    const double* ux = upX.data();
    const int32_t* ym = colYm.data();
    const int32_t* xm = colXm.data();
    const int32_t* yp = colYp.data();
    const int32_t* xp = colXp.data();
    const int32_t ncorners = nc;
    // Without zones cornerCouplings is empty, so cc[i] may only be read when this is true.
    const bool zoned = hasZones();
    const int32_t* cc = cornerCouplings.data();
    const int32_t* cz = couplingZone.data();
    const double* cg = couplingCoef.data();
    double pq = 0;
    for (double share : sharedSums<double>(par, ncorners, [&](int64_t first, int64_t last) {
             double part = 0;
             for (int32_t i = int32_t(first); i < int32_t(last); ++i) {
                 // Keeps the Z neighbours inside the corner block. For the last corner, i + 1
                 // would be a zone variable or lie past the end of p.
                 const int32_t zm = i > 0 ? i - 1 : 0, zp = i + 1 < ncorners ? i + 1 : i;
                 // No test for absent neighbours is needed: their coefficient is 0 and their
                 // column is the row itself.
                 double s = d[i] * p[i] + lz[i] * p[zm] + lz[i + 1] * p[zp] + ly[i] * p[ym[i]] + uy[i] * p[yp[i]] +
                            lx[i] * p[xm[i]] + ux[i] * p[xp[i]];
                 if (zoned)
                     for (int32_t m = cc[i]; m < cc[i + 1]; ++m) s += cg[m] * p[cz[m]];
                 q[i] = s;
                 part += p[i] * s;
             }
             return part;
         }))
        pq += share;
    // Zones are taken one at a time and the work is split within a zone's couplings. The ranges
    // count from 0, hence the added begin.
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
    // sizeof does not evaluate v[0], so empty vectors are fine here.
    auto b = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return b(lineStart) + b(diag) + b(lowZ) + b(lowY) + b(lowX) + b(upY) + b(upX) + b(colYm) + b(colXm) + b(colYp) +
           b(colXp) + b(rhs) + b(cornerCouplings) + b(couplingZone) + b(couplingCoef) + b(zoneCouplings) +
           b(zoneCorner) + b(zoneCoef);
}

}  // namespace velda
