#pragma once
// The multigrid's smoother: a Chebyshev polynomial in D⁻¹·A over the upper part of its spectrum,
// the same symmetric operator on every call, and the level data it needs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/solver/multigrid_level.h"
#include "core/solver/parallel.h"

namespace velda::multigrid {

/// 1 / a_ii and the Gershgorin bound of D⁻¹·A (the largest absolute row sum), in the diagonal the
/// smoother uses.
template <class Rows>
void prepareSmoother(MultigridLevel& l, const Rows& rows, const ParallelSettings& par)
{
    const int32_t n = l.n;
    assignLarge(l.invDiag, size_t(n), 0.0f);
    double bound = 0;
#pragma omp parallel for schedule(static) reduction(max \
                                                    : bound) num_threads(par.threads) if (par.splits(rows.entries()))
    for (int32_t i = 0; i < n; ++i) {
        double d = 0, s = 0;
        rows.forRow(i, [&](int32_t j, double v) {
            if (j == i) d += v;
            s += std::abs(v);
        });
        const float inv = d > 0 ? float(1 / d) : 0.0f;
        l.invDiag[size_t(i)] = inv;
        bound = std::max(bound, s * double(inv));
    }
    l.upper = bound > 0 ? bound : 1;
    l.taskRows = rowsPerTask(n, rows.entries());
}

/// 1 / a_ii as the smoother takes it, in single precision: stored on a coarse level; on the
/// finest, whose set-up alone keeps it (for the strength test), from the system's diagonal in
/// each pass, the same value that prepareSmoother stores, at the price of a division per row.
struct StoredInverseDiagonal {
    const float* inv;
    double operator()(int32_t i) const { return double(inv[i]); }
};
struct SystemInverseDiagonal {
    const double* diag;
    double operator()(int32_t i) const
    {
        const double d = diag[i];
        return d > 0 ? double(float(1 / d)) : 0.0;
    }
};
template <class Value>
StoredInverseDiagonal inverseDiagonal(const MultigridLevel& l, const MatrixRows<Value>&)
{
    return {l.invDiag.data()};
}
inline SystemInverseDiagonal inverseDiagonal(const MultigridLevel&, const SystemRows& rows)
{
    return {rows.m.diag.data()};
}

