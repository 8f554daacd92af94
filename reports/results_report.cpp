#include "reports/results_report.h"

#include "core/model/model_store.h"
#include "core/solver/thermal_quantities.h"
#include "reports/report_format.h"
#include "reports/report_text.h"

namespace velda {

namespace {
// The short name of an item in the report, Windows-1252.
std::string shortName(int id, const ModelStore& store)
{
    // Indexed by id. The entry for ResultNamedU is empty because that name comes from the store.
    static constexpr const char* kNames[kResultIdCount] = {"f",   "Q", "A1",  "A2", "A3", "U1", "U2",  "U3",  "dL ",
                                                           "Ueq", "",  "Q2D", "l1", "l2", "l3", "psi", "Lie", "L2D"};
    if (id == ResultNamedU) return store.report.naue;
    return id >= 0 && id < kResultIdCount ? kNames[id] : "";
}

// The unit of an item in the report, Windows-1252.
std::string unit(int id)
{
    // Id 0 falls to the default: its line has no unit and ends in the two spaces written before
    // one.
    switch (id) {
    case 1: return "W";
    case 2:
    case 3:
    case 4: return cp1252("m²");
    case 5:
    case 6:
    case 7:
    case 9:
    case 10: return cp1252("W/(m².K)");
    case 8:
    case 16: return "W/K";
    case 11: return "W/m";
    case 12:
    case 13:
    case 14: return "m";
    case 15:
    case 17: return "W/(m.K)";
    default: return {};
    }
}
}  // namespace

void composeResultsReport(const ModelStore& store, const ResultList& list, ReportText& text)
{
    text.head("VELDA - Rekenresultaten", store);
    text.convergenceNote(store);
    text.coefficientSetNote(store);
    for (int n = 0; n < list.count; ++n) {
        const ResultItem& item = list[n];
        const std::string value = item.defined ? fixedField(item.value, 10, 3) : padLeft("-", 10);
        text.line(padRight(shortName(item.id, store), 10) + " = " + value + "  " + unit(item.id));
    }
    // Three or more environments: the coupling coefficients L_ij (i < j; the others follow) and
    // the weighting factors g, named as in the results table.
    const CouplingCoefficients& c = store.coupling;
    if (!c.present()) return;
    const std::string per = c.twoDimensional ? "W/(m.K)" : "W/K";
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size(); ++j)
            text.line(padRight("L" + std::to_string(i + 1) + "," + std::to_string(j + 1), 10) + " = " +
                      fixedField(c.at(i, j), 10, 3) + "  " + per);
    for (const TemperatureWeighting& w : c.weightings)
        for (size_t j = 0; j < w.g.size(); ++j)
            text.line(padRight("g" + std::to_string(w.environment + 1) + "," + std::to_string(j + 1), 10) + " = " +
                      fixedField(w.g[j], 10, 3) + "  -");
}

}  // namespace velda
