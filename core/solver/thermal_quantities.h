#pragma once
// The quantities of EN ISO 10211 derived from a calculation: the stored results (temperature
// factor, heat flow, temperature difference) and the result list shown by the results table,
// the status bar and the results report.
#include <array>
#include <cstdint>
#include <string>

#include "core/model/two_dimensional.h"

namespace velda {

class ModelStore;

/// Sets tfac, cltf, heat and dtie of the store's result summary from the per-colour results.
/// When the inner surface colour has no evaluated lowest temperature (none of its cells has a
/// node), tfac is 0 and cltf still names that colour.
void computeStoredResults(ModelStore& store);

/// False when the store's per-colour results are present and the temperature factor's inner
/// surface colour was never evaluated, so that tfac has no meaning.
bool temperatureFactorDefined(const ModelStore& store);

/// Identifiers of the result list.
enum ResultId : int {
    ResultTemperatureFactor = 0,  ///< f
    ResultHeatFlow = 1,           ///< Q
    ResultArea1 = 2,              ///< A1..A3: 2..4
    ResultTransmittance1 = 5,     ///< U1..U3: 5..7
    ResultSurplus = 8,            ///< dL
    ResultEquivalentU = 9,        ///< Ueq
    ResultNamedU = 10,            ///< the user-named value (naue)
    ResultHeatFlow2D = 11,        ///< Q2D
    ResultLength1 = 12,           ///< l1..l3: 12..14
    ResultPsi = 15,               ///< psi
    ResultCoupling = 16,          ///< Lie
    ResultCoupling2D = 17,        ///< L2D
};
constexpr int kResultIdCount = 18;

struct ResultItem {
    int id = 0;
    float value = 0;
    /// False when an input of the value was never evaluated (a temperature factor of a surface
    /// without nodes): the value is then 0 and is shown as a dash, not as a number.
    bool defined = true;
};

struct ResultList {
    int count = 0;
    std::array<ResultItem, kResultIdCount> items{};
    const ResultItem& operator[](int n) const { return items[size_t(n)]; }
};

/// Recomputes the flanking areas and U-values, then builds the list from the report options
/// (all four set with `allOptions`) and the stored results.
ResultList buildResultList(ModelStore& store, bool allOptions = false);

/// The label of an item as the results table shows it (UTF-8; id 10 uses `naue`, id 15 the
/// Greek psi that the table's symbol font shows for its character 0xAC), e.g. "Q  [W]  ".
std::string resultLabel(int id, const std::string& naue);
/// The short name of an item without unit, e.g. "Q", "psi", or `naue` for id 10.
std::string resultName(int id, const std::string& naue);
/// The unit of an item, e.g. "W/(m².K)"; "-" for the temperature factor.
std::string resultUnit(int id);

}  // namespace velda
