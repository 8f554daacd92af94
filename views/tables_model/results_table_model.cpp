/*
 * Lays the results table out as three blocks of rows, one below the other: the listed quantities,
 * the assessment and the coupling coefficients. The row count adds up the block lengths, while the
 * cell and the status text subtract them to find the block a row falls in, so all three must keep
 * the same order and lengths. The assessment is computed anew whenever its rows are counted or
 * drawn; the coupling coefficients are read from the store. `couplingRow` serves both the coupling
 * cells and their status text.
 */
#include "views/tables_model/results_table_model.h"

#include "core/model/model_store.h"
#include "core/solver/detail_assessment.h"
#include "core/solver/surface_coefficient_sets.h"
#include "reports/report_format.h"

namespace velda {

std::string ResultsTableModel::caption(int kind, const std::string& naue)
{
    if (kind < 0 || kind >= kResultIdCount) return {};
    return resultLabel(kind, naue);
}

namespace {

bool listsFactor(const ResultList& list)
{
    for (int n = 0; n < list.count; ++n)
        if (list[n].id == ResultTemperatureFactor) return true;
    return false;
}

// Without the temperature factor in the list no assessment is run. An empty result, for either
// reason, means zero assessment rows.
std::optional<CondensationAssessment> tableAssessment(const ModelStore& store, const ResultList& list)
{
    return listsFactor(list) ? assessDetail(store) : std::nullopt;
}

constexpr int kAssessmentRows = 3;

/// Row `n` of the assessment: caption with its verdict and the limit.
SheetCell assessmentCell(const CondensationAssessment& a, int n, int column)
{
    // Null when the mould or condensation criterion is absent; the row then stays in place with a
    // dash and a bare caption. The pointer refers into `a` and is valid no longer than `a` is.
    const Verdict* v = n == 0   ? &a.required
                       : n == 1 ? (a.mould ? &*a.mould : nullptr)
                                : (a.condensation ? &*a.condensation : nullptr);
    if (column == 1) return v ? infoCell(fixedText(v->limit, 3), v->limit) : infoCell("-     ", 0);
    static const char* const names[kAssessmentRows] = {"fRsi eis", "fRsi,min 80%", "fRsi,min 100%"};
    std::string text = names[n];
    if (v && v->month >= 0) text += std::string(" ") + monthName(v->month);
    text += "  [-]  ";
    if (v) text += std::string(v->passes() ? "voldoet" : "voldoet niet") + "  ";
    return headerCell(text);
}

int assessmentRows(const ModelStore& store, const ResultList& list)
{
    return tableAssessment(store, list) ? kAssessmentRows : 0;
}

/// One row of the coupling coefficients: L_ij (i < j) or factor j of weighting point w.
struct CouplingRow {
    bool factor = false;
    size_t i = 0, j = 0;  ///< the environments of L_ij; for a factor, the point and environment j
};

int couplingRows(const CouplingCoefficients& c)
{
    if (!c.present()) return 0;
    // With three environments and two weighting points this is 3 pairs + 2 × 3 factors = 9 rows.
    return int(c.size() * (c.size() - 1) / 2 + c.weightings.size() * c.size());
}

/// The coupling row `n` (0 .. couplingRows − 1): first the pairs by i, then j; then the factors
/// by point, then environment.
CouplingRow couplingRow(const CouplingCoefficients& c, int n)
{
    // `n` drops by one for each pair passed, so after the loops it is the position among the
    // factors. With three environments 0, 1 and 2 are L1,2, L1,3 and L2,3, and n = 7 leaves 4:
    // point 4 / 3 = 1 and environment 4 % 3 = 1, both counted from 0. An `n` beyond the last row
    // would give a point that does not exist.
    CouplingRow r;
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size(); ++j)
            if (n-- == 0) {
                r.i = i, r.j = j;
                return r;
            }
    r.factor = true;
    r.i = size_t(n) / c.size();
    r.j = size_t(n) % c.size();
    return r;
}

const char* couplingUnit(const CouplingCoefficients& c) { return c.twoDimensional ? "W/(m.K)" : "W/K"; }

SheetCell couplingCell(const CouplingCoefficients& c, int n, int column)
{
    const CouplingRow r = couplingRow(c, n);
    if (r.factor) {
        const TemperatureWeighting& w = c.weightings[r.i];
        const double g = w.g[r.j];
        if (column == 1) return infoCell(g == 0 ? std::string("-     ") : fixedText(g, 3), g);
        return headerCell("g" + std::to_string(w.environment + 1) + "," + std::to_string(r.j + 1) + "  [-]  ");
    }
    const double l = c.at(r.i, r.j);
    if (column == 1) return infoCell(l == 0 ? std::string("-     ") : fixedText(l, 3), l);
    return headerCell("L" + std::to_string(r.i + 1) + "," + std::to_string(r.j + 1) + "  [" + couplingUnit(c) + "]  ");
}

/// An environment as the status bar names it: its number, temperature and colours.
std::string environmentText(const CouplingCoefficients& c, size_t i)
{
    std::string t =
        "omgeving " + std::to_string(i + 1) + " (" + fixedText(c.environments[i].temperature, 1) + " °C, kleur";
    for (int n : c.environments[i].colours) t += " " + std::to_string(n);
    return t + ")";
}

std::string couplingStatusText(const CouplingCoefficients& c, int n)
{
    const CouplingRow r = couplingRow(c, n);
    if (r.factor) {
        // In a factor row `r.i` numbers the weighting point and not an environment, so the
        // environment the point belongs to is taken from `w.environment`.
        const TemperatureWeighting& w = c.weightings[r.i];
        return "Temperatuurweegfactor [-] van " + environmentText(c, r.j) + " bij tsi,min van " +
               environmentText(c, size_t(w.environment)) + ", punt " + std::to_string(w.at[0]) + " " +
               std::to_string(w.at[1]) + " " + std::to_string(w.at[2]) + ": tsi = som over j van gj * tj";
    }
    return "Koppelingscoëfficiënt [" + std::string(couplingUnit(c)) + "] tussen " + environmentText(c, r.i) + " en " +
           environmentText(c, r.j) + " (superpositie): stroom van i naar j = Lij * (ti - tj)";
}

}  // namespace

