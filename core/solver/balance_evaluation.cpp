/*
 * Measures how far a temperature field is from heat balance. Each of the first nc matrix rows
 * yields its net flow, the sum of its absolute flows and its exchange with zones and fixed
 * environments. Shares of rows gather these separately and are merged afterwards into the two
 * divergences.
 */
#include "core/solver/balance_evaluation.h"

#include <algorithm>
#include <cmath>

#include "core/solver/system_matrix.h"

namespace velda {

BalanceEvaluation::BalanceEvaluation(const SystemMatrix& m) : m_a(m) {}

BalanceMeasures BalanceEvaluation::evaluate(const double* x, const ParallelSettings& par, float* phi) const
{
    const SystemMatrix& a = m_a;
    const int32_t nc = a.nc;
    const bool zoned = a.hasZones();
    struct Share {
        double qin = 0, qout = 0, worst = 0;
    };
    // Heat in and out summed share by share, so that they do not depend on the threads.
    const std::vector<Share> shares = sharedSums<Share>(par, nc, [&](int64_t first, int64_t last) {
        Share part;
        double& qin = part.qin;
        double& qout = part.qout;
        double& worst = part.worst;
        a.forRunPieces(int32_t(first), int32_t(last), [&](int32_t from, int32_t to, const StencilRun& run) {
            for (int32_t i = from; i < to; ++i) {
                const double ti = x[i];
                double net = 0, abs = 0, sumA = 0, flow = 0;
                auto edge = [&](double coef, int32_t j) {
                    if (coef == 0) return;
                    // A coupling is a negative matrix entry, so f is positive when heat enters the
                    // node: −0.25 · (14 − 5) = −2.25 W leaves it.
                    const double f = coef * (ti - x[j]);
                    net += f;
                    abs += std::fabs(f);
                    sumA += coef;
                };
                a.forEachNeighbour(run, i, [&](int32_t j, double coef) { edge(coef, j); });
                if (zoned)
                    for (int32_t m = a.cornerCouplings[size_t(i)]; m < a.cornerCouplings[size_t(i) + 1]; ++m) {
                        const double coef = a.couplingCoef[size_t(m)];
                        if (coef == 0) continue;
                        const double f = coef * (ti - x[a.couplingZone[size_t(m)]]);
                        net += f;
                        abs += std::fabs(f);
                        sumA += coef;
                        // Zone flows count as boundary flow; flows between neighbours do not, as
                        // they stay within the object.
                        flow += f;
                        if (f > 0)
                            qin += f;
                        else
                            qout += f;
                    }
                // Adding sumA cancels the couplings in the diagonal and leaves the conductance to
                // fixed environments. With 2.5 W/K to 20 °C and the node at 14 °C, s = 50 − 2.5 ·
                // 14 = 15 W.
                const double s = a.rhs[size_t(i)] - (a.diag[size_t(i)] + sumA) * ti;
                if (s != 0) {
                    net += s;
                    abs += std::fabs(s);
                    flow += s;
                    if (s > 0)
                        qin += s;
                    else
                        qout += s;
                }
                // Rows without flow or couplings are left out, which also avoids dividing by zero.
                if (abs != 0 && sumA != 0) worst = std::max(worst, std::fabs(net) / abs);
                if (phi) phi[i] = float(flow);
            }
        });
        return part;
    });
    double qin = 0, qout = 0, worst = 0;
    for (const Share& share : shares) {
        qin += share.qin;
        qout += share.qout;
        worst = std::max(worst, share.worst);
    }
    BalanceMeasures measures;
    measures.nodeDivergence = float(200.0 * worst);
    // qout is negative, so the difference is the total exchanged: 60 and −50 W give 200 · 10 / 110
    // = 18.2 %.
    measures.objectDivergence = qin - qout != 0 ? float(200.0 * std::fabs(qin + qout) / (qin - qout)) : 0.0f;
    return measures;
}

}  // namespace velda