/// `degree` steps of the Chebyshev iteration on D⁻¹·A over [upper·lower, upper] (Saad, Iterative
/// Methods for Sparse Linear Systems, algorithm 12.1) for A·x = f on level l, whose matrix `rows`
/// gives, from x or (zeroStart) from 0: a fixed polynomial, hence the same symmetric operator on
/// every call. Each step is one pass over the rows: the product with the last direction d and the
/// updates of x, the scaled residual and the next direction (into a second vector). From 0, the
/// first pass writes only the first direction, and the first step takes the scaled residual from
/// f and sets x rather than adding to it. Uses the level's work vectors res, d and q (or the lent
/// one).
template <class Rows>
void chebyshevSmooth(const MultigridLevel& l, const Rows& rows, const double* f, double* x, bool zeroStart, int degree,
                     double lower, const ParallelSettings& par)
{
    const double b = l.upper, a = l.upper * lower;
    const double theta = (b + a) / 2, delta = (b - a) / 2, sigma = theta / delta;
    double rho = 1 / sigma;
    const int32_t n = l.n;
    const auto inv = inverseDiagonal(l, rows);
    double* res = l.res.data();
    double* d = l.d.data();
    double* next = l.qData();
    const int threads = par.threads;
    const int32_t task = l.taskRows;
    // Shared out by the work, the entries: a coarse level has few rows but many entries per row.
    const bool split = par.splits(rows.entries());
    if (zeroStart) {
        if (degree == 1) {
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
            for (int32_t i = 0; i < n; ++i) x[i] = inv(i) * f[i] / theta;
            return;
        }
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
        for (int32_t i = 0; i < n; ++i) d[i] = inv(i) * f[i] / theta;
    } else {
        forRowTasks(n, task, par, split, [&](int32_t first, int32_t last) {
            rows.products(first, last, x, [&](int32_t i, double ax) {
                res[i] = inv(i) * (f[i] - ax);
                d[i] = res[i] / theta;
            });
        });
        // x changes after the pass that reads it: the products of the neighbours need the old x.
        if (degree == 1) {
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
            for (int32_t i = 0; i < n; ++i) x[i] += d[i];
            return;
        }
    }
    for (int k = 1; k < degree; ++k) {
        const double rhoNext = 1 / (2 * sigma - rho);
        const double cd = rhoNext * rho, cr = 2 * rhoNext / delta;
        // FirstFromZero: x and res are not yet written (x is 0, res is D⁻¹·f).
        auto step = [&](auto lastStep, auto firstFromZero) {
            forRowTasks(n, task, par, split, [&](int32_t first, int32_t end) {
                rows.products(first, end, d, [&](int32_t i, double q) {
                    const double di = inv(i);
                    const double r0 = decltype(firstFromZero)::value ? di * f[i] : res[i];
                    const double r = r0 - di * q;
                    res[i] = r;
                    const double dn = cd * d[i] + cr * r;
                    next[i] = dn;
                    const double x0 = decltype(firstFromZero)::value ? 0.0 : x[i];
                    if constexpr (decltype(lastStep)::value)
                        x[i] = x0 + (d[i] + dn);
                    else
                        x[i] = x0 + d[i];
                });
            });
        };
        const bool last = k + 1 == degree, fromZero = zeroStart && k == 1;
        if (last && fromZero)
            step(std::true_type{}, std::true_type{});
        else if (last)
            step(std::true_type{}, std::false_type{});
        else if (fromZero)
            step(std::false_type{}, std::true_type{});
        else
            step(std::false_type{}, std::false_type{});
        std::swap(d, next);
        rho = rhoNext;
    }
}
/// The same polynomial as chebyshevSmooth in a form that keeps no residual, for the finest
/// level, where a vector costs the most: each step is one pass of the product with the last
/// iterate, x_k+1 = x_k + d_k with d_k = cd·d_k−1 + cr·D⁻¹·(f − A·x_k), its iterate written into
/// the other of two vectors. Starts from `start` or (null) from 0 and ends in `out`; `spare` is
/// the other vector (`start` may be either). Uses the level's work vector d.
template <class Rows>
void chebyshevSmoothIterates(const MultigridLevel& l, const Rows& rows, const double* f, const double* start,
                             double* out, double* spare, int degree, double lower, const ParallelSettings& par)
{
    const double b = l.upper, a = l.upper * lower;
    const double theta = (b + a) / 2, delta = (b - a) / 2, sigma = theta / delta;
    const int32_t n = l.n;
    const auto inv = inverseDiagonal(l, rows);
    double* d = l.d.data();
    const int threads = par.threads;
    const int32_t task = l.taskRows;
    const bool split = par.splits(rows.entries());
    // Update k goes into `out` when degree − 1 − k is even, so that the last one ends there.
    auto target = [&](int k) { return (degree - 1 - k) % 2 == 0 ? out : spare; };
    const double* from = start;
    if (from && from == target(0)) {
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
        for (int32_t i = 0; i < n; ++i) target(1)[i] = from[i];
        from = target(1);
    }
    double* to = target(0);
    // From 0 the first iterate is the first direction itself: it is written once, and the next
    // step reads it from there.
    const bool fromZero = !from;
    if (fromZero) {
#pragma omp parallel for schedule(dynamic, task) num_threads(threads) if (split)
        for (int32_t i = 0; i < n; ++i) to[i] = inv(i) * f[i] / theta;
    } else {
        forRowTasks(n, task, par, split, [&](int32_t first, int32_t last) {
            rows.products(first, last, from, [&](int32_t i, double ax) {
                const double di = inv(i) * (f[i] - ax) / theta;
                d[i] = di;
                to[i] = from[i] + di;
            });
        });
    }
    double rho = 1 / sigma;
    for (int k = 1; k < degree; ++k) {
        const double rhoNext = 1 / (2 * sigma - rho);
        const double cd = rhoNext * rho, cr = 2 * rhoNext / delta;
        from = to;
        to = target(k);
        auto step = [&](auto directionInFrom) {
            forRowTasks(n, task, par, split, [&](int32_t first, int32_t last) {
                rows.products(first, last, from, [&](int32_t i, double ax) {
                    const double previous = decltype(directionInFrom)::value ? from[i] : d[i];
                    const double di = cd * previous + cr * (inv(i) * (f[i] - ax));
                    d[i] = di;
                    to[i] = from[i] + di;
                });
            });
        };
        if (fromZero && k == 1)
            step(std::true_type{});
        else
            step(std::false_type{});
        rho = rhoNext;
    }
}
}  // namespace velda::multigrid
