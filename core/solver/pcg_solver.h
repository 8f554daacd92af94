#pragma once
// Preconditioned conjugate gradients on the assembled system: the loop of one cycle with any
// `Preconditioner` (the incomplete Cholesky factor or multigrid), stopped by the largest
// temperature change and the heat balance (`BalanceEvaluation`) against the criteria of the
// calculation.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/model/large_vector.h"
#include "core/model/model_settings.h"
#include "core/solver/balance_evaluation.h"
#include "core/solver/parallel.h"

namespace velda {

struct SystemMatrix;
class InterruptionPoll;
class Preconditioner;

/// The iteration state shown in the progress window; it persists between cycles.
struct IterationState {
    int32_t iteration = 0;         ///< iteration number k of the current cycle
    int32_t completed = 0;         ///< iterations completed in the current cycle
    float maxDeltaT = 0;           ///< largest |α·p_i| of the last iteration, °C
    float objectDivergence = 200;  ///< %
    float nodeDivergence = 200;    ///< %
};

/// What one cycle did.
struct CycleResult {
    int32_t iterations = 0;  ///< completed iterations
    bool converged = false;  ///< ended by the stop test or by a vanishing change
};

class PcgSolver {
public:
    /// Allocates the work vectors for the matrix; the matrix and the preconditioner must outlive
    /// the solver. The loops share their work as `parallel` says; the preconditioner is set up by
    /// the caller after every assembly.
    PcgSolver(const SystemMatrix& m, Preconditioner& preconditioner, const ParallelSettings& parallel = {});

    /// One cycle: iterates x (N values) to the stop criteria. With `fieldPresent` the residual
    /// is computed from x, otherwise x starts at 0 and `fieldPresent` is set. `report` is called
    /// after every iteration and once at the end with the shown iteration number. Throws
    /// CalculationInterrupted from a poll (x then holds the last completed update) and
    /// CalculationFailure (FieldNotFinite) when the iteration stops being finite.
    CycleResult iterate(double* x, bool& fieldPresent, const CalculationSettings& settings, IterationState& state,
                        const std::function<void(const IterationState&)>& report, InterruptionPoll* poll = nullptr);

    /// Bytes held by the vectors (not the preconditioner's).
    size_t bytes() const;

    /// How the work is shared out now (the thread count may have followed the load).
    const ParallelSettings& parallel() const { return m_parallel; }
    /// The iterations and the preconditioner share their work over `threads` threads from now on.
    void followThreads(int threads);

private:
    /// r = b − A·x, or x = 0 and r = b when there is no field yet.
    void startResidual(double* x, bool& fieldPresent);
    /// The search direction p from z: z itself first, then z + (ρ/ρ_prev)·p.
    void updateDirection(bool first, double rho, double rhoPrev);
    /// q = A·p and the step α = ρ / p·q.
    double stepLength(double rho, InterruptionPoll* poll);
    /// x += α·p and r −= α·q; the largest |α·p_i|.
    double step(double* x, double alpha);
    /// The divergences of the heat balance at x into the state.
    void evaluateBalance(const double* x, IterationState& st);

    const SystemMatrix& m_a;
    Preconditioner& m_preconditioner;
    ParallelSettings m_parallel;
    BalanceEvaluation m_balance;
    WorkBuffer<double> m_r, m_p, m_q;  ///< each written before it is read
    /// Cleared: the IC(0) sweeps read a row's own entry, times a zero factor, where it lacks a
    /// neighbour, before they write it.
    std::vector<double> m_z;
};

}  // namespace velda
