#pragma once
// Small matrices for the tests of the multigrid's pieces, built directly as compressed rows.
#include <cstdint>
#include <vector>

#include "core/solver/chebyshev_smoother.h"
#include "core/solver/multigrid_level.h"
#include "core/solver/sparse_matrix.h"

namespace velda::test {

/// A chain of n nodes: conductances g[i] between nodes i and i + 1 (n − 1 of them), a coupling
/// `ends` of the first and the last node to a fixed temperature.
inline SparseMatrix chain(const std::vector<double>& g, double ends = 1)
{
    const int32_t n = int32_t(g.size()) + 1;
    SparseMatrix a;
    a.rows = a.cols = n;
    a.start.push_back(0);
    for (int32_t i = 0; i < n; ++i) {
        const double left = i > 0 ? g[size_t(i - 1)] : ends, right = i + 1 < n ? g[size_t(i)] : ends;
        if (i > 0) a.col.push_back(i - 1), a.val.push_back(-left);
        a.col.push_back(i), a.val.push_back(left + right);
        if (i + 1 < n) a.col.push_back(i + 1), a.val.push_back(-right);
        a.start.push_back(int64_t(a.col.size()));
    }
    return a;
}

/// A level over the matrix `a` (rows firstOwn.. are own variables), prepared for the smoother, with
/// the strength ε.
inline MultigridLevel levelOf(const SparseMatrix& a, int32_t firstOwn, double strength = 0.04,
                              const ParallelSettings& par = {})
{
    MultigridLevel l;
    l.n = a.rows;
    l.firstOwn = firstOwn;
    l.a = a;
    multigrid::prepareSmoother(l, multigrid::MatrixRows<>{l.a}, par);
    l.strength2 = strength * strength;
    return l;
}

}  // namespace velda::test
