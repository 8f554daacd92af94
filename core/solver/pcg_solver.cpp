#include "core/solver/pcg_solver.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/model/messages.h"
#include "core/solver/calculation_outcome.h"
#include "core/solver/interruption.h"
#include "core/solver/parallel.h"
#include "core/solver/preconditioner.h"
#include "core/solver/system_matrix.h"
#include "core/solver/thread_choice.h"
#include "core/solver/wait_counter.h"

namespace velda {

namespace {

/// The pipelined sweeps pay for large systems with more than one row of lines to share out.
bool pipelinePays(const SystemMatrix& a, const ParallelSettings& par)
{
    return a.nc >= par.threshold && par.threads > 1 && a.linesY > 1;
}

[[noreturn]] void failNotFinite()
{
    throw CalculationFailure(Outcome::FieldNotFinite, formatMessage(MsgFieldNotFinite));
}

}  // namespace

PcgSolver::PcgSolver(const SystemMatrix& m, const ParallelSettings& parallel)
    : m_a(m), m_parallel(parallel), m_invD(size_t(m.n), 0.0), m_fz(size_t(m.nc) + 1, 0.0f), m_fy(size_t(m.nc), 0.0f),
      m_fx(size_t(m.nc), 0.0f), m_bz(size_t(m.nc), 0.0f), m_by(size_t(m.nc), 0.0f), m_bx(size_t(m.nc), 0.0f),
      m_r(size_t(m.n), 0.0), m_z(size_t(m.n), 0.0), m_p(size_t(m.n), 0.0), m_q(size_t(m.n), 0.0),
      m_phi(size_t(m.nc), 0.0f), m_nodesBelowRow(size_t(std::max(m.linesY, 0)) + 1, 0),
      m_linePartial(size_t(std::max(m.linesX, 0)) * size_t(std::max(m.linesY, 0)), 0.0)
{
    for (int32_t j = 0; j < m.linesY; ++j) {
        int64_t count = 0;
        for (int32_t i = 0; i < m.linesX; ++i)
            count += m.lineStart[size_t(i * m.linesY + j) + 1] - m.lineStart[size_t(i * m.linesY + j)];
        m_nodesBelowRow[size_t(j) + 1] = m_nodesBelowRow[size_t(j)] + count;
    }
}

size_t PcgSolver::bytes() const
{
    return (m_invD.capacity() + m_linePartial.capacity() + m_r.capacity() + m_z.capacity() + m_p.capacity() +
            m_q.capacity()) *
               sizeof(double) +
           (m_fz.capacity() + m_fy.capacity() + m_fx.capacity() + m_bz.capacity() + m_by.capacity() + m_bx.capacity() +
            m_phi.capacity()) *
               sizeof(float);
}

namespace {

/// The first line row j of each thread's share, balanced by nodes: thread t sweeps rows
/// bounds[t] .. bounds[t + 1] − 1 of every plane i.
std::vector<int32_t> rowShares(const std::vector<int64_t>& nodesBelowRow, int threads)
{
    const int32_t py = int32_t(nodesBelowRow.size()) - 1;
    std::vector<int32_t> bounds(size_t(threads) + 1, py);
    bounds[0] = 0;
    const int64_t total = nodesBelowRow.back();
    int32_t j = 0;
    for (int t = 1; t < threads; ++t) {
        const int64_t target = total * t / threads;
        while (j < py && nodesBelowRow[size_t(j)] < target) ++j;
        bounds[size_t(t)] = j;
    }
    return bounds;
}

}  // namespace

// The sweeps run as tasks: the line rows j are cut into bands (several per thread, balanced by
// nodes), and a task sweeps the lines of one band in one plane i. Task (i, b) needs tasks
// (i − 1, b) and (i, b − 1) (lines (i − 1, j) and (i, j − 1)); the threads take tasks in the order
// of the wavefronts i + b and wait only for those two, so a thread that the system deschedules
// on a loaded machine holds up little. Every node is computed exactly as in a sequential sweep.
template <class LineBody>
void PcgSolver::sweep(bool backward, LineBody body) const
{
    const int32_t px = m_a.linesX, py = m_a.linesY;
    const int32_t* ls = m_a.lineStart.data();
    if (!pipelinePays(m_a, m_parallel)) {
        if (!backward)
            for (int32_t line = 0; line < px * py; ++line) body(ls[line], ls[line + 1], line);
        else
            for (int32_t line = px * py - 1; line >= 0; --line) body(ls[line], ls[line + 1], line);
        return;
    }
    const int threads = m_parallel.threads;
    // Up to four bands per thread, but tasks of at least about 2000 nodes, so that taking a task
    // costs little against sweeping it.
    const int64_t perPlane = m_a.nc / std::max(1, px);
    const int bands = std::max(1, std::min<int>(py, std::clamp<int>(int(perPlane / 2000), threads, 4 * threads)));
    const std::vector<int32_t> bounds = rowShares(m_nodesBelowRow, bands);
    // Tasks in wavefront order: w = i + b ascending, b ascending within a wavefront.
    std::vector<std::pair<int32_t, int32_t>> tasks;
    tasks.reserve(size_t(px) * size_t(bands));
    for (int32_t w = 0; w < px + bands - 1; ++w)
        for (int32_t b = std::max(0, w - (px - 1)); b <= std::min(bands - 1, w); ++b) tasks.emplace_back(w - b, b);
    std::vector<WaitCounter> done(static_cast<size_t>(bands));  // planes completed per band
    std::atomic<int64_t> next{0};
    const int64_t taskCount = int64_t(tasks.size());
#pragma omp parallel num_threads(threads)
    {
        for (int64_t q; (q = next.fetch_add(1, std::memory_order_relaxed)) < taskCount;) {
            // Backward sweeps run the same schedule mirrored: plane px − 1 − i, band bands − 1 − b.
            const int32_t step = tasks[size_t(q)].first, slot = tasks[size_t(q)].second;
            const int32_t i = backward ? px - 1 - step : step;
            const int32_t band = backward ? bands - 1 - slot : slot;
            done[size_t(band)].waitFor(step);
            if (slot > 0) done[size_t(backward ? band + 1 : band - 1)].waitFor(step + 1);
            const int32_t j0 = bounds[size_t(band)], j1 = bounds[size_t(band) + 1];
            if (!backward)
                for (int32_t j = j0; j < j1; ++j) body(ls[i * py + j], ls[i * py + j + 1], i * py + j);
            else
                for (int32_t j = j1 - 1; j >= j0; --j) body(ls[i * py + j], ls[i * py + j + 1], i * py + j);
            done[size_t(band)].advanceTo(step + 1);
        }
    }
}

void PcgSolver::factorise(InterruptionPoll* poll)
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
    sweep(false, [&](int32_t begin, int32_t end, int) {
        for (int32_t n = begin; n < end; ++n) {
            double dn = a.diag[size_t(n)];
            auto take = [&](double coef, int32_t j) {
                if (coef == 0) return 0.0;
                const double c = d[j] > 0 ? coef / d[j] : coef;
                if (dn - c * c > 0) dn -= c * c;
                return c;
            };
            const double cx = take(a.lowX[size_t(n)], a.colXm[size_t(n)]);
            const double cy = take(a.lowY[size_t(n)], a.colYm[size_t(n)]);
            const double cz = take(a.lowZ[size_t(n)], n - 1);
            dn = dn > 0 ? std::sqrt(dn) : dn;
            d[n] = dn;
            fx[n] = float(cx / dn);
            fy[n] = float(cy / dn);
            fz[n] = float(cz / dn);
        }
    });
    fz[a.nc] = 0.0f;
    for (int32_t v = a.nc; v < a.n; ++v) {
        const double dv = a.diag[size_t(v)];
        d[v] = dv > 0 ? std::sqrt(dv) : dv;
    }
    // The backward sweep's coefficients: the factor's column n, L[j][n] = f[j]·D[j], over D[n].
    const int32_t nc = a.nc;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(nc))
    for (int32_t n = 0; n < nc; ++n) {
        const int32_t yp = a.colYp[size_t(n)], xp = a.colXp[size_t(n)];
        m_bz[size_t(n)] = n + 1 < nc ? float(double(fz[n + 1]) * d[n + 1] / d[n]) : 0.0f;
        m_by[size_t(n)] = yp != n ? float(double(fy[yp]) * d[yp] / d[n]) : 0.0f;
        m_bx[size_t(n)] = xp != n ? float(double(fx[xp]) * d[xp] / d[n]) : 0.0f;
    }
    for (int32_t v = 0; v < a.n; ++v) d[v] = 1.0 / d[v];
    pollInterruption(poll);
}

