#include "core/solver/multigrid_preconditioner.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "core/model/large_vector.h"
#include "core/solver/chebyshev_smoother.h"
#include "core/solver/finest_level_transfer.h"
#include "core/solver/galerkin_product.h"
#include "core/solver/interruption.h"
#include "core/solver/multigrid_aggregation.h"
#include "core/solver/multigrid_interpolation.h"
#include "core/solver/multigrid_level.h"
#include "core/solver/sparse_matrix.h"
#include "core/solver/system_matrix.h"

namespace velda {

using namespace multigrid;

namespace {

/// The coarsest matrix is factorised densely up to this many rows; beyond (when the coarsening
/// stalls) it is solved approximately by smoothing.
constexpr int32_t kMaxDense = 2500;

/// Dense Cholesky factor (lower, row by row) of a small symmetric positive definite matrix, the
/// pattern of `a` with the values `val`. A pivot lost to rounding (a nearly singular coarse
/// matrix) falls back to the row's diagonal.
template <class Value>
std::vector<double> denseCholesky(const SparseMatrix& a, const Value* val)
{
    const size_t n = size_t(a.rows);
    std::vector<double> l(n * n, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (int64_t e = a.start[i]; e < a.start[i + 1]; ++e)
            l[i * n + size_t(a.col[size_t(e)])] += double(val[size_t(e)]);
    for (size_t j = 0; j < n; ++j) {
        const double original = l[j * n + j];
        double d = original;
        for (size_t k = 0; k < j; ++k) d -= l[j * n + k] * l[j * n + k];
        if (!(d > 1e-12 * std::abs(original))) d = std::abs(original) > 0 ? std::abs(original) : 1;
        const double ljj = std::sqrt(d);
        l[j * n + j] = ljj;
        for (size_t i = j + 1; i < n; ++i) {
            double s = l[i * n + j];
            for (size_t k = 0; k < j; ++k) s -= l[i * n + k] * l[j * n + k];
            l[i * n + j] = s / ljj;
        }
        for (size_t i = 0; i < j; ++i) l[i * n + j] = 0;  // keep the upper triangle clean
    }
    return l;
}

}  // namespace

MultigridPreconditioner::MultigridPreconditioner(const SystemMatrix& m, const ParallelSettings& parallel,
                                                 const MultigridSettings& settings)
    : m_a(m), m_parallel(parallel), m_settings(settings)
{
}

MultigridPreconditioner::~MultigridPreconditioner() = default;

template <class Body>
decltype(auto) MultigridPreconditioner::withRows(size_t level, Body&& body) const
{
    if (level == 0) return body(SystemRows{m_a});
    const MultigridLevel& l = *m_levels[level];
    return body(MatrixRows<float>{l.a, l.singleVal.data()});
}

int MultigridPreconditioner::levels() const { return int(m_levels.size()); }

int32_t MultigridPreconditioner::rows(int level) const { return m_levels[size_t(level)]->n; }

int64_t MultigridPreconditioner::matrixEntries(int level) const { return m_levels[size_t(level)]->a.entries(); }

int64_t MultigridPreconditioner::interpolationEntries(int level) const
{
    return level > 0 ? m_levels[size_t(level) - 1]->interpolationEntries : 0;
}

size_t MultigridPreconditioner::bytes() const
{
    size_t b = m_coarseFactor.capacity() * sizeof(double);
    for (const auto& l : m_levels) {
        b += l->a.bytes() + l->p.bytes() + l->r.bytes() + l->strongNeighbours.capacity();
        b += (l->invDiag.capacity() + l->scale.capacity() + l->singleVal.capacity() + l->pVal.capacity() +
              l->rVal.capacity()) *
             sizeof(float);
        b += (l->agg.capacity() + l->memberStart.capacity() + l->members.capacity()) * sizeof(int32_t);
        b += l->f.bytes() + l->x.bytes() + l->res.bytes() + l->d.bytes() + l->q.bytes();
    }
    return b;
}

namespace {

/// The values in single precision.
std::vector<float> singleValues(const std::vector<double>& v)
{
    std::vector<float> out = largeVector(v.size(), 0.0f);
    for (size_t e = 0; e < v.size(); ++e) out[e] = float(v[e]);
    return out;
}

/// Adds the seconds of its lifetime to a step's total.
class StepTimer {
public:
    explicit StepTimer(double& total) : m_total(total) {}
    ~StepTimer() { m_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count(); }
    StepTimer(const StepTimer&) = delete;
    StepTimer& operator=(const StepTimer&) = delete;

private:
    double& m_total;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

/// The strong couplings of a level's rows: on the finest level from one bit per grid neighbour,
/// found once; on a coarse level from its matrix and the strength test.
auto strongCouplings(MultigridLevel& l, const SystemRows& rows, const ParallelSettings& par)
{
    l.strongNeighbours = strongCornerNeighbours(l, rows.m, par);
    return [&l, &m = rows.m](int32_t i, auto&& f) { forStrongCornerNeighbours(l, m, i, f); };
}
auto strongCouplings(MultigridLevel& l, const MatrixRows<float>& rows, const ParallelSettings&)
{
    return strongFromRows(l, rows);
}

}  // namespace

void MultigridPreconditioner::setup(InterruptionPoll* poll)
{
    m_times = MultigridSetupTimes{};
    m_levels.clear();
    m_coarseFactor.clear();
    m_levels.push_back(std::make_unique<MultigridLevel>());
    m_levels[0]->n = m_a.n;
    m_levels[0]->firstOwn = m_a.nc;
    double eps = m_settings.strength;
    for (size_t k = 0;; ++k, eps *= 0.5) {
        pollInterruption(poll);
        // A coarse level's matrix is in single precision from its product on; the next product
        // sums in double precision.
        MultigridLevel& l = *m_levels[k];
        std::unique_ptr<MultigridLevel> next = k == 0
                                                   ? coarsen(l, SystemRows{m_a}, eps, poll)
                                                   : coarsen(l, MatrixRows<float>{l.a, l.singleVal.data()}, eps, poll);
        if (!next) break;
        m_levels.push_back(std::move(next));
    }
    // The finest level's smoother takes 1 / a_ii from the system's diagonal; the set-up's
    // strength test was the last to read it stored.
    m_levels[0]->invDiag = std::vector<float>();
    const StepTimer timer(m_times.vectors);
    factorCoarsest();
    makeWorkVectors();
}

template <class Rows>
std::unique_ptr<MultigridLevel> MultigridPreconditioner::coarsen(MultigridLevel& l, const Rows& rows, double strength,
                                                                 InterruptionPoll* poll)
{
    const ParallelSettings& par = m_parallel;
    {
        const StepTimer timer(m_times.smoother);
        prepareSmoother(l, rows, par);
    }
    if (l.n <= m_settings.coarsestRows || int(m_levels.size()) >= m_settings.maxLevels) return nullptr;
    l.strength2 = strength * strength;
    const auto strongOf = [&] {
        const StepTimer timer(m_times.strength);
        return strongCouplings(l, rows, par);
    }();
    int32_t coarse = 0;
    {
        const StepTimer timer(m_times.aggregation);
        coarse = aggregate(l, strongOf, rows.entries(), par);
    }
    if (coarse == 0 || coarse > l.n - l.n / 8) {  // the coarsening stalls: the level only smooths
        l.agg = std::vector<int32_t>();
        l.strongNeighbours = std::vector<uint8_t>();
        return nullptr;
    }
    pollInterruption(poll);
    {
        const StepTimer timer(m_times.weights);
        interpolationWeights(l, rows, par);
    }
    {
        const StepTimer timer(m_times.members);
        collectMembers(l, coarse, par);
    }
    pollInterruption(poll);
    auto next = std::make_unique<MultigridLevel>();
    next->n = coarse;
    next->firstOwn = coarse - (l.n - l.firstOwn);
    coarseMatrix(l, rows, strongOf, coarse, poll, *next);
    return next;
}

template <class StrongOf>
void MultigridPreconditioner::coarseMatrix(MultigridLevel& l, const SystemRows& rows, const StrongOf& strongOf,
                                           int32_t coarse, InterruptionPoll*, MultigridLevel& next)
{
    // The finest level's P is not stored: its rows follow from the aggregates, the weights and
    // the strong bits, for the product here and for the cycle.
    const ParallelSettings& par = m_parallel;
    auto pRow = [&](int32_t i, auto&& out) { interpolationRow(l, i, strongOf, out); };
    std::vector<int32_t> last;
    {
        const StepTimer timer(m_times.interpolation);
        last = finestLastColumns(l, rows.m, par, l.interpolationEntries);
    }
    const StepTimer timer(m_times.finestProduct);
    // Column c of P: its members' own terms, and −scale_i·a_ij for the strong neighbours i of
    // each member j (the strength and the matrix are symmetric).
    auto pColumn = [&](int32_t c, auto&& f) {
        for (int32_t e = l.memberStart[size_t(c)]; e < l.memberStart[size_t(c) + 1]; ++e) {
            const int32_t j = l.members[size_t(e)];
            if (l.own(j)) {
                f(j, 1.0);
                continue;
            }
            if (l.scale[size_t(j)] > 0) f(j, 1 - l.omega);
            strongOf(j, [&](int32_t i, double v) {
                const double si = l.scale[size_t(i)];
                if (si > 0) f(i, -si * v);
            });
        }
    };
    galerkinProduct(rows, pColumn, pRow, last.data(), coarse, par, next.a, next.singleVal);
}

template <class StrongOf>
void MultigridPreconditioner::coarseMatrix(MultigridLevel& l, const MatrixRows<float>& rows, const StrongOf& strongOf,
                                           int32_t coarse, InterruptionPoll* poll, MultigridLevel& next)
{
    // A coarse level stores P and Pᵀ; what only the set-up needs is freed.
    const ParallelSettings& par = m_parallel;
    SparseMatrix p;
    {
        const StepTimer timer(m_times.interpolation);
        p = explicitInterpolation(l, strongOf, rows.entries(), coarse, par);
        l.interpolationEntries = p.entries();
    }
    pollInterruption(poll);
    const StepTimer timer(m_times.coarseProducts);
    l.r = transpose(p, par);
    const std::vector<int32_t> last = lastColumns(l.n, storedRows(p), par);
    // P and Pᵀ in single precision for the cycle and the product alike; what only the
    // interpolation needed goes before the product takes its memory.
    l.rVal = singleValues(l.r.val);
    l.r.val = std::vector<double>();
    l.pVal = singleValues(p.val);
    p.val = std::vector<double>();
    l.p = std::move(p);
    l.agg = std::vector<int32_t>();
    l.scale = std::vector<float>();
    l.memberStart = std::vector<int32_t>();
    l.members = std::vector<int32_t>();
    galerkinProduct(rows, storedRows(l.r, l.rVal), storedRows(l.p, l.pVal), last.data(), coarse, par, next.a,
                    next.singleVal);
}

void MultigridPreconditioner::factorCoarsest()
{
    // A larger coarsest level (a stalled coarsening) keeps its matrix for the smoothing.
    MultigridLevel& last = *m_levels.back();
    if (last.n > kMaxDense) return;
    if (m_levels.size() > 1) {
        m_coarseFactor = denseCholesky(last.a, last.singleVal.data());
        last.a = SparseMatrix{};
        last.singleVal = std::vector<float>();
    } else {
        const SparseMatrix a = sparseFromSystem(m_a);
        m_coarseFactor = denseCholesky(a, a.val.data());
    }
}

void MultigridPreconditioner::makeWorkVectors()
{
    for (size_t k = 0; k < m_levels.size(); ++k) {
        MultigridLevel& l = *m_levels[k];
        const size_t n = size_t(l.n);
        if (k > 0) {
            l.f.allocate(n);
            l.x.allocate(n);
        }
        if (m_coarseFactor.empty() || k + 1 < m_levels.size()) {
            if (k > 0) l.res.allocate(n);  // the finest level's smoother keeps no residual
            l.d.allocate(n);
            if (k > 0 || !m_lent) l.q.allocate(n);
        }
    }
    m_levels[0]->lentQ = m_lent;
}

void MultigridPreconditioner::lendWorkVector(double* v)
{
    m_lent = v;
    if (m_levels.empty()) return;
    MultigridLevel& l = *m_levels[0];
    l.lentQ = v;
    if (v)
        l.q = WorkBuffer<double>{};
    else if (l.d.size() > 0 && l.q.size() == 0)
        l.q.allocate(size_t(l.n));
}

void MultigridPreconditioner::residual(size_t level, const double* f, const double* x, double* r) const
{
    const int32_t n = m_levels[level]->n, task = m_levels[level]->taskRows;
    withRows(level, [&](const auto& rows) {
        forRowTasks(n, task, m_parallel, m_parallel.splits(rows.entries()), [&](int32_t first, int32_t last) {
            rows.products(first, last, x, [&](int32_t i, double ax) { r[i] = f[i] - ax; });
        });
    });
}

void MultigridPreconditioner::multiplyStored(const SparseMatrix& a, const std::vector<float>& val, const double* x,
                                             double* y) const
{
    const MatrixRows<float> rows{a, val.data()};
    forRowTasks(
        a.rows, rowsPerTask(a.rows, a.entries()), m_parallel, m_parallel.splits(a.entries()),
        [&](int32_t first, int32_t last) { rows.products(first, last, x, [&](int32_t i, double v) { y[i] = v; }); });
}

void MultigridPreconditioner::smooth(size_t level, const double* f, double* x, bool zeroStart) const
{
    if (level == 0) {
        smoothFinest(f, zeroStart ? nullptr : x, x);
        return;
    }
    const MultigridLevel& l = *m_levels[level];
    chebyshevSmooth(l, MatrixRows<float>{l.a, l.singleVal.data()}, f, x, zeroStart, m_settings.smootherDegree,
                    m_settings.smootherLower, m_parallel);
}

void MultigridPreconditioner::smoothFinest(const double* f, const double* start, double* x) const
{
    const MultigridLevel& l = *m_levels[0];
    chebyshevSmoothIterates(l, SystemRows{m_a}, f, start, x, l.qData(), m_settings.smootherDegree,
                            m_settings.smootherLower, m_parallel);
}

void MultigridPreconditioner::coarseSolve(const double* f, double* x) const
{
    const size_t n = size_t(m_levels.back()->n);
    const double* l = m_coarseFactor.data();
    for (size_t i = 0; i < n; ++i) {
        double s = f[i];
        for (size_t k = 0; k < i; ++k) s -= l[i * n + k] * x[k];
        x[i] = s / l[i * n + i];
    }
    for (size_t i = n; i-- > 0;) {
        double s = x[i];
        for (size_t k = i + 1; k < n; ++k) s -= l[k * n + i] * x[k];
        x[i] = s / l[i * n + i];
    }
}

void MultigridPreconditioner::cycle(size_t level, const double* f, double* x) const
{
    const MultigridLevel& l = *m_levels[level];
    if (level + 1 == m_levels.size()) {
        if (!m_coarseFactor.empty()) {
            coarseSolve(f, x);
        } else {
            // A stalled coarsening: a few smoothing passes stand in for the solve.
            smooth(level, f, x, true);
            for (int k = 0; k < 3; ++k) smooth(level, f, x, false);
        }
        return;
    }
    const MultigridLevel& c = *m_levels[level + 1];
    const int32_t n = l.n, task = l.taskRows;
    const int threads = m_parallel.threads;
    const bool split = m_parallel.splits(n);
    double* fc = c.f.data();
    double* xc = c.x.data();
    if (level > 0) {
        smooth(level, f, x, true);
        double* res = l.res.data();
        residual(level, f, x, res);
        multiplyStored(l.r, l.rVal, res, fc);
        cycle(level + 1, fc, xc);
        double* q = l.q.data();
        multiplyStored(l.p, l.pVal, xc, q);
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
        for (int32_t i = 0; i < n; ++i) x[i] += q[i];
        smooth(level, f, x, false);
        return;
    }
    // The finest level keeps two vectors beside x: the smoother's direction d, which holds the
    // residual between the smoothings, and the spare iterate y (the conjugate gradients' q).
    const SystemMatrix& m = m_a;
    double* res = l.d.data();
    double* y = l.qData();
    smoothFinest(f, nullptr, x);
    residual(level, f, x, res);
    // Restriction Pᵀ·res: w_j = (1 − ω)·res_j − Σ a_ji·scale_i·res_i over the strong neighbours
    // i (res_j alone for a zone row), then the sum of w over each aggregate.
    double* w = y;
    forRowTasks(n, task, m_parallel, split,
                [&](int32_t first, int32_t last) { restrictedResiduals(l, m, first, last, res, w); });
    const int32_t* ms = l.memberStart.data();
    const int32_t* mem = l.members.data();
    const int32_t coarse = c.n;
#pragma omp parallel for schedule(dynamic, c.taskRows) num_threads(threads) if (m_parallel.splits(coarse))
    for (int32_t a = 0; a < coarse; ++a) {
        double s = 0;
        for (int32_t e = ms[a]; e < ms[a + 1]; ++e) s += w[mem[e]];
        fc[a] = s;
    }
    cycle(level + 1, fc, xc);
    // Interpolation y = x + P·x_c, where the post-smoother starts.
    forRowTasks(n, task, m_parallel, split,
                [&](int32_t first, int32_t last) { addInterpolated(l, m, first, last, xc, x, y); });
    smoothFinest(f, y, x);
}

double MultigridPreconditioner::apply(const double* r, double* z) const
{
    cycle(0, r, z);
    double rz = 0;
    for (double share : sharedSums<double>(m_parallel, m_a.n, [&](int64_t first, int64_t last) {
             double part = 0;
             for (int64_t i = first; i < last; ++i) part += r[i] * z[i];
             return part;
         }))
        rz += share;
    return rz;
}

}  // namespace velda
