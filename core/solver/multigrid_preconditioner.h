#pragma once
// A smoothed-aggregation algebraic multigrid preconditioner for the assembled system.
//
// Nodes joined by strong couplings are grouped into aggregates; the piecewise constant
// interpolation from the aggregates is smoothed with one damped Jacobi step of the matrix
// without its weak couplings, so that it follows the conductivities (a jump of 10^4, cells a
// thousand times longer than wide). Each coarser matrix is the Galerkin product Pᵀ·A·P; the
// coarsest is factorised densely. One application is a V-cycle with the same Chebyshev
// polynomial smoother (in D⁻¹·A) before and after the coarse correction, so that it is symmetric
// and positive definite and conjugate gradients stay valid. A zone variable, which couples
// weakly with each of its many corners, keeps a coarse variable of its own on every level.
//
// The interpolation from the first coarse level is not stored: the cycle computes P·x and Pᵀ·r
// from the system, the aggregate of each row, one weight per row and a byte of its strong
// neighbours, which costs about one product with the matrix each way and saves the bytes of P
// and Pᵀ; the coarser levels, a few per cent of the size, store theirs. Every sum is taken in an
// order fixed by the matrix alone, so that the cycle gives the same bits on any number of threads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/solver/parallel.h"
#include "core/solver/preconditioner.h"

namespace velda {

struct SystemMatrix;
struct SparseMatrix;
class InterruptionPoll;
struct MultigridLevel;
namespace multigrid {
struct SystemRows;
template <class Value>
struct MatrixRows;
}  // namespace multigrid

/// Bytes per variable that the levels may hold at most, with what the set-up holds for a while
/// (the rows of the next level's matrix while they are gathered), for the memory check of a
/// calculation: about 71 are held after the set-up at 1 to 4 M nodes (the finest level's second
/// smoothing vector is the conjugate gradients' lent q, counted with them), and the set-up's
/// resident peak, reached before the iteration's vectors are made, is about 68 to 74 above what
/// was held before it (multigrid_bench). The rest covers what the allocator keeps.
inline constexpr uint64_t kMultigridBytesPerNode = 90;

struct MultigridSettings {
    double strength = 0.04;           ///< a coupling is strong when a_ij² > strength²·|a_ii·a_jj| (finest level)
    int smootherDegree = 3;           ///< degree of the Chebyshev smoother on each side of the correction
    double smootherLower = 1.0 / 30;  ///< lower end of the smoothed spectrum, as part of its upper end
    int32_t coarsestRows = 600;       ///< coarsening stops at this many rows or fewer
    int maxLevels = 25;
};

/// Seconds of the last set-up by step, summed over the levels: for the benchmark.
struct MultigridSetupTimes {
    double smoother = 0, strength = 0, aggregation = 0, weights = 0, members = 0, interpolation = 0, finestProduct = 0,
           coarseProducts = 0, vectors = 0;
};

class MultigridPreconditioner final : public Preconditioner {
public:
    /// Keeps a reference to the matrix, which must outlive the preconditioner.
    explicit MultigridPreconditioner(const SystemMatrix& m, const ParallelSettings& parallel = {},
                                     const MultigridSettings& settings = {});
    ~MultigridPreconditioner() override;

    /// Builds the levels from the current coefficients. Throws CalculationInterrupted from a poll.
    void setup(InterruptionPoll* poll = nullptr) override;

    /// z := M⁻¹·r (one V-cycle from z = 0); returns r·z.
    double apply(const double* r, double* z) const override;

    /// Bytes held by the levels and their work vectors (not the system matrix).
    size_t bytes() const override;

    /// The cycle gives the same bits on any number of threads, so it follows the loop's count.
    void followThreads(int threads) override { m_parallel.threads = threads; }

    /// The finest level's spare iterate q becomes the lent vector (null: a vector of its own).
    void lendWorkVector(double* v) override;

    /// The levels, the finest first (0 before set-up).
    int levels() const;
    /// Rows of a level.
    int32_t rows(int level) const;
    /// Stored entries of a coarse level's matrix (0 for the finest, which uses the system matrix,
    /// and for a densely factorised one).
    int64_t matrixEntries(int level) const;
    /// Entries of the interpolation to a level from the level above (0 for the finest); from the
    /// finest level, the terms that the cycle computes, not stored.
    int64_t interpolationEntries(int level) const;
    /// The steps of the last set-up.
    const MultigridSetupTimes& setupTimes() const { return m_times; }

private:
    /// Builds the next coarser level from level l, whose matrix `rows` gives, with the strength
    /// ε; null where the coarsening ends (the coarsest size, the level limit, a stall).
    template <class Rows>
    std::unique_ptr<MultigridLevel> coarsen(MultigridLevel& l, const Rows& rows, double strength,
                                            InterruptionPoll* poll);
    /// The Galerkin product Pᵀ·A·P from the finest level (P computed, not stored) or from a
    /// coarse one (P and Pᵀ stored), into the matrix of `next` in single precision.
    template <class StrongOf>
    void coarseMatrix(MultigridLevel& l, const multigrid::SystemRows& rows, const StrongOf& strongOf, int32_t coarse,
                      InterruptionPoll* poll, MultigridLevel& next);
    template <class StrongOf>
    void coarseMatrix(MultigridLevel& l, const multigrid::MatrixRows<float>& rows, const StrongOf& strongOf,
                      int32_t coarse, InterruptionPoll* poll, MultigridLevel& next);
    /// The coarsest level's dense factor, or its matrix in single precision when it is too large.
    void factorCoarsest();
    void makeWorkVectors();
    void smooth(size_t level, const double* f, double* x, bool zeroStart) const;
    /// y := A·x for a stored P or Pᵀ with its values in single precision.
    void multiplyStored(const SparseMatrix& a, const std::vector<float>& val, const double* x, double* y) const;
    /// The finest level's smoothing from `start` (null: from 0) into x.
    void smoothFinest(const double* f, const double* start, double* x) const;
    void residual(size_t level, const double* f, const double* x, double* r) const;
    void cycle(size_t level, const double* f, double* x) const;
    void coarseSolve(const double* f, double* x) const;
    /// Calls body(rows) with the rows of a level's matrix: the system's on the finest, the stored
    /// ones in single precision on a coarse level.
    template <class Body>
    decltype(auto) withRows(size_t level, Body&& body) const;

    const SystemMatrix& m_a;
    ParallelSettings m_parallel;
    MultigridSettings m_settings;
    std::vector<std::unique_ptr<MultigridLevel>> m_levels;
    MultigridSetupTimes m_times;
    double* m_lent = nullptr;            ///< the caller's vector, the finest level's q
    std::vector<double> m_coarseFactor;  ///< the coarsest matrix's Cholesky factor, row by row (lower)
};

}  // namespace velda
