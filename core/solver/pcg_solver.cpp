#include "core/solver/pcg_solver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/model/messages.h"
#include "core/solver/calculation_outcome.h"
#include "core/solver/interruption.h"
#include "core/solver/parallel.h"
#include "core/solver/preconditioner.h"
#include "core/solver/system_matrix.h"
#include "core/solver/thread_choice.h"

namespace velda {

namespace {

[[noreturn]] void failNotFinite()
{
    throw CalculationFailure(Outcome::FieldNotFinite, MsgFieldNotFinite, formatMessage(MsgFieldNotFinite));
}

}  // namespace

PcgSolver::PcgSolver(const SystemMatrix& m, Preconditioner& preconditioner, const ParallelSettings& parallel)
    : m_a(m), m_preconditioner(preconditioner), m_parallel(parallel), m_balance(m), m_r(size_t(m.n), 0.0),
      m_z(size_t(m.n), 0.0), m_p(size_t(m.n), 0.0), m_q(size_t(m.n), 0.0)
{
}

size_t PcgSolver::bytes() const
{
    return (m_r.capacity() + m_z.capacity() + m_p.capacity() + m_q.capacity()) * sizeof(double) + m_balance.bytes();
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

    auto evaluateBalance = [&] {
        const BalanceMeasures measures = m_balance.evaluate(x, m_parallel);
        st.objectDivergence = measures.objectDivergence;
        st.nodeDivergence = measures.nodeDivergence;
    };
    double rhoPrev = 0;
    LoadFollower follower(availableProcessors());
    while (st.iteration < s.iter) {
        if (par.followsLoad && result.iterations % 5 == 4) {
            m_parallel.threads = follower.next(m_parallel.threads);
            m_preconditioner.followThreads(m_parallel.threads);
        }
        if (st.maxDeltaT < s.mxdt && st.objectDivergence < s.mxod && st.nodeDivergence < s.mxnd) {
            result.converged = true;
            break;
        }
        ++st.iteration;
        if (report) report(st);

        const double rho = m_preconditioner.apply(r, z);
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

        // The largest change share by share: clang 14 at -O2 leaves the first item out of a max
        // reduction over a dynamically scheduled loop.
        const std::vector<double> largest = sharedSums<double>(par, n, [&](int64_t first, int64_t last) {
            double part = 0;
            for (int32_t i = int32_t(first); i < int32_t(last); ++i) {
                const double step = alpha * p[i];
                x[i] += step;
                part = std::max(part, std::fabs(step));
                r[i] -= alpha * q[i];
            }
            return part;
        });
        double mdt = 0;
        for (const double part : largest) mdt = std::max(mdt, part);
        st.maxDeltaT = float(mdt);
        ++result.iterations;
        ++st.completed;
        pollInterruption(poll);

        if (--countdown == 0) {
            evaluateBalance();
            countdown = interval;
        }
        if (interval > 1 && st.maxDeltaT < 10 * s.mxdt && st.objectDivergence < 10 * s.mxod &&
            st.nodeDivergence < 10 * s.mxnd) {
            interval = 1;
            countdown = 1;
        }
        if (mdt < 1e-30) {
            evaluateBalance();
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
