#pragma once
// The heat balance that judges the convergence of the iteration: per corner node the heat that
// enters it from its neighbours, the zones and the fixed environments, and over the object the
// heat in against the heat out. Both are given as divergences in % of the heat passing through.
#include <cstddef>
#include <vector>

#include "core/solver/parallel.h"

namespace velda {

struct SystemMatrix;

/// The measures of one balance evaluation.
struct BalanceMeasures {
    float objectDivergence = 200;  ///< %: 200·|Qin + Qout| / (Qin − Qout), 0 without boundary flow
    float nodeDivergence = 200;    ///< %: 200 × the largest |net| / Σ|flows| of a node
};

class BalanceEvaluation {
public:
    /// Keeps a reference to the matrix, which must outlive the evaluation.
    explicit BalanceEvaluation(const SystemMatrix& m);

    /// The balance of the temperatures x (N values): sets the per-node boundary flows and
    /// returns both divergences. Sums are taken in fixed shares, so the results do not depend on
    /// the threads of `parallel`.
    BalanceMeasures evaluate(const double* x, const ParallelSettings& parallel);

    /// The heat entering each corner node from the environments and zones (W), of the last
    /// evaluation; 0 before the first.
    const std::vector<float>& boundaryFlows() const { return m_phi; }

    /// Bytes held beside the matrix.
    size_t bytes() const { return m_phi.capacity() * sizeof(float); }

private:
    const SystemMatrix& m_a;
    std::vector<float> m_phi;
};

}  // namespace velda
