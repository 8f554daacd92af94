#include "core/solver/incomplete_cholesky.h"

#include <algorithm>
#include <cmath>

#include "core/model/large_vector.h"
#include "core/solver/interruption.h"
#include "core/solver/system_matrix.h"

namespace velda {

IncompleteCholesky::IncompleteCholesky(const SystemMatrix& m, const ParallelSettings& parallel)
    : m_a(m), m_parallel(parallel), m_sweep(m), m_invD(largeVector(size_t(m.n), 0.0)),
      m_fz(largeVector(size_t(m.nc) + 1, 0.0f)), m_fy(largeVector(size_t(m.nc), 0.0f)),
      m_fx(largeVector(size_t(m.nc), 0.0f)), m_bz(largeVector(size_t(m.nc), 0.0f)),
      m_by(largeVector(size_t(m.nc), 0.0f)), m_bx(largeVector(size_t(m.nc), 0.0f)),
      m_linePartial(size_t(std::max(m.linesX, 0)) * size_t(std::max(m.linesY, 0)), 0.0)
{
}

size_t IncompleteCholesky::bytes() const
{
    return (m_invD.capacity() + m_linePartial.capacity()) * sizeof(double) +
           (m_fz.capacity() + m_fy.capacity() + m_fx.capacity() + m_bz.capacity() + m_by.capacity() + m_bx.capacity()) *
               sizeof(float);
}

void IncompleteCholesky::setup(InterruptionPoll* poll)
{
    // Incomplete Cholesky without fill-in, computed row by row: the contributions of a row's
    // lower neighbours are subtracted in ascending variable order (−X, −Y, −Z), as a sweep over
    // the rows in order would subtract them, and a contribution that would make the diagonal
    // non-positive is left out. Two corners coupled to a common third are never coupled to each
    // other on the grid, so no off-diagonal factor coefficient changes.
    const SystemMatrix& a = m_a;
    const ParallelSettings& par = m_parallel;
    double* d = m_invD.data();  // D first, its inverse at the end
    float* fz = m_fz.data();
    float* fy = m_fy.data();
    float* fx = m_fx.data();
    m_sweep.run(false, par, [&](int32_t begin, int32_t end, int) {
        a.forRunPieces(begin, end, [&](int32_t first, int32_t last, const StencilRun& r) {
            for (int32_t n = first; n < last; ++n) {
                double dn = a.diag[size_t(n)];
                auto take = [&](double coef, int32_t j) {
                    if (coef == 0) return 0.0;
                    const double c = d[j] > 0 ? coef / d[j] : coef;
                    if (dn - c * c > 0) dn -= c * c;
                    return c;
                };
                const double cx = take(a.lowX[size_t(n)], n + r.xm);
                const double cy = take(a.lowY[size_t(n)], n + r.ym);
                const double cz = take(a.lowZ[size_t(n)], n - 1);
                dn = dn > 0 ? std::sqrt(dn) : dn;
                d[n] = dn;
                fx[n] = float(cx / dn);
                fy[n] = float(cy / dn);
                fz[n] = float(cz / dn);
            }
        });
    });
    fz[a.nc] = 0.0f;
    for (int32_t v = a.nc; v < a.n; ++v) {
        const double dv = a.diag[size_t(v)];
        d[v] = dv > 0 ? std::sqrt(dv) : dv;
    }
    pollInterruption(poll);
    // The backward sweep's coefficients: the factor's column n, L[j][n] = f[j]·D[j], over D[n].
    const int32_t nc = a.nc;
    // Shared out by rows (the runs differ much in length), each share walking its runs.
    constexpr int32_t kShare = 1 << 14;
    const int32_t shares = (nc + kShare - 1) / kShare;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(nc))
    for (int32_t share = 0; share < shares; ++share)
        a.forRunPieces(share * kShare, std::min(nc, (share + 1) * kShare),
                       [&](int32_t first, int32_t last, const StencilRun& r) {
                           for (int32_t n = first; n < last; ++n) {
                               const int32_t yp = n + r.yp, xp = n + r.xp;
                               m_bz[size_t(n)] = n + 1 < nc ? float(double(fz[n + 1]) * d[n + 1] / d[n]) : 0.0f;
                               m_by[size_t(n)] = yp != n ? float(double(fy[yp]) * d[yp] / d[n]) : 0.0f;
                               m_bx[size_t(n)] = xp != n ? float(double(fx[xp]) * d[xp] / d[n]) : 0.0f;
                           }
                       });
    for (int32_t v = 0; v < a.n; ++v) d[v] = 1.0 / d[v];
    pollInterruption(poll);
}

double IncompleteCholesky::apply(const double* r, double* z) const
{
    const SystemMatrix& a = m_a;
    const double* invD = m_invD.data();
    const float* fz = m_fz.data();
    const float* fy = m_fy.data();
    const float* fx = m_fx.data();
    const float* bz = m_bz.data();
    const float* by = m_by.data();
    const float* bx = m_bx.data();
    m_sweep.run(false, m_parallel, [&](int32_t begin, int32_t end, int) {
        a.forRunPieces(begin, end, [&](int32_t first, int32_t last, const StencilRun& run) {
            const int32_t xm = run.xm, ym = run.ym;
            for (int32_t n = first; n < last; ++n) {
                const int32_t zm = fz[n] != 0 ? n - 1 : n;
                const double t = r[n] * invD[n] - double(fx[n]) * z[n + xm] - double(fy[n]) * z[n + ym];
                z[n] = t - double(fz[n]) * z[zm];
            }
        });
    });
    // r·z line by line, added in line order: the same sum whatever the threads.
    double* rhoLine = m_linePartial.data();
    m_sweep.run(true, m_parallel, [&](int32_t begin, int32_t end, int32_t line) {
        double s = 0;
        if (begin < end)
            for (const StencilRun* run = a.runs.data() + a.runIndexOf(end - 1);; --run) {
                const int32_t xp = run->xp, yp = run->yp, low = std::max(begin, run->first);
                for (int32_t n = std::min(end, run->last) - 1; n >= low; --n) {
                    const int32_t zp = bz[n] != 0 ? n + 1 : n;
                    const double u = z[n] * invD[n] - double(bx[n]) * z[n + xp] - double(by[n]) * z[n + yp];
                    const double v = u - double(bz[n]) * z[zp];
                    z[n] = v;
                    s += r[n] * v;
                }
                if (low == begin) break;
            }
        rhoLine[line] = s;
    });
    double sum = 0;
    for (size_t line = 0; line < m_linePartial.size(); ++line) sum += rhoLine[line];
    for (int32_t v = a.nc; v < a.n; ++v) {
        z[v] = r[v] * invD[v] * invD[v];
        sum += r[v] * z[v];
    }
    return sum;
}

}  // namespace velda
