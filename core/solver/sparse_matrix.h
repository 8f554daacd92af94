#pragma once
// A general sparse matrix in compressed rows, for the levels of the multigrid preconditioner:
// built from the assembled system, multiplied, transposed and multiplied with another.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/solver/parallel.h"

namespace velda {

struct SystemMatrix;

struct SparseMatrix {
    int32_t rows = 0, cols = 0;
    std::vector<int64_t> start;  ///< rows + 1: row r holds entries start[r] .. start[r + 1] − 1
    std::vector<int32_t> col;
    std::vector<double> val;

    int64_t entries() const { return start.empty() ? 0 : start.back(); }
    /// y := A·x.
    void multiply(const double* x, double* y, const ParallelSettings& parallel = {}) const;
    /// The diagonal entries (0 where a row has none).
    std::vector<double> diagonal(const ParallelSettings& parallel = {}) const;
    /// Bytes held by the arrays.
    size_t bytes() const;
};

/// The whole system (corners and zones) in compressed rows, without its zero coefficients.
SparseMatrix sparseFromSystem(const SystemMatrix& m, const ParallelSettings& parallel = {});

/// Aᵀ.
SparseMatrix transpose(const SparseMatrix& a);

/// A·B (A.cols == B.rows), every row's entries in the order of their first contribution.
SparseMatrix product(const SparseMatrix& a, const SparseMatrix& b, const ParallelSettings& parallel = {});

}  // namespace velda
