/*
 * Holds what the reference cases share: the pass test for one quantity, the list of cases, the
 * store capacities and the planes along an axis.
 */
#include "core/validation/validation_case.h"

#include <cmath>

#include "core/model/grid_grading.h"
#include "core/validation/iso10211_cases.h"

namespace velda {

bool ValidationQuantity::passes(double value) const
{
    // The magnitude keeps a relative allowance positive for a negative reference: 0.01 of −50
    // allows 0.5.
    const double allowed = relative ? tolerance * std::fabs(reference) : tolerance;
    // The reference values are given to the last decimal shown; compare at that precision.
    return std::isfinite(value) && std::fabs(value - reference) <= allowed * (1 + 1e-9);
}

// Every call makes new case objects, which the caller owns.
std::vector<std::unique_ptr<ValidationCase>> iso10211Cases()
{
    std::vector<std::unique_ptr<ValidationCase>> cases;
    cases.push_back(makeIso10211Case1());
    cases.push_back(makeIso10211Case2());
    cases.push_back(makeIso10211Case3());
    cases.push_back(makeIso10211Case4());
    return cases;
}

Capacities validationCapacities()
{
    Capacities c;
    c.mcrd = 1000;
    c.mblk = 100;
    return c;
}

std::vector<double> axisPlanes(const std::vector<double>& object, int level, double before, double after)
{
    std::vector<double> p = refinedPlanes(object, level);
    // Added after refinement, so each margin stays one cell wide on every level: planes from 0 to
    // 100 with `before` 500 gain one at −500.
    if (before > 0) p.insert(p.begin(), p.front() - before);
    if (after > 0) p.push_back(p.back() + after);
    return p;
}

}  // namespace velda
