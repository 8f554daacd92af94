#include "core/solver/chebyshev_smoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/solver/multigrid_test_support.h"

namespace velda {
namespace {

using namespace multigrid;

struct Smoothed {
    MultigridLevel level;
    explicit Smoothed(const SparseMatrix& a) : level(test::levelOf(a, a.rows))
    {
        for (WorkBuffer<double>* v : {&level.res, &level.d, &level.q}) v->allocate(size_t(a.rows));
    }
    /// x := S·f, `degree` steps from 0.
    std::vector<double> apply(const std::vector<double>& f, int degree)
    {
        std::vector<double> x(f.size());
        chebyshevSmooth(level, MatrixRows<>{level.a}, f.data(), x.data(), true, degree, 1.0 / 30, {});
        return x;
    }
};

double dot(const std::vector<double>& a, const std::vector<double>& b)
{
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
    return s;
}

TEST(ChebyshevSmoother, IsASymmetricPositiveOperatorThatDampsTheRoughError)
{
    std::vector<double> g(63);
    for (size_t i = 0; i < g.size(); ++i) g[i] = 1 + double(i % 4);
    Smoothed s(test::chain(g));
    const size_t n = 64;
    std::vector<double> u(n), v(n);
    for (size_t i = 0; i < n; ++i) {
        u[i] = std::sin(0.3 * double(i));
        v[i] = std::cos(1.7 * double(i) + 0.2);
    }
    for (int degree : {1, 2, 3}) {
        const std::vector<double> su = s.apply(u, degree), sv = s.apply(v, degree);
        EXPECT_NEAR(dot(v, su), dot(u, sv), 1e-12 * std::abs(dot(u, su))) << degree;
        EXPECT_GT(dot(u, su), 0) << degree;
    }
    // The error e of a zero start against A·x = f after one smoothing is (I − S·A)·e. On an even
    // chain, whose eigenvectors are sines, the roughest one falls to the polynomial's bound,
    // the smoothest one hardly.
    Smoothed even(test::chain(std::vector<double>(63, 1.0)));
    auto errorAfter = [&](const std::vector<double>& e) {
        std::vector<double> f(n);
        even.level.a.multiply(e.data(), f.data());
        const std::vector<double> x = even.apply(f, 3);
        double left = 0, norm = 0;
        for (size_t i = 0; i < n; ++i) left += (e[i] - x[i]) * (e[i] - x[i]), norm += e[i] * e[i];
        return std::sqrt(left / norm);
    };
    std::vector<double> rough(n), smooth(n);
    for (size_t i = 0; i < n; ++i) {
        rough[i] = (i % 2 ? 1.0 : -1.0) * std::sin(3.14159 * double(i + 1) / 65);
        smooth[i] = std::sin(3.14159 * double(i + 1) / 65);
    }
    // Degree 3 over a spectrum of ratio 30 leaves at most 1 / T₃((31/29)) ≈ 0.595 of any rough
    // component (the polynomial equioscillates there).
    EXPECT_LT(errorAfter(rough), 0.595);
    EXPECT_GT(errorAfter(smooth), 0.95);
}

TEST(ChebyshevSmoother, IteratesFormIsTheSamePolynomial)
{
    // The finest level's form without a residual gives the residual form's x, from 0 and from a
    // start, for each degree and wherever its start lies (the spare vector or the result).
    std::vector<double> g(79);
    for (size_t i = 0; i < g.size(); ++i) g[i] = 0.5 + double((i * 7) % 5);
    Smoothed s(test::chain(g, 0.3));
    const size_t n = 80;
    std::vector<double> f(n), x0(n);
    for (size_t i = 0; i < n; ++i) {
        f[i] = std::sin(0.7 * double(i)) + 0.1 * double(i % 3);
        x0[i] = std::cos(0.4 * double(i));
    }
    struct Case {
        bool fromZero;
        bool startInSpare;
    };
    for (int degree : {1, 2, 3, 4})
        for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}}) {
            std::vector<double> expected = c.fromZero ? std::vector<double>(n) : x0;
            chebyshevSmooth(s.level, MatrixRows<>{s.level.a}, f.data(), expected.data(), c.fromZero, degree, 1.0 / 30,
                            {});
            std::vector<double> out = x0, spare(n, -7.0);
            if (c.startInSpare) spare = x0, out.assign(n, -9.0);
            const double* start = c.fromZero ? nullptr : c.startInSpare ? spare.data() : out.data();
            chebyshevSmoothIterates(s.level, MatrixRows<>{s.level.a}, f.data(), start, out.data(), spare.data(), degree,
                                    1.0 / 30, {});
            double worst = 0, size = 0;
            for (size_t i = 0; i < n; ++i)
                worst = std::max(worst, std::abs(out[i] - expected[i])), size = std::max(size, std::abs(expected[i]));
            EXPECT_LT(worst, 1e-13 * size) << "degree " << degree << (c.fromZero ? " from 0" : " from a start")
                                           << (c.startInSpare ? " in the spare vector" : "");
        }
}

}  // namespace
}  // namespace velda