double PcgSolver::applyPreconditioner(const double* r, double* z) const
{
    const SystemMatrix& a = m_a;
    const double* invD = m_invD.data();
    const float* fz = m_fz.data();
    const float* fy = m_fy.data();
    const float* fx = m_fx.data();
    const float* bz = m_bz.data();
    const float* by = m_by.data();
    const float* bx = m_bx.data();
    const int32_t* xm = a.colXm.data();
    const int32_t* ym = a.colYm.data();
    const int32_t* xp = a.colXp.data();
    const int32_t* yp = a.colYp.data();
    sweep(false, [&](int32_t begin, int32_t end, int) {
        for (int32_t n = begin; n < end; ++n) {
            const int32_t zm = fz[n] != 0 ? n - 1 : n;
            const double t = r[n] * invD[n] - double(fx[n]) * z[xm[n]] - double(fy[n]) * z[ym[n]];
            z[n] = t - double(fz[n]) * z[zm];
        }
    });
    // r·z line by line, added in line order: the same sum whatever the threads.
    double* rhoLine = m_linePartial.data();
    sweep(true, [&](int32_t begin, int32_t end, int32_t line) {
        double s = 0;
        for (int32_t n = end - 1; n >= begin; --n) {
            const int32_t zp = bz[n] != 0 ? n + 1 : n;
            const double u = z[n] * invD[n] - double(bx[n]) * z[xp[n]] - double(by[n]) * z[yp[n]];
            const double v = u - double(bz[n]) * z[zp];
            z[n] = v;
            s += r[n] * v;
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

void PcgSolver::evaluateBalance(const double* x, IterationState& state)
{
    const SystemMatrix& a = m_a;
    const ParallelSettings& par = m_parallel;
    const int32_t nc = a.nc;
    const bool zoned = a.hasZones();
    float* phi = m_phi.data();
    struct Share {
        double qin = 0, qout = 0, worst = 0;
    };
    // Heat in and out summed share by share, so that they do not depend on the threads.
    const std::vector<Share> shares = sharedSums<Share>(par, nc, [&](int64_t first, int64_t last) {
        Share part;
        double& qin = part.qin;
        double& qout = part.qout;
        double& worst = part.worst;
        for (int32_t i = int32_t(first); i < int32_t(last); ++i) {
            const double ti = x[i];
            double net = 0, abs = 0, sumA = 0, flow = 0;
            auto edge = [&](double coef, int32_t j) {
                if (coef == 0) return;
                const double f = coef * (ti - x[j]);
                net += f;
                abs += std::fabs(f);
                sumA += coef;
            };
            edge(a.lowX[size_t(i)], a.colXm[size_t(i)]);
            edge(a.lowY[size_t(i)], a.colYm[size_t(i)]);
            edge(a.lowZ[size_t(i)], i - 1);
            edge(a.lowZ[size_t(i) + 1], i + 1);
            edge(a.upY[size_t(i)], a.colYp[size_t(i)]);
            edge(a.upX[size_t(i)], a.colXp[size_t(i)]);
            if (zoned)
                for (int32_t m = a.cornerCouplings[size_t(i)]; m < a.cornerCouplings[size_t(i) + 1]; ++m) {
                    const double coef = a.couplingCoef[size_t(m)];
                    if (coef == 0) continue;
                    const double f = coef * (ti - x[a.couplingZone[size_t(m)]]);
                    net += f;
                    abs += std::fabs(f);
                    sumA += coef;
                    flow += f;
                    if (f > 0)
                        qin += f;
                    else
                        qout += f;
                }
            const double s = a.rhs[size_t(i)] - (a.diag[size_t(i)] + sumA) * ti;
            if (s != 0) {
                net += s;
                abs += std::fabs(s);
                flow += s;
                if (s > 0)
                    qin += s;
                else
                    qout += s;
            }
            if (abs != 0 && sumA != 0) worst = std::max(worst, std::fabs(net) / abs);
            phi[i] = float(flow);
        }
        return part;
    });
    double qin = 0, qout = 0, worst = 0;
    for (const Share& share : shares) {
        qin += share.qin;
        qout += share.qout;
        worst = std::max(worst, share.worst);
    }
    state.nodeDivergence = float(200.0 * worst);
    state.objectDivergence = qin - qout != 0 ? float(200.0 * std::fabs(qin + qout) / (qin - qout)) : 0.0f;
}

CycleResult PcgSolver::iterate(double* x, bool& fieldPresent, const CalculationSettings& s, IterationState& st,
                               const std::function<void(const IterationState&)>& report, InterruptionPoll* poll)
{
    const SystemMatrix& a = m_a;
    const ParallelSettings& par = m_parallel;
    const int32_t n = a.n;
    double* r = m_r.data();
    double* z = m_z.data();
    double* p = m_p.data();
    double* q = m_q.data();
    const double* b = a.rhs.data();
    CycleResult result;

    st.iteration = 0;
    st.completed = 0;
    int32_t interval = 10, countdown = 10;
    st.objectDivergence = st.nodeDivergence = 200;
    if (fieldPresent) {
        a.multiply(x, q, m_parallel);
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
        for (int32_t i = 0; i < n; ++i) r[i] = b[i] - q[i];
    } else {
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
        for (int32_t i = 0; i < n; ++i) {
            x[i] = 0;
            r[i] = b[i];
        }
        fieldPresent = true;
    }
    pollInterruption(poll);

    double rhoPrev = 0;
    LoadFollower follower(availableProcessors());
    while (st.iteration < s.iter) {
        if (par.followsLoad && result.iterations % 5 == 4) m_parallel.threads = follower.next(m_parallel.threads);
        if (st.maxDeltaT < s.mxdt && st.objectDivergence < s.mxod && st.nodeDivergence < s.mxnd) {
            result.converged = true;
            break;
        }
        ++st.iteration;
        if (report) report(st);

        const double rho = m_other ? m_other->apply(r, z) : applyPreconditioner(r, z);
        pollInterruption(poll);
        if (!std::isfinite(rho)) failNotFinite();

        if (st.iteration == 1) {
#pragma omp parallel for schedule(dynamic, 8192) num_threads(par.threads) if (par.splits(n))
            for (int32_t i = 0; i < n; ++i) p[i] = z[i];
        } else {
            const double beta = rho / rhoPrev;
            if (!std::isfinite(beta)) failNotFinite();
#pragma omp parallel for schedule(dynamic, 8192) num_threads(par.threads) if (par.splits(n))
            for (int32_t i = 0; i < n; ++i) p[i] = z[i] + beta * p[i];
        }
        pollInterruption(poll);

        const double pq = a.multiply(p, q, m_parallel);
        pollInterruption(poll);
        if (!std::isfinite(pq)) failNotFinite();
        // A vanishing p·q comes with a vanishing p (a zero residual); nothing then moves.
        const double alpha = pq != 0 ? rho / pq : 0.0;
        if (!std::isfinite(alpha)) failNotFinite();

        double mdt = 0;
#pragma omp parallel for schedule(dynamic, 8192) reduction(max : mdt) num_threads(par.threads) if (par.splits(n))
        for (int32_t i = 0; i < n; ++i) {
            const double step = alpha * p[i];
            x[i] += step;
            mdt = std::max(mdt, std::fabs(step));
            r[i] -= alpha * q[i];
        }
        st.maxDeltaT = float(mdt);
        ++result.iterations;
        ++st.completed;
        pollInterruption(poll);

        if (--countdown == 0) {
            evaluateBalance(x, st);
            countdown = interval;
        }
        if (interval > 1 && st.maxDeltaT < 10 * s.mxdt && st.objectDivergence < 10 * s.mxod &&
            st.nodeDivergence < 10 * s.mxnd) {
            interval = 1;
            countdown = 1;
        }
        if (mdt < 1e-30) {
            evaluateBalance(x, st);
            result.converged = true;
            break;
        }
        rhoPrev = rho;
    }
    ++st.iteration;
    if (report) report(st);
    return result;
}

}  // namespace velda
