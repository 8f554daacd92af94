/*
 * Judges how results settle as a grid is refined, and runs a validation case through such a
 * series. Both estimators expect values from coarse to fine and work from the last two or three:
 * estimateConvergence assumes that each step halves the cells, while gridConvergence takes the
 * refinement factors and adds an error band and a kind. runGridStudy builds, solves and evaluates
 * the case level by level, then passes each quantity's values to estimateConvergence.
 */
#include "core/validation/grid_study.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model/model_store.h"
#include "core/solver/solve_driver.h"

namespace velda {

// The value is NaN when either of the two finest results is missing or not finite. For 10, 11,
// 11.25 the differences are 1 and 0.25, so the order is log2(4) = 2 and the value 11.25 + 0.25 / 3
// = 11.333.
ConvergenceEstimate estimateConvergence(const std::vector<double>& v)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    ConvergenceEstimate e{nan, nan, false};
    const size_t n = v.size();
    if (n < 2 || !std::isfinite(v[n - 1]) || !std::isfinite(v[n - 2])) return e;
    const double last = v[n - 1] - v[n - 2];
    if (n >= 3 && std::isfinite(v[n - 3])) {
        const double before = v[n - 2] - v[n - 3];
        if (last == 0) {
            e.value = v[n - 1];
            return e;
        }
        // Monotone and shrinking differences: the order they show, kept within what a
        // second-order scheme can plausibly show.
        if (before * last > 0 && std::fabs(last) < std::fabs(before)) {
            e.order = std::log2(before / last);
            if (e.order >= 0.5 && e.order <= 6) {
                e.value = v[n - 1] + last / (std::pow(2.0, e.order) - 1);
                e.observed = true;
                return e;
            }
        }
    }
    // Also reached when the order fell outside 0.5 .. 6: e.order then keeps that figure while
    // observed stays false. The 3 is 2^2 - 1, which holds for halved cells.
    e.value = v[n - 1] + last / 3;  // the scheme's order 2
    return e;
}

namespace {

/// Equal within what the float results and the solver's stop criteria can tell apart.
bool sameValue(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b)); }

/// The ratio of the coarse to the fine difference that order p gives on spacings refined by `rc`
/// (coarse step) and `rf` (fine step); r^p when both are r.
double differenceRatio(double p, double rc, double rf)
{
    // With an error of h^p and the finest spacing taken as 1, the coarse difference is (rc * rf)^p
    // - rf^p and the fine one rf^p - 1. For p = 2, rc = 2 and rf = 1.5 that is 6.75 / 1.25 = 5.4.
    return std::pow(rf, p) * (std::pow(rc, p) - 1) / (std::pow(rf, p) - 1);
}