int ResultsTableModel::rowCount(const ModelStore& store, const ResultList& list)
{
    return list.count + assessmentRows(store, list) + couplingRows(store.coupling);
}

SheetCell ResultsTableModel::cell(const ModelStore& store, const ResultList& list, int row, int column)
{
    if (column < 0 || column >= kColumns) return {};
    const int assessed = assessmentRows(store, list);
    if (row >= list.count && row < list.count + assessed)
        if (const auto a = tableAssessment(store, list)) return assessmentCell(*a, row - list.count, column);
    // Negative for a row in the blocks above, hence the test for >= 0. With 5 quantities and 3
    // assessment rows, row 8 is coupling row 0.
    const int coupling = row - list.count - assessed;
    if (coupling >= 0 && coupling < couplingRows(store.coupling)) return couplingCell(store.coupling, coupling, column);
    if (row < 0 || row >= list.count) return {};
    const ResultItem& item = list[row];
    if (column == 0) {
        // With two sets of surface coefficients every caption says which set its value comes from.
        std::string text = caption(item.id, store.report.naue);
        if (hasFactorCoefficientSet(store))
            text += std::string(coefficientSetName(item.id == ResultTemperatureFactor, store)) + "  ";
        return headerCell(text);
    }
    return infoCell(item.value == 0 ? std::string("-     ") : fixedText(item.value, 3), item.value);
}

std::string resultsRowStatusText(const ModelStore& store, const ResultList& list, int row)
{
    if (row < 0) return {};
    if (row < list.count) return resultStatusText(store, list[row].id);
    const int assessed = assessmentRows(store, list);
    if (row < list.count + assessed) {
        static const char* const texts[kAssessmentRows] = {
            "Vereiste temperatuurfactor fRsi (model) tegen de laagste berekende",
            "fRsi,min voor schimmel (80 % relatieve vochtigheid aan het oppervlak) in de kritieke maand, ISO 13788",
            "fRsi,min voor condensatie (100 % relatieve vochtigheid aan het oppervlak) in de kritieke maand, ISO 13788",
        };
        return texts[row - list.count];
    }
    const int coupling = row - list.count - assessed;
    // Not negative here, as the rows of the earlier blocks have returned; a row past the end of
    // the table falls through to the empty text.
    if (coupling < couplingRows(store.coupling)) return couplingStatusText(store.coupling, coupling);
    return {};
}

