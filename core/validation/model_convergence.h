#pragma once
// The grid-convergence study of a user's model: the model solved on its own grid and on grids
// whose every cell is divided into k equal cells, with each quantity of its result list and the
// lowest inner surface temperature per level, the observed order, the Richardson estimate, the
// grid-convergence index and the refinement criterion of EN ISO 10211.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/parameter_set.h"
#include "core/solver/parallel.h"
#include "core/validation/grid_study.h"

namespace velda {

class ModelStore;
class ProgressReport;
class InterruptionPoll;

struct ConvergenceStudyOptions {
    /// Ascending whole numbers, 1 (the model's own grid) first; every further one at least 2.
    std::vector<int> factors{1, 2, 3};
    ParallelSettings parallel;
    int preconditioner = 0;  ///< as `CalculationOptions::preconditioner`
    /// The memory the levels may use; empty: what the system has available.
    std::optional<uint64_t> availableMemory;
    /// Each level after a solved one starts from that level's field, interpolated onto its grid
    /// (fewer iterations than from a uniform field; the result within the stop criteria).
    bool startFromCoarser = true;
};

/// Why a list of factors cannot make a study; empty when it can.
std::string convergenceFactorsRefusal(const std::vector<int>& factors);

enum class LevelStatus {
    Solved,        ///< converged; its values count
    NotConverged,  ///< stopped at the iteration limit; its values are left out
    Failed,        ///< refused by the calculation or the refinement (`message`); left out
    TooLarge,      ///< would not fit in memory (`message`); not calculated
    Interrupted,   ///< stopped by the user
    NotRun,        ///< after an interruption or a level too large
};

struct ConvergenceLevel {
    int factor = 1;
    std::array<int, 3> cells{};
    LevelStatus status = LevelStatus::NotRun;
    int32_t nodes = 0;
    int32_t iterations = 0;
    double seconds = 0;      ///< wall-clock time of the level (refinement and calculation)
    uint64_t peakBytes = 0;  ///< peak resident memory of the process during the level
    std::string message;     ///< why it was left out
};

struct ConvergenceQuantity {
    int id = -1;       ///< result list id; -1 for the lowest inner surface temperature
    std::string name;  ///< short name ("Q", "psi", "f", "tmin")
    std::string unit;
    std::vector<double> values;   ///< one per level (NaN where the level gave none)
    GridConvergence convergence;  ///< over the levels that were solved
    /// The finest two solved levels differ by less than the limit of EN ISO 10211.
    bool converged = false;
};

struct ConvergenceStudy {
    /// Why the study could not start (the calculation's refusal of the model); empty otherwise.
    std::string refusal;
    std::vector<ConvergenceLevel> levels;
    std::vector<ConvergenceQuantity> quantities;
    bool interrupted = false;
    double seconds = 0;  ///< the whole study
    int threads = 1;
    /// The factors of the levels that were solved, as the quantities' convergence uses them.
    std::vector<int> solvedFactors() const;
};

/// Told about the levels as the study goes; the default does nothing.
class ConvergenceObserver {
public:
    virtual ~ConvergenceObserver() = default;
    /// Level `index` (from 0) of `count` starts, on a grid of `cells`.
    virtual void levelStarted(int /*index*/, int /*count*/, const ConvergenceLevel& /*level*/) {}
    /// The calculation's progress while the level runs (may be null).
    virtual ProgressReport* progress() { return nullptr; }
    /// The level ended; `solved` is its model with the field when it was calculated (converged
    /// or not), else null.
    virtual void levelEnded(int /*index*/, const ConvergenceLevel& /*level*/, ModelStore* /*solved*/) {}
};

/// Runs the study on the model whose file bytes are `modelText` (the caller's store is never
/// touched, so a worker thread may run it); `params` gives the capacities and defaults of a
/// read model. Each level starts from the model's own grid.
ConvergenceStudy runConvergenceStudy(std::string_view modelText, const ParameterSet& params,
                                     const ConvergenceStudyOptions& options, ConvergenceObserver* observer = nullptr,
                                     InterruptionPoll* poll = nullptr);

}  // namespace velda