/// The order that gives the ratio `ratio`, by bisection (the ratio grows with the order); NaN
/// outside 0.01 .. 20.
double orderOfRatio(double ratio, double rc, double rf)
{
    double lo = 0.01, hi = 20;
    if (!(ratio >= differenceRatio(lo, rc, rf)) || !(ratio <= differenceRatio(hi, rc, rf)))
        return std::numeric_limits<double>::quiet_NaN();
    for (int n = 0; n < 200 && hi - lo > 1e-12; ++n) {
        const double mid = (lo + hi) / 2;
        (differenceRatio(mid, rc, rf) < ratio ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace

GridConvergence gridConvergence(const std::vector<double>& values, const std::vector<int>& factors)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    GridConvergence g{ConvergenceKind::TooFewLevels, nan, nan, nan, 0, nan};
    const size_t n = std::min(values.size(), factors.size());
    if (n == 0) return g;
    if (n == 1) {
        g.estimate = values[0];
        return g;
    }
    const double fine = values[n - 1], next = values[n - 2];
    // Going from factor 2 to 3 makes the spacing 1.5 times smaller. The factors must rise: two
    // equal ones give rf = 1 and a zero divisor below.
    const double rf = double(factors[n - 1]) / factors[n - 2];
    // A difference within the noise is set to exactly 0, so that the tests below do not read an
    // order or a direction out of it.
    const double last = sameValue(fine, next) ? 0.0 : fine - next;
    if (fine != 0)
        g.differencePercent = 100 * std::fabs(last) / std::fabs(fine);
    else
        g.differencePercent = last == 0 ? 0 : nan;
    // The band from the two finest levels with the scheme's order, for two levels and wherever
    // the three do not give an order to trust.
    auto twoLevelBand = [&](ConvergenceKind kind) {
        g.kind = kind;
        g.safetyFactor = kGciSafetyTwoLevels;
        g.gci = kGciSafetyTwoLevels * std::fabs(last) / (std::pow(rf, kFormalOrder) - 1);
        return g;
    };
    if (n == 2) {
        g.estimate = fine + last / (std::pow(rf, kFormalOrder) - 1);
        return twoLevelBand(ConvergenceKind::TwoLevels);
    }
    const double coarse = values[n - 3];
    const double rc = double(factors[n - 2]) / factors[n - 3];
    const double before = sameValue(next, coarse) ? 0.0 : next - coarse;
    if (last == 0 && before == 0) {
        g.kind = ConvergenceKind::Exact;
        g.estimate = fine;
        g.gci = 0;
        g.safetyFactor = kGciSafetyThreeLevels;
        return g;
    }
    // The zero tests come before the division by last. A change that follows two equal coarser
    // values counts as not monotone too.
    if (last == 0) return twoLevelBand(ConvergenceKind::LastTwoEqual);
    if (before == 0 || before * last < 0) return twoLevelBand(ConvergenceKind::NotMonotone);
    // The order is stored before it is tested, so convergenceNote can print one that is out of
    // range; the negated test below catches NaN as well.
    g.order = orderOfRatio(before / last, rc, rf);
    if (!(g.order >= kLowestTrustedOrder && g.order <= kHighestTrustedOrder))
        return twoLevelBand(ConvergenceKind::OrderOutOfRange);
    g.kind = ConvergenceKind::Observed;
    const double divisor = std::pow(rf, g.order) - 1;
    g.estimate = fine + last / divisor;
    g.safetyFactor = kGciSafetyThreeLevels;
    g.gci = kGciSafetyThreeLevels * std::fabs(last) / divisor;
    return g;
}

CaseResult runGridStudy(const ValidationCase& c, int levels, const ParallelSettings& parallel,
                        const std::function<void(const std::string&)>& progress)
{
    CaseResult result;
    result.number = c.number();
    result.title = c.title();
    const std::vector<ValidationQuantity> quantities = c.quantities();
    for (const ValidationQuantity& q : quantities) result.quantities.push_back(QuantityResult{q, {}, 0, false, {}});
    bool finestConverged = false;
    for (int level = 0; level < levels; ++level) {
        auto store = std::make_shared<ModelStore>(validationCapacities());
        c.build(*store, level);
        result.settings = store->settings;
        LevelRun run;
        run.level = level + 1;
        run.cells = {store->nx(), store->ny(), store->nz()};
        if (progress)
            progress("geval " + std::to_string(c.number()) + ", niveau " + std::to_string(level + 1) + ": " +
                     std::to_string(run.cells[0]) + " x " + std::to_string(run.cells[1]) + " x " +
                     std::to_string(run.cells[2]) + " cellen");
        CalculationOptions options;
        options.useStoredSolution = false;
        options.parallel = parallel;
        const CalculationResult r = runCalculation(*store, nullptr, nullptr, options);
        run.nodes = r.variables;
        run.iterations = r.iterations;
        run.converged = r.succeeded() && r.converged;
        run.seconds = r.timings.total;
        if (!r.succeeded()) run.failure = r.message.empty() ? "onderbroken" : r.message;
        // A failed level still adds one NaN per quantity, which keeps the values in step with the
        // levels. evaluate reads the solved store, so it must run before the store is moved into
        // result.finest.
        std::vector<double> values =
            r.succeeded() ? c.evaluate(*store) : std::vector<double>(quantities.size(), std::nan(""));
        for (size_t q = 0; q < quantities.size(); ++q)
            result.quantities[q].values.push_back(q < values.size() ? values[q] : std::nan(""));
        result.levels.push_back(run);
        // Overwritten on each level, so the last one decides; a failure on a coarser level does
        // not by itself fail the case.
        finestConverged = run.converged;
        result.finest = std::move(store);
    }
    result.pass = finestConverged && levels > 0;
    for (QuantityResult& q : result.quantities) {
        const double finest = q.values.empty() ? std::nan("") : q.values.back();
        q.deviation = finest - q.quantity.reference;
        q.pass = q.quantity.passes(finest);
        q.estimate = estimateConvergence(q.values);
        result.pass = result.pass && q.pass;
    }
    return result;
}

}  // namespace velda