std::string resultStatusText(const ModelStore& store, int kind)
{
    // Indexed by kind, so the sentences must stand in the order of the result ids. The four
    // without a unit get it in the switch below, together with their formula, because unit or
    // terms depend on the model.
    static const char* const base[kResultIdCount] = {
        "Temperatuurfactor [-] = (tsi,min - te) / (ti-te)",
        "Totale warmtestroom door object [W]",
        "Oppervlakte van flankerend element [m²]",
        "Oppervlakte van flankerend element [m²]",
        "Oppervlakte van flankerend element [m²]",
        "1D warmtedoorgangscoëfficiënt van flankerend element [W/(m².K)]",
        "1D warmtedoorgangscoëfficiënt van flankerend element [W/(m².K)]",
        "1D warmtedoorgangscoëfficiënt van flankerend element [W/(m².K)]",
        "2D/3D surplus warmtedoorgangscoëfficiënt",
        "Equivalente warmtedoorgangscoëfficiënt",
        "Warmtedoorgangscoëfficiënt van flankerend element",
        "Totale warmtestroom door object [W/m]",
        "Lengte van flankerend element [m]",
        "Lengte van flankerend element [m]",
        "Lengte van flankerend element [m]",
        "Lineaire warmtedoorgangscoëfficiënt",
        "Thermische koppelingscoëfficiënt [W/K] = Q/(ti-te)",
        "Lineaire koppelingscoëfficiënt [W/(m.K)] = Q2D/(ti-te)",
    };
    if (kind < 0 || kind >= kResultIdCount) return {};
    std::string t = base[kind];
    const bool flat = isTwoDimensional(store);
    auto hasA = [&](int e) { return store.flanking[size_t(e)].A != 0; };
    // A term with A or U equal to 0 would subtract nothing and is left out of the formula. A
    // decides this even where the formula prints the length l.
    auto hasUA = [&](int e) { return hasA(e) && store.flanking[size_t(e)].U != 0; };
    const std::string n[3] = {"1", "2", "3"};
    // The flanking terms subtracted from the coupling: U·A, or U·l in a two-dimensional model.
    auto minusTerms = [&](int from, const char* length) {
        for (int e = from; e < 3; ++e)
            if (hasUA(e)) t += " - U" + n[e] + "*" + length + n[e];
    };
    switch (kind) {
    case ResultSurplus:
        t += " [W/K] = Q/(ti-te)";
        minusTerms(0, "A");
        break;
    case ResultEquivalentU: {
        // The sum under the fraction needs A alone, so an element with U = 0 still counts. With A1
        // and A3 set, a 3D model reads "Q / ((ti-te) * (A1+A3))".
        t += flat ? " [W/(m².K)] = Q2D / ((ti-te) * (" : " [W/(m².K)] = Q / ((ti-te) * (";
        bool first = true;
        for (int e = 0; e < 3; ++e)
            if (hasA(e)) {
                if (!first) t += "+";
                t += (flat ? "l" : "A") + n[e];
                first = false;
            }
        t += "))";
        break;
    }
    case ResultNamedU:
        t += flat ? " [W/(m².K)] = (Q2D/(ti-te)" : " [W/(m².K)] = (Q/(ti-te)";
        // Starts at the second element, because the first is the one whose U the formula gives. In
        // a two-dimensional model where element 2 also has A and U, the text becomes "(Q2D/(ti-te)
        // - U2*l2) / l1".
        minusTerms(1, flat ? "l" : "A");
        t += flat ? ") / l1" : ") / A1";
        break;
    case ResultPsi:
        t += " [W/(m.K)] = Q2D / (ti-te)";
        minusTerms(0, "l");
        break;
    default: break;
    }
    return t;
}

}  // namespace velda
