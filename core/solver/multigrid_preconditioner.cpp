#include "core/solver/multigrid_preconditioner.h"

#include <algorithm>
#include <cmath>

#include "core/solver/interruption.h"
#include "core/solver/sparse_matrix.h"
#include "core/solver/system_matrix.h"

namespace velda {

struct MultigridPreconditioner::Level {
    int32_t n = 0;
    SparseMatrix a;               ///< the level's matrix; empty on the finest, which uses the system
    std::vector<double> invDiag;  ///< 1 / a_ii (0 for a row without a positive diagonal)
    double upper = 1;             ///< an upper bound of the spectrum of D⁻¹·A (Gershgorin)
    SparseMatrix p, r;            ///< interpolation from and restriction to the next level
    // Work vectors: the right-hand side and solution of a coarse level, and the smoother's.
    mutable std::vector<double> f, x, res, d, q;
};

namespace {

constexpr int32_t kUndecided = -2;
constexpr int32_t kRemoved = -1;
/// The coarsest matrix is factorised densely up to this many rows; beyond (when the coarsening
/// stalls) it is solved approximately by smoothing.
constexpr int32_t kMaxDense = 2500;

/// Upper bound of the eigenvalues of D⁻¹·A: the largest absolute row sum of D⁻¹·A.
double gershgorin(const SparseMatrix& a, const std::vector<double>& invDiag, const ParallelSettings& par)
{
    double bound = 0;
#pragma omp parallel for schedule(static) reduction(max : bound) num_threads(par.threads) if (par.splits(a.entries()))
    for (int32_t i = 0; i < a.rows; ++i) {
        double s = 0;
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1]; ++e) s += std::abs(a.val[size_t(e)]);
        bound = std::max(bound, s * invDiag[size_t(i)]);
    }
    return bound > 0 ? bound : 1;
}

std::vector<double> inverted(const std::vector<double>& diag)
{
    std::vector<double> inv(diag.size(), 0.0);
    for (size_t i = 0; i < diag.size(); ++i)
        if (diag[i] > 0) inv[i] = 1 / diag[i];
    return inv;
}

/// Strong couplings between free variables: a_ij < 0 and a_ij² > ε²·|a_ii·a_jj|, i ≠ j. The
/// positive couplings that a surface face gives the nodes along its edges are weak: the error
/// they leave smooth is not constant.
struct Strength {
    const SparseMatrix& a;
    const std::vector<double>& diag;
    const std::vector<uint8_t>& own;
    double eps2;
    bool operator()(int32_t i, int64_t e) const
    {
        const int32_t j = a.col[size_t(e)];
        if (j == i || own[size_t(i)] || own[size_t(j)]) return false;
        const double v = a.val[size_t(e)];
        return v < 0 && v * v > eps2 * std::abs(diag[size_t(i)] * diag[size_t(j)]);
    }
};

/// Groups the variables into aggregates (Vaněk, Mandel and Brezina): a variable whose strong
/// neighbours are all free seeds an aggregate with them; the rest join the aggregate of their
/// strongest aggregated neighbour or form aggregates among themselves. Own variables are
/// aggregates by themselves; variables without strong couplings belong to none. Returns the
/// count.
int32_t aggregate(const SparseMatrix& a, const Strength& strong, const std::vector<uint8_t>& own,
                  std::vector<int32_t>& agg, const ParallelSettings& par)
{
    const int32_t n = a.rows;
    agg.assign(size_t(n), kUndecided);
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i)
        if (own[size_t(i)]) agg[size_t(i)] = count++;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(a.entries()))
    for (int32_t i = 0; i < n; ++i) {
        if (own[size_t(i)]) continue;
        bool any = false;
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1] && !any; ++e) any = strong(i, e);
        if (!any) agg[size_t(i)] = kRemoved;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (agg[size_t(i)] != kUndecided) continue;
        bool free = true;
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1] && free; ++e)
            if (strong(i, e) && agg[size_t(a.col[size_t(e)])] != kUndecided) free = false;
        if (!free) continue;
        agg[size_t(i)] = count;
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1]; ++e)
            if (strong(i, e)) agg[size_t(a.col[size_t(e)])] = count;
        ++count;
    }
    const std::vector<int32_t> seeded = agg;
    for (int32_t i = 0; i < n; ++i) {
        if (agg[size_t(i)] != kUndecided) continue;
        double best = 0;
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1]; ++e) {
            const int32_t j = a.col[size_t(e)];
            if (strong(i, e) && seeded[size_t(j)] >= 0 && std::abs(a.val[size_t(e)]) > best) {
                best = std::abs(a.val[size_t(e)]);
                agg[size_t(i)] = seeded[size_t(j)];
            }
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        if (agg[size_t(i)] != kUndecided) continue;
        agg[size_t(i)] = count;
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1]; ++e)
            if (strong(i, e) && agg[size_t(a.col[size_t(e)])] == kUndecided) agg[size_t(a.col[size_t(e)])] = count;
        ++count;
    }
    return count;
}

