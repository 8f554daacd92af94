/*
 * Solves a reference case on one grid level after another, each in a fresh model store, and
 * collects a series of values per quantity. Once all levels have run, the finest value alone
 * decides pass or fail, while the whole series goes to the convergence estimate. A failed level
 * leaves NaN in the series instead of ending the study.
 */
#include "core/validation/grid_study.h"

#include <cmath>
#include <limits>

#include "core/model/model_store.h"
#include "core/solver/solve_driver.h"

namespace velda {

ConvergenceEstimate estimateConvergence(const std::vector<double>& v)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    ConvergenceEstimate e{nan, nan, false};
    const size_t n = v.size();
    // Without two finite values at the fine end there is no difference to extrapolate from, so
    // order and value both stay NaN.
    if (n < 2 || !std::isfinite(v[n - 1]) || !std::isfinite(v[n - 2])) return e;
    const double last = v[n - 1] - v[n - 2];
    if (n >= 3 && std::isfinite(v[n - 3])) {
        const double before = v[n - 2] - v[n - 3];
        // Equal finest values leave nothing to extrapolate and would make the ratio below divide
        // by zero; the order stays NaN.
        if (last == 0) {
            e.value = v[n - 1];
            return e;
        }
        // Monotone and shrinking differences: the order they show, kept within what a
        // second-order scheme can plausibly show.
        if (before * last > 0 && std::fabs(last) < std::fabs(before)) {
            // For 3.8, 3.2, 3.05 the differences are -0.6 and -0.15: ratio 4, order 2, estimate
            // 3.05 - 0.15 / 3 = 3.
            e.order = std::log2(before / last);
            if (e.order >= 0.5 && e.order <= 6) {
                e.value = v[n - 1] + last / (std::pow(2.0, e.order) - 1);
                e.observed = true;
                return e;
            }
        }
    }
    // At order 2 each halving quarters the error, so what remains is a third of the last
    // difference. An order rejected above stays in e.order, with observed false.
    e.value = v[n - 1] + last / 3;  // the scheme's order 2
    return e;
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
        // NaN for every quantity keeps the values aligned with the levels.
        std::vector<double> values =
            r.succeeded() ? c.evaluate(*store) : std::vector<double>(quantities.size(), std::nan(""));
        for (size_t q = 0; q < quantities.size(); ++q)
            result.quantities[q].values.push_back(q < values.size() ? values[q] : std::nan(""));
        result.levels.push_back(run);
        finestConverged = run.converged;
        // Moved only after the evaluation has read the store; each level replaces the one before.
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
