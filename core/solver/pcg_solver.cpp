/*
 * Runs one cycle of preconditioned conjugate gradients on the assembled system. In each iteration
 * the preconditioner turns the residual r into z and returns ρ, z gives the new direction p, the
 * product q = A·p gives the step length α, and the step moves x and r together. The stages pass r,
 * z, p and q on as member vectors, so their order is fixed. The heat balance is costlier to follow
 * and is evaluated on a schedule, so the stop test may see divergences some iterations old.
 */
#include "core/solver/pcg_solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "core/model/large_vector.h"
#include "core/model/messages.h"
#include "core/solver/balance_schedule.h"
#include "core/solver/calculation_outcome.h"
#include "core/solver/interruption.h"
#include "core/solver/parallel.h"
#include "core/solver/preconditioner.h"
#include "core/solver/system_matrix.h"
#include "core/solver/thread_choice.h"

namespace velda {

namespace {

// Called between the parallel loops, not inside them, because an exception must not leave a
// parallel region.
[[noreturn]] void failNotFinite()
{
    throw CalculationFailure(Outcome::FieldNotFinite, MsgFieldNotFinite, formatMessage(MsgFieldNotFinite));
}

/// True when the largest change and both divergences are below `scale` times their criteria.
bool withinCriteria(const IterationState& st, const CalculationSettings& s, int scale)
{
    // The comparisons are strict, and a NaN in the state makes the result false.
    return st.maxDeltaT < scale * s.mxdt && st.objectDivergence < scale * s.mxod && st.nodeDivergence < scale * s.mxnd;
}

}  // namespace

PcgSolver::PcgSolver(const SystemMatrix& m, Preconditioner& preconditioner, const ParallelSettings& parallel)
    : m_a(m), m_preconditioner(preconditioner), m_parallel(parallel), m_balance(m)
{
}

size_t PcgSolver::bytes() const { return m_r.bytes() + m_z.capacity() * sizeof(double) + m_p.bytes() + m_q.bytes(); }

void PcgSolver::followThreads(int threads)
{
    // The preconditioner is told separately; the matrix product and the balance receive m_parallel
    // anew at each call.
    m_parallel.threads = threads;
    m_preconditioner.followThreads(threads);
}

void PcgSolver::startResidual(double* x, bool& fieldPresent)
{
    const ParallelSettings& par = m_parallel;
    const int32_t n = m_a.n;
    double* r = m_r.data();
    double* q = m_q.data();
    const double* b = m_a.rhs.data();
    if (fieldPresent) {
        // q serves as scratch space here; stepLength overwrites it before step reads it.
        m_a.multiply(x, q, m_parallel);
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
        for (int32_t i = 0; i < n; ++i) r[i] = b[i] - q[i];
    } else {
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
        for (int32_t i = 0; i < n; ++i) {
            x[i] = 0;
            r[i] = b[i];
        }
        // Set before the first iteration, so that a cycle interrupted later leaves x usable as the
        // next starting field.
        fieldPresent = true;
    }
}

void PcgSolver::updateDirection(bool first, double rho, double rhoPrev)
{
    const ParallelSettings& par = m_parallel;
    const int32_t n = m_a.n;
    double* p = m_p.data();
    const double* z = m_z.data();
    if (first) {
#pragma omp parallel for schedule(dynamic, 8192) num_threads(par.threads) if (par.splits(n))
        for (int32_t i = 0; i < n; ++i) p[i] = z[i];
    } else {
        // With ρ = 2 after ρ_prev = 8, β is 0.25 and a quarter of the old direction is kept. The
        // first iteration has no ρ_prev and p is still unwritten, hence the plain copy above.
        const double beta = rho / rhoPrev;
        if (!std::isfinite(beta)) failNotFinite();
#pragma omp parallel for schedule(dynamic, 8192) num_threads(par.threads) if (par.splits(n))
        for (int32_t i = 0; i < n; ++i) p[i] = z[i] + beta * p[i];
    }
}

double PcgSolver::stepLength(double rho, InterruptionPoll* poll)
{
    // The product fills q and returns p·q in the same pass. An interruption at the poll below
    // finds x and r still unchanged.
    const double pq = m_a.multiply(m_p.data(), m_q.data(), m_parallel);
    pollInterruption(poll);
    if (!std::isfinite(pq)) failNotFinite();
    // A vanishing p·q comes with a vanishing p (a zero residual); nothing then moves.
    const double alpha = pq != 0 ? rho / pq : 0.0;
    if (!std::isfinite(alpha)) failNotFinite();
    return alpha;
}

double PcgSolver::step(double* x, double alpha)
{
    const double* p = m_p.data();
    const double* q = m_q.data();
    double* r = m_r.data();
    // The largest change share by share: clang 14 at -O2 leaves the first item out of a max
    // reduction over a dynamically scheduled loop.
    const std::vector<double> largest = sharedSums<double>(m_parallel, m_a.n, [&](int64_t first, int64_t last) {
        // Each share writes its own range of x and r, so shares need no locking: 10000 nodes give
        // ranges of 4096, 4096 and 1808. std::max would pass over a NaN change, so α must be
        // finite on entry.
        double part = 0;
        for (int32_t i = int32_t(first); i < int32_t(last); ++i) {
            const double change = alpha * p[i];
            x[i] += change;
            part = std::max(part, std::fabs(change));
            r[i] -= alpha * q[i];
        }
        return part;
    });
    double mdt = 0;
    for (const double part : largest) mdt = std::max(mdt, part);
    return mdt;
}

void PcgSolver::evaluateBalance(const double* x, IterationState& st)
{
    const BalanceMeasures measures = m_balance.evaluate(x, m_parallel);
    st.objectDivergence = measures.objectDivergence;
    st.nodeDivergence = measures.nodeDivergence;
}

CycleResult PcgSolver::iterate(double* x, bool& fieldPresent, const CalculationSettings& s, IterationState& st,
                               const std::function<void(const IterationState&)>& report, InterruptionPoll* poll)
{
    CycleResult result;
    st.iteration = 0;
    st.completed = 0;
    // Discards the divergences of the previous cycle, while maxDeltaT is carried over; for
    // criteria up to 200 the stop test then cannot pass before a balance evaluation.
    st.objectDivergence = st.nodeDivergence = 200;
    // The vectors are made at the first cycle, after the preconditioner's set-up: they take the
    // memory its work storage gave back, which costs less to write first than fresh memory.
    if (m_r.size() != size_t(m_a.n)) {
        for (WorkBuffer<double>* v : {&m_r, &m_p, &m_q}) v->allocate(size_t(m_a.n));
        m_z = largeVector(size_t(m_a.n), 0.0);
        // q holds A·p from the step length to the step, and nothing while the preconditioner
        // runs: it may work in it.
        m_preconditioner.lendWorkVector(m_q.data());
    }
    startResidual(x, fieldPresent);
    pollInterruption(poll);

    BalanceSchedule balance;
    double rhoPrev = 0;
    LoadFollower follower(availableProcessors());
    while (st.iteration < s.iter) {
        // The thread count changes only here, between iterations, when no loop of the solver is
        // running.
        if (m_parallel.followsLoad && follower.due(std::chrono::steady_clock::now()))
            followThreads(follower.next(m_parallel.threads));
        if (withinCriteria(st, s, 1)) {
            result.converged = true;
            break;
        }
        ++st.iteration;
        // Shows the new iteration number with the change and divergences known so far, which come
        // from earlier work.
        if (report) report(st);

        const double rho = m_preconditioner.apply(m_r.data(), m_z.data());
        pollInterruption(poll);
        if (!std::isfinite(rho)) failNotFinite();
        updateDirection(st.iteration == 1, rho, rhoPrev);
        pollInterruption(poll);
        const double mdt = step(x, stepLength(rho, poll));
        st.maxDeltaT = float(mdt);
        ++result.iterations;
        // Counted before the poll, since x already holds this update if the poll throws.
        ++st.completed;
        pollInterruption(poll);

        if (balance.due(st.maxDeltaT, s.mxdt)) evaluateBalance(x, st);
        // Ten times the criteria counts as close: with mxdt = 1e-4, a change below 1e-3 and both
        // divergences within ten times theirs.
        if (balance.interval > 1 && withinCriteria(st, s, 10)) balance.everyIteration();
        // A vanishing step ends the cycle as converged whatever the divergences; this includes α =
        // 0 from stepLength. The balance is evaluated again so that the state describes the final
        // x.
        if (mdt < 1e-30) {
            evaluateBalance(x, st);
            result.converged = true;
            break;
        }
        rhoPrev = rho;
    }
    // The closing report shows one more than the work done: after 12 completed iterations it gives
    // 13, while `completed` stays 12.
    ++st.iteration;
    if (report) report(st);
    return result;
}

}  // namespace velda