/// P = (I − ω·D_F⁻¹·A_F)·P₀: the piecewise constant interpolation P₀ of the aggregates smoothed
/// by one damped Jacobi step of the filtered matrix A_F (the strong couplings, the weak ones
/// lumped into the diagonal D_F), ω = 4/3 / ρ(D_F⁻¹·A_F). Own variables interpolate unsmoothed.
SparseMatrix smoothedInterpolation(const SparseMatrix& a, const Strength& strong, const std::vector<uint8_t>& own,
                                   const std::vector<int32_t>& agg, int32_t coarse, const ParallelSettings& par)
{
    const int32_t n = a.rows;
    std::vector<double> df(static_cast<size_t>(n));
    double rho = 0;
#pragma omp parallel for schedule(static) reduction(max : rho) num_threads(par.threads) if (par.splits(a.entries()))
    for (int32_t i = 0; i < n; ++i) {
        double d = 0, off = 0;
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1]; ++e) {
            const double v = a.val[size_t(e)];
            if (a.col[size_t(e)] == i)
                d += v;
            else if (strong(i, e))
                off += std::abs(v);
            else
                d += v;
        }
        if (!(d > 0)) d = strong.diag[size_t(i)];
        df[size_t(i)] = d;
        if (d > 0) rho = std::max(rho, 1 + off / d);
    }
    const double omega = rho > 0 ? 4.0 / 3.0 / rho : 0.0;

    // Entries of row i, accumulated in a short list (a row meets few aggregates).
    auto rowEntries = [&](int32_t i, std::vector<std::pair<int32_t, double>>& out) {
        out.clear();
        if (own[size_t(i)]) {
            out.emplace_back(agg[size_t(i)], 1.0);
            return;
        }
        if (agg[size_t(i)] == kRemoved || !(df[size_t(i)] > 0)) return;
        auto add = [&](int32_t c, double v) {
            for (auto& [col, val] : out)
                if (col == c) {
                    val += v;
                    return;
                }
            out.emplace_back(c, v);
        };
        add(agg[size_t(i)], 1 - omega);
        const double scale = omega / df[size_t(i)];
        for (int64_t e = a.start[size_t(i)]; e < a.start[size_t(i) + 1]; ++e) {
            if (!strong(i, e)) continue;
            const int32_t c = agg[size_t(a.col[size_t(e)])];
            if (c >= 0) add(c, -scale * a.val[size_t(e)]);
        }
    };

    SparseMatrix p;
    p.rows = n;
    p.cols = coarse;
    p.start.assign(size_t(n) + 1, 0);
    const bool split = par.splits(a.entries());
#pragma omp parallel num_threads(par.threads) if (split)
    {
        std::vector<std::pair<int32_t, double>> row;
#pragma omp for schedule(static)
        for (int32_t i = 0; i < n; ++i) {
            rowEntries(i, row);
            p.start[size_t(i) + 1] = int64_t(row.size());
        }
    }
    for (size_t i = 0; i < size_t(n); ++i) p.start[i + 1] += p.start[i];
    p.col.resize(size_t(p.entries()));
    p.val.resize(size_t(p.entries()));
#pragma omp parallel num_threads(par.threads) if (split)
    {
        std::vector<std::pair<int32_t, double>> row;
#pragma omp for schedule(static)
        for (int32_t i = 0; i < n; ++i) {
            rowEntries(i, row);
            int64_t e = p.start[size_t(i)];
            for (const auto& [c, v] : row) {
                p.col[size_t(e)] = c;
                p.val[size_t(e)] = v;
                ++e;
            }
        }
    }
    return p;
}

