/*
 * Reduces the per-colour temperatures and heat flows to one summary, then turns that summary and
 * the flanking areas and U-values into a list of values with names and units. The summary lives in
 * the store and is the link between the two steps: building the list reads it but does not
 * recompute it, so computeStoredResults has to run first when the colours have changed. The list
 * is filled in two passes, first the ids in display order, then a value for each id.
 */
#include "core/solver/thermal_quantities.h"

#include "core/model/flanking.h"
#include "core/model/model_store.h"
#include "core/model/text_codec.h"
#include "core/solver/surface_coefficient_sets.h"

namespace velda {

namespace {

// Decides which colours count as an environment; the extremes, the inner surface and the heat sums
// all use this same test, so they agree on the set of colours.
bool takesPart(const ColourEntry& c)
{
    return c.used && (c.type == ColourType::Boundary || c.type == ColourType::ZoneBoundary) && c.hglo != 0;
}

}  // namespace

void computeStoredResults(ModelStore& store)
{
    ResultSummary& s = store.summary;
    bool any = false;
    float te = 0, ti = 0;
    for (const ColourEntry& c : store.colours)
        if (takesPart(c)) {
            // The first colour that takes part sets both extremes, so the initial zeros never
            // compete with real temperatures, for example when all of them are below 0.
            if (!any || c.temp < te) te = c.temp;
            if (!any || c.temp > ti) ti = c.temp;
            any = true;
        }
    // Cleared before the early return, so that a model with fewer than two distinct temperatures
    // keeps no earlier results.
    s = ResultSummary{};
    if (!any || !(ti > te)) return;
    // The inner surface: among the colours at ti, the one whose surface got coldest (with the
    // coefficients for f when the model has them).
    int inner = -1;
    auto lowest = [&](int n) { return factorLowestTemperature(store, store.colours[size_t(n)]); };
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = store.colours[size_t(n)];
        // The exact comparison with ti works because ti was copied from one of these colours. The
        // strict < keeps the lowest colour number on a tie.
        if (takesPart(c) && c.temp == ti && (inner < 0 || lowest(n) < lowest(inner))) inner = n;
    }
    // ti > te means some colour that takes part has temperature ti, so inner is no longer −1 here.
    const ColourEntry& surface = store.colours[size_t(inner)];
    // With a lowest surface temperature of 15 between environments at 0 and 20, this gives (15 −
    // 0) / (20 − 0) = 0.75.
    s.tfac = factorLowestEvaluated(store, surface) ? (lowest(inner) - te) / (ti - te) : 0.0f;
    s.cltf = uint8_t(inner);
    s.dtie = ti - te;
    double qw = 0, qc = 0;
    for (const ColourEntry& c : store.colours) {
        if (!takesPart(c)) continue;
        if (c.temp == ti) qw += double(c.heatIn) - c.heatOut;
        if (c.temp == te) qc += double(c.heatIn) - c.heatOut;
    }
    // Net heat is positive into the model, so qc is normally negative and the difference adds the
    // two magnitudes: 10 in at the warm side and 12 out at the cold side give (10 + 12) / 2 = 11.
    // Colours at temperatures in between enter neither sum.
    s.heat = float((qw - qc) / 2);
}

bool temperatureFactorDefined(const ModelStore& store)
{
    // Without per-colour results, or without a temperature difference, there is nothing to check
    // the factor against, and it counts as defined.
    if (!store.fieldPresent || !(store.summary.dtie > 0)) return true;
    const ColourEntry& surface = store.colours[store.summary.cltf];
    return factorLowestEvaluated(store, surface);
}

