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

std::optional<CondensationAssessment> tableAssessment(const ModelStore& store, const ResultList& list)
{
    return listsFactor(list) ? assessDetail(store) : std::nullopt;
}

constexpr int kAssessmentRows = 3;

/// Row `n` of the assessment: caption with its verdict and the limit.
SheetCell assessmentCell(const CondensationAssessment& a, int n, int column)
{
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

}  // namespace

int ResultsTableModel::rowCount(const ModelStore& store, const ResultList& list)
{
    return list.count + (tableAssessment(store, list) ? kAssessmentRows : 0);
}

SheetCell ResultsTableModel::cell(const ModelStore& store, const ResultList& list, int row, int column)
{
    if (row >= list.count && row < list.count + kAssessmentRows && column >= 0 && column < kColumns)
        if (const auto a = tableAssessment(store, list)) return assessmentCell(*a, row - list.count, column);
    if (row < 0 || row >= list.count || column < 0 || column >= kColumns) return {};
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

std::string resultStatusText(const ModelStore& store, int kind)
{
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
