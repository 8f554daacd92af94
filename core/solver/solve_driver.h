#pragma once
// The calculation: from the painted model to the temperature field and the per-colour results,
// in one or more cycles, with progress reports and polls for interruption. It runs in the
// caller's thread and keeps all its state in the store and in its own work arrays.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/solver/calculation_outcome.h"
#include "core/solver/parallel.h"
#include "core/solver/pcg_solver.h"
#include "core/solver/zone_validation.h"

namespace velda {

class ModelStore;
class ProgressReport;
class InterruptionPoll;

/// The narrowest cell, in metres, that a calculation accepts where it conducts: a thousandth of a
/// millimetre, far below any layer of a building and still nine orders of magnitude above
/// where the double-precision system loses the field.
inline constexpr double kMinimumCellWidth = 1e-6;

struct CalculationOptions {
    /// Start from the results file beside the store's document path when it fits the model.
    bool useStoredSolution = true;
    /// The threads of the calculation's loops and sweeps (`calculationParallelism` chooses them
    /// for the program and velda-cli); one thread by default.
    ParallelSettings parallel;
    /// The memory the calculation may use, in bytes; empty: what the system has available
    /// (`availableMemory`). A calculation estimated to need more is refused with outcome 1.
    std::optional<uint64_t> availableMemory;
    /// The preconditioner of the conjugate gradients (Kerno.prm prec): 0 the program's choice by
    /// the node count (`choosePreconditioner`), 1 the incomplete Cholesky factor, 2 multigrid.
    int preconditioner = 0;
    /// Where no stored solution was loaded: fills the store's new field (nodes numbered) as the
    /// starting point and returns true, as a convergence study starts a finer level from the
    /// coarser one's field; false leaves the uniform start.
    std::function<bool(ModelStore&)> startingPoint;
};

/// Wall-clock seconds of the phases of a calculation.
struct CalculationTimings {
    double setup = 0;      ///< painting, node numbering, zones, pattern, stored solution
    double assembly = 0;   ///< assembly and factorisation, all cycles
    double iteration = 0;  ///< conjugate-gradient iterations, all cycles
    double results = 0;    ///< extremes, heat flows and stored results
    double total = 0;
};

struct CalculationResult {
    Outcome outcome = Outcome::Success;
    bool interrupted = false;  ///< ended by the user; the partial field counts as a result
    /// The last cycle's iteration met its stop criteria; false when it stopped at the iteration
    /// limit (the field is kept as the result, but must be shown as not converged), after an
    /// interruption or a failure.
    bool converged = false;
    std::string message;    ///< the message to show for a failure (empty otherwise)
    int messageId = 0;      ///< its number
    ZoneError zoneError;    ///< colour and cell of a zone violation (outcomes 4 and 5)
    int32_t variables = 0;  ///< N
    int32_t corners = 0;    ///< Nc
    int cycles = 0;         ///< cycles run
    int cyclesAllowed = 1;
    int32_t iterations = 0;  ///< completed iterations, all cycles
    IterationState state;    ///< the measures at the end
    float cycleChange = 0;
    bool startedFromStoredSolution = false;
    int preconditioner = 0;  ///< the one used: 1 IC(0), 2 multigrid (0 when none was chosen)
    size_t workBytes = 0;    ///< bytes of the matrix, the preconditioner and the vectors
    int threads = 1;         ///< threads of the last iterations (the count can follow the load)
    /// The model has a second set of surface coefficients (hfrs) and the calculation solved it
    /// after the first, starting from the first's field; its iterations are counted in
    /// `iterations` too. The store's field and heat flows are the first set's.
    bool factorSetSolved = false;
    int32_t factorSetIterations = 0;
    double factorSetSeconds = 0;  ///< wall-clock seconds of the second solve
    /// Wall-clock seconds of the unit solves of a model with three or more environment
    /// temperatures (their iterations are the store's `coupling.iterations`, not counted in
    /// `iterations`; the result is the store's `coupling`).
    double superpositionSeconds = 0;
    CalculationTimings timings;

    bool succeeded() const { return outcome == Outcome::Success && !interrupted; }
};

/// The number of cycles: `cycl` when a used Cavity colour has a rule and `ccen` is set, else 1.
int cycleCount(const ModelStore& store);

/// Runs the calculation on the store. On success the store holds the new cell grid, node grid
/// and field (fieldPresent set), the per-colour results, the zone temperatures and the result
/// summary. After an interruption the partial field and per-colour results remain and the summary
/// is 0. After a failure the summary is 0; when the system was refused or the field stopped
/// being finite, no field is kept. A model with a second set of surface coefficients (hfrs) is
/// solved once more with them; the temperature factor and the colours' tminF come from that
/// solve, everything else from the first.
CalculationResult runCalculation(ModelStore& store, ProgressReport* progress = nullptr,
                                 InterruptionPoll* poll = nullptr, const CalculationOptions& options = {});

}  // namespace velda
