#pragma once
// The incomplete Cholesky factor without fill-in of the corner block (zones by their diagonal)
// as the preconditioner of the conjugate gradients.
//
// The factor and both triangular solves are wavefront sweeps over the grid lines along Z
// (`WavefrontSweep`): every node is computed with the same operations in the same order as in
// one sequential sweep, and r·z is summed line by line in line order, so the results do not
// depend on the number of threads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/solver/parallel.h"
#include "core/solver/preconditioner.h"
#include "core/solver/wavefront_sweep.h"

namespace velda {

struct SystemMatrix;
class InterruptionPoll;

/// Bytes per variable of the factor: 1 / D in double and six quotients in single precision (for
/// the memory check of a calculation).
inline constexpr uint64_t kIncompleteCholeskyBytesPerNode = 8 + 6 * 4;

class IncompleteCholesky final : public Preconditioner {
public:
    /// Allocates the factor for the matrix, which must outlive the preconditioner.
    explicit IncompleteCholesky(const SystemMatrix& m, const ParallelSettings& parallel = {});

    /// Computes the factor of the current coefficients. Throws CalculationInterrupted from a poll.
    void setup(InterruptionPoll* poll = nullptr) override;

    /// z := M⁻¹·r by a forward and a backward sweep; returns r·z.
    double apply(const double* r, double* z) const override;

    /// Bytes held by the factor and the per-line sums.
    size_t bytes() const override;

    /// The sweeps give the same numbers on any number of threads, so they follow the loop's.
    void followThreads(int threads) override { m_parallel.threads = threads; }

private:
    const SystemMatrix& m_a;
    ParallelSettings m_parallel;
    WavefrontSweep m_sweep;
    // The factor L·Lᵀ with diagonal D, computed in double precision and stored for the two
    // sweeps with every row already divided by its diagonal, so that each node costs
    // multiplications only and the chain from one node to the next along a line is a single
    // multiply-subtract. The off-diagonal quotients are kept in single precision: the sweeps are
    // bound by memory traffic, and the preconditioner only steers the iteration, whose residual
    // and balance are computed with the double-precision matrix.
    std::vector<double> m_invD;                 ///< N: 1 / D
    std::vector<float> m_fz;                    ///< Nc + 1: L[n][n−1] / D[n]
    std::vector<float> m_fy, m_fx;              ///< Nc: L[n][−Y neighbour] / D[n], L[n][−X neighbour] / D[n]
    std::vector<float> m_bz, m_by, m_bx;        ///< Nc: L[+Z/+Y/+X neighbour][n] / D[n]
    mutable std::vector<double> m_linePartial;  ///< per grid line (i, j): its share of r·z
};

}  // namespace velda
