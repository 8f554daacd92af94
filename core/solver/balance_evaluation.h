#pragma once
// The heat balance that judges the convergence of the iteration: per corner node the heat that
// enters it from its neighbours, the zones and the fixed environments, and over the object the
// heat in against the heat out. Both are given as divergences in % of the heat passing through.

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

    /// The balance of the temperatures x (N values): returns both divergences and, when
    /// `boundaryFlows` is given (nc values), the heat entering each corner node from the
    /// environments and zones (W). The iteration asks for no flows (the results take the heat
    /// flows from the field), so that it holds no vector for them. Sums are taken in fixed
    /// shares, so the results do not depend on the threads of `parallel`.
    BalanceMeasures evaluate(const double* x, const ParallelSettings& parallel, float* boundaryFlows = nullptr) const;

private:
    const SystemMatrix& m_a;
};

}  // namespace velda
