/*
 * Prepares and evaluates the unit solves of a superposition. Boundary colours are grouped into
 * environments, whose order fixes the indices used in the flows, the weighting points and the
 * matrix, so one list must serve throughout. For each solve a guard object sets the unit
 * temperatures in the store and restores them afterwards. The collected flows and point
 * temperatures then give the coupling coefficients and weighting factors.
 */
#include "core/solver/coupling_matrix.h"

#include <map>

#include "core/model/model_store.h"

namespace velda {

namespace {
bool takesPart(const ColourEntry& c) { return c.used && c.type == ColourType::Boundary && c.hglo != 0; }
}  // namespace

std::vector<CouplingEnvironment> couplingEnvironments(const ModelStore& store)
{
    // The map key does both jobs: colours with exactly the same float temperature share an entry,
    // and iteration runs from cold to warm.
    std::map<float, CouplingEnvironment> byTemperature;
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = store.colours[size_t(n)];
        if (!takesPart(c)) continue;
        CouplingEnvironment& e = byTemperature[c.temp];
        e.temperature = c.temp;
        e.colours.push_back(n);
    }
    std::vector<CouplingEnvironment> out;
    for (auto& [t, e] : byTemperature) out.push_back(std::move(e));
    return out;
}

bool needsSuperposition(const ModelStore& store) { return couplingEnvironments(store).size() >= 3; }

std::vector<double> environmentFlows(const ModelStore& store, const std::vector<CouplingEnvironment>& environments)
{
    std::vector<double> q;
    for (const CouplingEnvironment& e : environments) {
        double sum = 0;
        for (int n : e.colours) sum += double(store.colours[size_t(n)].heatIn) - store.colours[size_t(n)].heatOut;
        q.push_back(sum);
    }
    return q;
}

UnitTemperatures::UnitTemperatures(ModelStore& store, const std::vector<CouplingEnvironment>& environments, size_t unit)
    : m_store(store)
{
    // Saves the temperature of every colour, though only those in the environments are changed;
    // the other colours keep theirs during the solve.
    for (size_t n = 0; n < m_temp.size(); ++n) m_temp[n] = store.colours[n].temp;
    for (size_t e = 0; e < environments.size(); ++e)
        for (int n : environments[e].colours) store.colours[size_t(n)].temp = e == unit ? 1.0f : 0.0f;
}

UnitTemperatures::~UnitTemperatures()
{
    for (size_t n = 0; n < m_temp.size(); ++n) m_store.colours[n].temp = m_temp[n];
}

std::vector<TemperatureWeighting> weightingPoints(const ModelStore& store,
                                                  const std::vector<CouplingEnvironment>& environments)
{
    std::vector<TemperatureWeighting> out;
    // Starts at 1 because the environments are sorted by rising temperature, so index 0 is the
    // coldest.
    for (size_t e = 1; e < environments.size(); ++e) {
        int coldest = -1;
        for (int n : environments[e].colours) {
            const ColourEntry& c = store.colours[size_t(n)];
            if (c.tmin < kNoLowestTemperature && (coldest < 0 || c.tmin < store.colours[size_t(coldest)].tmin))
                coldest = n;
        }
        // An environment in which no colour has a lowest temperature gets no point. The result can
        // thus be shorter than the list, which is why each point stores its environment index.
        if (coldest < 0) continue;
        TemperatureWeighting w;
        w.environment = int(e);
        w.colour = coldest;
        for (int a = 0; a < 3; ++a) w.at[size_t(a)] = store.colours[size_t(coldest)].tminAt[a];
        out.push_back(w);
    }
    return out;
}

void buildCouplingCoefficients(CouplingCoefficients& c, const std::vector<std::vector<double>>& unitFlows,
                               const std::vector<std::vector<double>>& unitPoints, double scale)
{
    const size_t n = c.environments.size();
    // The flows of every unit solve, the last one from the others.
    std::vector<std::vector<double>> phi(unitFlows);
    // All unit solves together give zero flow, so the last is minus the sum of the others. With
    // (5, −2, −3) and (−2, 6, −4) it becomes (−3, −4, 7).
    std::vector<double> last(n, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k + 1 < n; ++k) last[i] -= phi[k][i];
    phi.push_back(last);
    // Heat from the unit environment leaves through the others, so their entering flow is negative
    // and the minus sign makes L positive. In the example above L_01 = −(−2 − 2)/2 = 2 at scale 1.
    c.L.assign(n * n, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j) c.L[i * n + j] = -(phi[j][i] + phi[i][j]) / 2 / scale;
    // The diagonal makes each row sum to zero, so equal temperatures give no flow. Row 0 of the
    // example has 2 and 3 beside the diagonal, which becomes −5.
    for (size_t i = 0; i < n; ++i) {
        double sum = 0;
        for (size_t j = 0; j < n; ++j)
            if (j != i) sum += c.L[i * n + j];
        c.L[i * n + i] = -sum;
    }
    for (size_t w = 0; w < c.weightings.size(); ++w) {
        std::vector<double>& g = c.weightings[w].g;
        g.assign(n, 0.0);
        double sum = 0;
        for (size_t k = 0; k + 1 < n; ++k) sum += g[k] = unitPoints[k][w];
        // The factors of a point add up to 1: with 0.2 and 0.3 from the solves, the last is 0.5.
        g[n - 1] = 1 - sum;
    }
}

}  // namespace velda
