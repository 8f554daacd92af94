#pragma once
// The grid-convergence study of a reference case: the case solved on successively halved grids,
// its quantities per level against the standard, with the observed order of convergence and a
// Richardson estimate of the grid-independent value.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/model/model_settings.h"
#include "core/solver/parallel.h"
#include "core/validation/validation_case.h"

namespace velda {

class ModelStore;

/// The observed order and the extrapolated value of a sequence of values on grids halved from one
/// to the next (coarse to fine).
struct ConvergenceEstimate {
    double order = 0;       ///< observed order from the three finest values; NaN when not monotone
    double value = 0;       ///< Richardson estimate; NaN with fewer than two values
    bool observed = false;  ///< the estimate uses the observed order (otherwise the scheme's order 2)
};
ConvergenceEstimate estimateConvergence(const std::vector<double>& values);

/// What the values of a grid study on grids refined by any factors say about the finest one.
enum class ConvergenceKind {
    TooFewLevels,     ///< fewer than two values
    Exact,            ///< the same value on every level: no discretisation error to see
    Observed,         ///< three levels converging monotonically with an order within 0.5 .. 3
    TwoLevels,        ///< two levels: the scheme's order 2 assumed
    LastTwoEqual,     ///< the two finest values are equal, the coarser one is not
    OrderOutOfRange,  ///< monotone, but the observed order is outside 0.5 .. 3 (or not found)
    NotMonotone,      ///< the differences change sign
};

/// Safety factors of Roache's grid-convergence index: three levels with an observed order, and
/// two levels (or an order that cannot be trusted) with the scheme's order.
constexpr double kGciSafetyThreeLevels = 1.25;
constexpr double kGciSafetyTwoLevels = 3.0;
/// The order the discretisation has in theory, used when none can be observed.
constexpr double kFormalOrder = 2.0;
/// The observed orders that a Richardson estimate is trusted within.
constexpr double kLowestTrustedOrder = 0.5;
constexpr double kHighestTrustedOrder = 3.0;
/// EN ISO 10211: refining may change the result by less than this (in % of the finer value).
constexpr double kRefinementLimitPercent = 1.0;

/// The study of one quantity over grids refined by `factors` (ascending whole numbers, the cells
/// of the coarsest divided `factors[0]` times), values coarse to fine; the last three at most
/// are used.
struct GridConvergence {
    ConvergenceKind kind = ConvergenceKind::TooFewLevels;
    double order = 0;              ///< observed order; NaN when none was found or used
    double estimate = 0;           ///< Richardson estimate; NaN where it would mean nothing
    double gci = 0;                ///< error band of the finest value (absolute, its unit); NaN with one level
    double safetyFactor = 0;       ///< of the band: 1.25 or 3
    double differencePercent = 0;  ///< finest against the next, % of the finest; NaN with one level
};
GridConvergence gridConvergence(const std::vector<double>& values, const std::vector<int>& factors);

struct LevelRun {
    int level = 0;               ///< 1 the coarsest
    std::array<int, 3> cells{};  ///< nx, ny, nz
    int32_t nodes = 0;           ///< N
    int32_t iterations = 0;
    bool converged = false;
    double seconds = 0;
    std::string failure;  ///< the calculation's message when it failed
};

struct QuantityResult {
    ValidationQuantity quantity;
    std::vector<double> values;  ///< per level, coarse to fine (NaN where none)
    double deviation = 0;        ///< finest minus reference
    bool pass = false;
    ConvergenceEstimate estimate;
};

struct CaseResult {
    int number = 0;
    std::string title;
    std::vector<LevelRun> levels;
    std::vector<QuantityResult> quantities;
    CalculationSettings settings;        ///< the stop criteria of the case's models
    bool pass = false;                   ///< every quantity within its tolerance on the finest level, which converged
    std::shared_ptr<ModelStore> finest;  ///< the solved model of the finest level
};

/// Solves the case on `levels` levels (0 .. levels − 1) and compares. `progress` (if any) is told
/// the level and grid before each calculation.
CaseResult runGridStudy(const ValidationCase& c, int levels, const ParallelSettings& parallel,
                        const std::function<void(const std::string&)>& progress = {});

}  // namespace velda
