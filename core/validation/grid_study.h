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
