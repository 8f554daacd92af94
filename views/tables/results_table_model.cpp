/*
 * Builds the texts of the results table: a caption and a value cell per quantity, and the longer
 * explanation of a quantity for the status bar. The explanation starts from a fixed text per kind;
 * for four kinds a formula is appended that follows the model, naming the flanking elements that
 * take part and using lengths or areas.
 */
#include "views/tables/results_table_model.h"

#include "core/model/model_store.h"
#include "core/solver/surface_coefficient_sets.h"
#include "reports/report_format.h"

namespace velda {

std::string ResultsTableModel::caption(int kind, const std::string& naue)
{
    if (kind < 0 || kind >= kResultIdCount) return {};
    return resultLabel(kind, naue);
}

SheetCell ResultsTableModel::cell(const ModelStore& store, const ResultList& list, int row, int column)
{
    // Checked before the list is read, so a row past a shortened list gives an empty cell.
    if (row < 0 || row >= list.count || column < 0 || column >= kColumns) return {};
    const ResultItem& item = list[row];
    if (column == 0) {
        // With two sets of surface coefficients every caption says which set its value comes from.
        std::string text = caption(item.id, store.report.naue);
        if (hasFactorCoefficientSet(store))
            text += std::string(coefficientSetName(item.id == ResultTemperatureFactor, store)) + "  ";
        return headerCell(text);
    }
    // A value of exactly 0 shows as a dash, while the number itself still goes into the cell.
    return infoCell(item.value == 0 ? std::string("-     ") : fixedText(item.value, 3), item.value);
}

std::string resultStatusText(const ModelStore& store, int kind)
{
    // Indexed by the result kind, so the order must match the identifiers. A kind added without a
    // text here would leave a null pointer, from which the string below cannot be built. The four
    // texts that end without a unit or formula are completed in the switch.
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
    // A term needs both area and U; an element lacking either would subtract nothing, so it is
    // left out of the formula.
    auto hasUA = [&](int e) { return hasA(e) && store.flanking[size_t(e)].U != 0; };
    const std::string n[3] = {"1", "2", "3"};
    // The flanking terms subtracted from the coupling: U·A, or U·l in a two-dimensional model.
    auto minusTerms = [&](int from, const char* length) {
        // With elements 1 and 3 complete, `from` 0 and "A" this appends " - U1*A1 - U3*A3".
        for (int e = from; e < 3; ++e)
            if (hasUA(e)) t += " - U" + n[e] + "*" + length + n[e];
    };
    switch (kind) {
    case ResultSurplus:
        t += " [W/K] = Q/(ti-te)";
        minusTerms(0, "A");
        break;
    case ResultEquivalentU: {
        t += flat ? " [W/(m².K)] = Q2D / ((ti-te) * (" : " [W/(m².K)] = Q / ((ti-te) * (";
        bool first = true;
        // The area alone decides here, since the elements' own U does not occur in this formula.
        // With areas on elements 1 and 3 the three-dimensional text ends in "((ti-te) * (A1+A3))".
        for (int e = 0; e < 3; ++e)
            if (hasA(e)) {
                if (!first) t += "+";
                t += (flat ? "l" : "A") + n[e];
                first = false;
            }
        t += "))";
        break;
    }
    // Solved for the U of element 1, so the subtraction starts at element 2: in two dimensions,
    // with all elements complete, "(Q2D/(ti-te) - U2*l2 - U3*l3) / l1".
    case ResultNamedU:
        t += flat ? " [W/(m².K)] = (Q2D/(ti-te)" : " [W/(m².K)] = (Q/(ti-te)";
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
