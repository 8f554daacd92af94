#pragma once
// Superposition for a model with three or more environment temperatures (EN ISO 10211): one
// solve per environment at a unit temperature with the others at 0 gives the coupling
// coefficients L_ij and the temperature weighting factors g. The solves themselves are the
// driver's; this is what goes in and what comes out of them.
#include <array>
#include <vector>

#include "core/model/coupling_result.h"

namespace velda {

class ModelStore;

/// The environments of the store: the used Boundary colours with hglo not 0, grouped by their
/// temperature, by rising temperature.
std::vector<CouplingEnvironment> couplingEnvironments(const ModelStore& store);

/// True when the store has three or more environments, so that a calculation also solves by
/// superposition.
bool needsSuperposition(const ModelStore& store);

/// The heat entering the object from each environment now in the store's colours (heat in minus
/// heat out of its colours), W.
std::vector<double> environmentFlows(const ModelStore& store, const std::vector<CouplingEnvironment>& environments);

/// While it lives, environment `unit` is at 1 °C and every other at 0 °C; the destructor (also
/// when an exception unwinds) puts the temperatures back.
class UnitTemperatures {
public:
    UnitTemperatures(ModelStore& store, const std::vector<CouplingEnvironment>& environments, size_t unit);
    ~UnitTemperatures();
    UnitTemperatures(const UnitTemperatures&) = delete;
    UnitTemperatures& operator=(const UnitTemperatures&) = delete;

private:
    ModelStore& m_store;
    std::array<float, 256> m_temp{};
};

/// The lowest surface point of each environment but the coldest (the inner ones), from the
/// store's per-colour extremes: the colour of the environment whose surface got coldest.
std::vector<TemperatureWeighting> weightingPoints(const ModelStore& store,
                                                  const std::vector<CouplingEnvironment>& environments);

/// Fills L and the factors g of `c` from the unit solves: unitFlows[k][i] is the heat entering
/// from environment i and unitPoints[k][w] the temperature at weighting point w with environment
/// k at 1 °C, for k = 0 .. n−2 (the last one follows, since all environments at 1 °C give no
/// flow and 1 °C everywhere). The matrix is made symmetric by the mean of L_ij and L_ji. `scale`
/// divides the flows (the depth of a two-dimensional model, else 1).
void buildCouplingCoefficients(CouplingCoefficients& c, const std::vector<std::vector<double>>& unitFlows,
                               const std::vector<std::vector<double>>& unitPoints, double scale);

}  // namespace velda