/// Dense Cholesky factor (lower, row by row) of a small symmetric positive definite matrix. A
/// pivot lost to rounding (a nearly singular coarse matrix) falls back to the row's diagonal.
std::vector<double> denseCholesky(const SparseMatrix& a)
{
    const size_t n = size_t(a.rows);
    std::vector<double> l(n * n, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (int64_t e = a.start[i]; e < a.start[i + 1]; ++e) l[i * n + size_t(a.col[size_t(e)])] += a.val[size_t(e)];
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

int MultigridPreconditioner::levels() const { return int(m_levels.size()); }

int32_t MultigridPreconditioner::rows(int level) const { return m_levels[size_t(level)]->n; }

int64_t MultigridPreconditioner::matrixEntries(int level) const { return m_levels[size_t(level)]->a.entries(); }

int64_t MultigridPreconditioner::interpolationEntries(int level) const
{
    return level > 0 ? m_levels[size_t(level) - 1]->p.entries() : 0;
}

size_t MultigridPreconditioner::bytes() const
{
    size_t b = m_coarseFactor.capacity() * sizeof(double);
    for (const auto& l : m_levels) {
        b += l->a.bytes() + l->p.bytes() + l->r.bytes();
        b += (l->invDiag.capacity() + l->f.capacity() + l->x.capacity() + l->res.capacity() + l->d.capacity() +
              l->q.capacity()) *
             sizeof(double);
    }
    return b;
}

void MultigridPreconditioner::setup(InterruptionPoll* poll)
{
    m_levels.clear();
    m_coarseFactor.clear();
    const ParallelSettings& par = m_parallel;
    SparseMatrix finest = sparseFromSystem(m_a, par);
    std::vector<uint8_t> own(size_t(m_a.n), 0);
    for (int32_t z = m_a.nc; z < m_a.n; ++z) own[size_t(z)] = 1;
    double eps = m_settings.strength;
    const SparseMatrix* a = &finest;
    for (;;) {
        pollInterruption(poll);
        if (m_levels.empty()) {
            m_levels.push_back(std::make_unique<Level>());
        }
        Level& l = *m_levels.back();
        l.n = a->rows;
        const std::vector<double> diag = a->diagonal(par);
        l.invDiag = inverted(diag);
        l.upper = gershgorin(*a, l.invDiag, par);
        if (l.n <= m_settings.coarsestRows || int(m_levels.size()) >= m_settings.maxLevels) break;

        const Strength strong{*a, diag, own, eps * eps};
        std::vector<int32_t> agg;
        const int32_t coarse = aggregate(*a, strong, own, agg, par);
        if (coarse == 0 || coarse > l.n - l.n / 8) break;  // the coarsening stalls
        pollInterruption(poll);
        l.p = smoothedInterpolation(*a, strong, own, agg, coarse, par);
        l.r = transpose(l.p);
        pollInterruption(poll);
        auto next = std::make_unique<Level>();
        {
            const SparseMatrix ap = product(*a, l.p, par);
            pollInterruption(poll);
            next->a = product(l.r, ap, par);
        }
        std::vector<uint8_t> coarseOwn(size_t(coarse), 0);
        for (int32_t i = 0; i < l.n; ++i)
            if (own[size_t(i)]) coarseOwn[size_t(agg[size_t(i)])] = 1;
        own = std::move(coarseOwn);
        if (m_levels.size() == 1) finest = SparseMatrix{};
        m_levels.push_back(std::move(next));
        a = &m_levels.back()->a;
        eps *= 0.5;
    }
    Level& last = *m_levels.back();
    if (m_levels.size() > 1 && last.n <= kMaxDense) {
        m_coarseFactor = denseCholesky(last.a);
        last.a = SparseMatrix{};
    } else if (m_levels.size() == 1 && last.n <= kMaxDense) {
        m_coarseFactor = denseCholesky(finest);
    }
    for (size_t k = 0; k < m_levels.size(); ++k) {
        Level& l = *m_levels[k];
        const size_t n = size_t(l.n);
        if (k > 0) {
            l.f.assign(n, 0.0);
            l.x.assign(n, 0.0);
        }
        if (m_coarseFactor.empty() || k + 1 < m_levels.size()) {
            l.res.assign(n, 0.0);
            l.d.assign(n, 0.0);
            l.q.assign(n, 0.0);
        }
    }
}

void MultigridPreconditioner::operate(const Level& l, const double* x, double* y) const
{
    if (&l == m_levels.front().get())
        m_a.multiply(x, y, m_parallel);
    else
        l.a.multiply(x, y, m_parallel);
}

void MultigridPreconditioner::residual(const Level& l, const double* f, const double* x, double* r) const
{
    double* q = l.q.data();
    operate(l, x, q);
    const int32_t n = l.n;
#pragma omp parallel for schedule(static) num_threads(m_parallel.threads) if (m_parallel.splits(n))
    for (int32_t i = 0; i < n; ++i) r[i] = f[i] - q[i];
}

void MultigridPreconditioner::smooth(const Level& l, const double* f, double* x, bool zeroStart) const
{
    // Chebyshev iteration on D⁻¹·A over [upper·lower, upper] (Saad, Iterative Methods for Sparse
    // Linear Systems, algorithm 12.1): a fixed polynomial, hence the same symmetric operator on
    // every call.
    const double b = l.upper, a = l.upper * m_settings.smootherLower;
    const double theta = (b + a) / 2, delta = (b - a) / 2, sigma = theta / delta;
    double rho = 1 / sigma;
    const int32_t n = l.n;
    const double* inv = l.invDiag.data();
    double* res = l.res.data();
    double* d = l.d.data();
    double* q = l.q.data();
    const bool split = m_parallel.splits(n);
    const int threads = m_parallel.threads;
    if (zeroStart) {
#pragma omp parallel for schedule(static) num_threads(threads) if (split)
        for (int32_t i = 0; i < n; ++i) {
            res[i] = inv[i] * f[i];
            d[i] = res[i] / theta;
            x[i] = 0;
        }
    } else {
        residual(l, f, x, res);
#pragma omp parallel for schedule(static) num_threads(threads) if (split)
        for (int32_t i = 0; i < n; ++i) {
            res[i] *= inv[i];
            d[i] = res[i] / theta;
        }
    }
    for (int k = 1;; ++k) {
        if (k == m_settings.smootherDegree) {
#pragma omp parallel for schedule(static) num_threads(threads) if (split)
            for (int32_t i = 0; i < n; ++i) x[i] += d[i];
            break;
        }
        operate(l, d, q);
        const double rhoNext = 1 / (2 * sigma - rho);
        const double cd = rhoNext * rho, cr = 2 * rhoNext / delta;
#pragma omp parallel for schedule(static) num_threads(threads) if (split)
        for (int32_t i = 0; i < n; ++i) {
            x[i] += d[i];
            res[i] -= inv[i] * q[i];
            d[i] = cd * d[i] + cr * res[i];
        }
        rho = rhoNext;
    }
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
    const Level& l = *m_levels[level];
    if (level + 1 == m_levels.size()) {
        if (!m_coarseFactor.empty()) {
            coarseSolve(f, x);
        } else {
            // A stalled coarsening: a few smoothing passes stand in for the solve.
            smooth(l, f, x, true);
            for (int k = 0; k < 3; ++k) smooth(l, f, x, false);
        }
        return;
    }
    const Level& c = *m_levels[level + 1];
    smooth(l, f, x, true);
    residual(l, f, x, l.res.data());
    l.r.multiply(l.res.data(), c.f.data(), m_parallel);
    cycle(level + 1, c.f.data(), c.x.data());
    double* q = l.q.data();
    l.p.multiply(c.x.data(), q, m_parallel);
    const int32_t n = l.n;
#pragma omp parallel for schedule(static) num_threads(m_parallel.threads) if (m_parallel.splits(n))
    for (int32_t i = 0; i < n; ++i) x[i] += q[i];
    smooth(l, f, x, false);
}

double MultigridPreconditioner::apply(const double* r, double* z) const
{
    cycle(0, r, z);
    const int32_t n = m_a.n;
    double rz = 0;
#pragma omp parallel for schedule(static) reduction(+ : rz) num_threads(m_parallel.threads) if (m_parallel.splits(n))
    for (int32_t i = 0; i < n; ++i) rz += r[i] * z[i];
    return rz;
}

}  // namespace velda