ResultList buildResultList(ModelStore& store, bool allOptions)
{
    computeFlankingAreas(store);
    computeFlankingTransmittances(store);
    // A copy, so that allOptions does not alter the options kept in the store.
    ReportOptions o = store.report;
    if (allOptions) o.rptf = o.rptp = o.rptq = o.rpte = 1;
    const bool flat = isTwoDimensional(store);
    const double depth = twoDimensionalDepth(store);
    double A[3], U[3];
    for (int i = 0; i < 3; ++i) {
        A[i] = store.flanking[size_t(i)].A;
        U[i] = store.flanking[size_t(i)].U;
    }
    ResultList list;
    auto add = [&](int id) { list.items[size_t(list.count++)].id = id; };
    if (o.rptf) add(ResultTemperatureFactor);
    if (o.rptp || o.rptq || o.rpte) {
        add(flat ? ResultHeatFlow2D : ResultHeatFlow);
        add(flat ? ResultCoupling2D : ResultCoupling);
        for (int i = 0; i < 3; ++i)
            if (A[i] > 0) add((flat ? ResultLength1 : ResultArea1) + i);
        // With rptq alone the U-values stay out of the list, though they are still computed.
        if (o.rptp || o.rpte)
            for (int i = 0; i < 3; ++i)
                if (U[i] > 0) add(ResultTransmittance1 + i);
        if (o.rptp) add(flat ? ResultPsi : ResultSurplus);
        if (o.rptq) add(ResultEquivalentU);
        if (o.rpte) add(ResultNamedU);
    }
    const double heat = store.summary.heat, dtie = store.summary.dtie;
    // Guards each division by dtie below; without a positive heat flow and difference the derived
    // values are 0.
    const bool flows = heat > 0 && dtie > 0;
    bool anyUA = false;
    for (int i = 0; i < 3; ++i) anyUA = anyUA || (U[i] > 0 && A[i] > 0);
    const double sumA = A[0] + A[1] + A[2];
    for (int n = 0; n < list.count; ++n) {
        ResultItem& item = list.items[size_t(n)];
        double v = 0;
        const int id = item.id;
        if (id >= ResultArea1 && id <= ResultArea1 + 2)
            v = A[id - ResultArea1];
        else if (id >= ResultLength1 && id <= ResultLength1 + 2)
            v = A[id - ResultLength1];
        else if (id >= ResultTransmittance1 && id <= ResultTransmittance1 + 2)
            v = U[id - ResultTransmittance1];
        else if (id == ResultTemperatureFactor) {
            // Only the temperature factor can be marked undefined; other items keep the default,
            // even where their value falls back to 0.
            item.defined = temperatureFactorDefined(store);
            v = item.defined ? store.summary.tfac : 0.0;
        } else if (id == ResultHeatFlow || id == ResultHeatFlow2D)
            v = heat;
        else if (id == ResultSurplus || id == ResultPsi)
            v = flows && anyUA ? heat / dtie - U[0] * A[0] - U[1] * A[1] - U[2] * A[2] : 0.0;
        else if (id == ResultEquivalentU)
            v = flows && sumA > 0 ? heat / (dtie * sumA) : 0.0;
        else if (id == ResultNamedU)
            v = flows && A[0] > 0 ? (heat / dtie - U[1] * A[1] - U[2] * A[2]) / A[0] : 0.0;
        else if (id == ResultCoupling || id == ResultCoupling2D)
            v = flows ? heat / dtie : 0.0;
        // The model's totals become values per metre of depth, and areas become lengths: 11 W over
        // a depth of 0.1 m is listed as 110 W/m. The equivalent and named U-values are left alone,
        // since heat and area both grow with the depth and it cancels out.
        if (flat && depth > 0 &&
            (id == ResultHeatFlow2D || (id >= ResultLength1 && id <= ResultLength1 + 2) || id == ResultPsi ||
             id == ResultCoupling2D))
            v /= depth;
        item.value = float(v);
    }
    return list;
}

// The bare case numbers are the three consecutive ids that follow from ResultArea1,
// ResultTransmittance1 and ResultLength1, so id 3 gives A2, 7 gives U3 and 14 gives l3. They must
// move along if those enum values change.
std::string resultName(int id, const std::string& naue)
{
    switch (id) {
    case ResultTemperatureFactor: return "f";
    case ResultHeatFlow: return "Q";
    case 2:
    case 3:
    case 4: return "A" + std::to_string(id - 1);
    case 5:
    case 6:
    case 7: return "U" + std::to_string(id - 4);
    case ResultSurplus: return "dL";
    case ResultEquivalentU: return "Ueq";
    case ResultNamedU: return cp1252ToUtf8(naue);
    case ResultHeatFlow2D: return "Q2D";
    case 12:
    case 13:
    case 14: return "l" + std::to_string(id - 11);
    case ResultPsi: return "psi";
    case ResultCoupling: return "Lie";
    case ResultCoupling2D: return "L2D";
    default: return {};
    }
}

std::string resultUnit(int id)
{
    switch (id) {
    case ResultTemperatureFactor: return "-";
    case ResultHeatFlow: return "W";
    case 2:
    case 3:
    case 4: return "m²";
    case 5:
    case 6:
    case 7:
    case ResultEquivalentU:
    case ResultNamedU: return "W/(m².K)";
    case ResultSurplus:
    case ResultCoupling: return "W/K";
    case ResultHeatFlow2D: return "W/m";
    case 12:
    case 13:
    case 14: return "m";
    case ResultPsi:
    case ResultCoupling2D: return "W/(m.K)";
    default: return {};
    }
}

// Only the label shows the Greek letter; resultName keeps the plain "psi". An unknown id yields an
// empty name and empty brackets.
std::string resultLabel(int id, const std::string& naue)
{
    const std::string name = id == ResultPsi ? std::string("ψ") : resultName(id, naue);
    return name + "  [" + resultUnit(id) + "]  ";
}

}  // namespace velda
