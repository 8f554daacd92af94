#pragma once
// Preconditioned conjugate gradients on the assembled system, with an incomplete Cholesky factor
// without fill-in on the corner block (zones by their diagonal) and the heat-balance measures
// that judge convergence.
//
// The factor and both triangular solves are sweeps over the grid lines along Z: line (i, j) needs
// only lines (i − 1, j) and (i, j − 1), so threads can sweep bands of lines by wavefronts. Every
// node is computed with the same operations in the same order as in one sequential sweep,
// whatever the number of threads.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/model/model_settings.h"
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
    /// Allocates the work vectors and the factor for the matrix (which must outlive the solver);
    /// the loops and sweeps share their work as `parallel` says.
    explicit PcgSolver(const SystemMatrix& m, const ParallelSettings& parallel = {});

    /// Computes the incomplete Cholesky factor of the current coefficients.
    void factorise(InterruptionPoll* poll = nullptr);

    /// One cycle: iterates x (N values) to the stop criteria. With `fieldPresent` the residual
    /// is computed from x, otherwise x starts at 0 and `fieldPresent` is set. `report` is called
    /// after every iteration and once at the end with the shown iteration number. Throws
    /// CalculationInterrupted from a poll (x then holds the last completed update) and
    /// CalculationFailure (FieldNotFinite) when the iteration stops being finite.
    CycleResult iterate(double* x, bool& fieldPresent, const CalculationSettings& settings, IterationState& state,
                        const std::function<void(const IterationState&)>& report, InterruptionPoll* poll = nullptr);

    /// The heat balance of x: sets the per-node boundary flows and both divergences.
    void evaluateBalance(const double* x, IterationState& state);

    /// z := M⁻¹·r; returns r·z.
    double applyPreconditioner(const double* r, double* z) const;

    /// Iterates with `other` (set up by the caller, outliving its use here) instead of the
    /// incomplete Cholesky factor; null returns to the factor.
    void usePreconditioner(const Preconditioner* other) { m_other = other; }

    /// The heat entering each corner node from the environments and zones (W), of the last
    /// balance evaluation; 0 before the first.
    std::vector<float>& boundaryFlows() { return m_phi; }
    const std::vector<float>& boundaryFlows() const { return m_phi; }

    /// Bytes held by the vectors and the factor.
    size_t bytes() const;

    /// How the work is shared out now (the thread count may have followed the load).
    const ParallelSettings& parallel() const { return m_parallel; }

private:
    /// Calls body(begin, end, line) for the node range of every grid line, in the order of a
    /// forward (or backward) sweep as far as the lines depend on one another.
    template <class LineBody>
    void sweep(bool backward, LineBody body) const;

    const SystemMatrix& m_a;
    ParallelSettings m_parallel;
    const Preconditioner* m_other = nullptr;
    // The factor L·Lᵀ with diagonal D, computed in double precision and stored for the two
    // sweeps with every row already divided by its diagonal, so that each node costs
    // multiplications only and the chain from one node to the next along a line is a single
    // multiply-subtract. The off-diagonal quotients are kept in single precision: the sweeps are
    // bound by memory traffic, and the preconditioner only steers the iteration, whose residual
    // and balance are computed with the double-precision matrix.
    std::vector<double> m_invD;           ///< N: 1 / D
    std::vector<float> m_fz;              ///< Nc + 1: L[n][n−1] / D[n]
    std::vector<float> m_fy, m_fx;        ///< Nc: L[n][−Y neighbour] / D[n], L[n][−X neighbour] / D[n]
    std::vector<float> m_bz, m_by, m_bx;  ///< Nc: L[+Z/+Y/+X neighbour][n] / D[n]
    std::vector<double> m_r, m_z, m_p, m_q;
    std::vector<float> m_phi;
    std::vector<int64_t> m_nodesBelowRow;       ///< nodes in the line rows j' < j, over all planes
    mutable std::vector<double> m_linePartial;  ///< per grid line (i, j): its share of a dot product
};

}  // namespace velda
