/*
 * Turns a finished condensation assessment into Dutch text lines, without judging anything itself:
 * limits, margins and pass results come from the assessment passed in. One function writes the
 * verdicts, the other the monthly table, and both leave line ends and output to the caller.
 */
#include "reports/assessment_text.h"

#include "core/model/model_store.h"
#include "core/solver/surface_coefficient_sets.h"
#include "reports/report_format.h"

namespace velda {

namespace {

std::string verdict(const Verdict& v)
{
    // The std::string is needed because two plain literals cannot be joined with +.
    return std::string(v.passes() ? "voldoet" : "voldoet niet") + ", marge " + fixedText(v.margin, 3);
}

// A missing value becomes a right-aligned "-" of the same width, so the columns after it stay in
// place.
std::string optionalField(const std::optional<double>& v, int width)
{
    return v ? fixedField(*v, width, 3) : padLeft("-", width);
}

}  // namespace

std::vector<std::string> assessmentVerdictLines(const ModelStore& store, const CondensationAssessment& a,
                                                const std::string& climateName)
{
    std::vector<std::string> lines;
    const std::string set = coefficientSetName(true, store);
    lines.push_back("fRsi = " + fixedText(a.factor, 3) + " (" + set + ")");
    std::string inner = "Binnenklimaat: ti = " + fixedText(a.inner.temperature, 1) + " °C, ";
    // A given vapour pressure excess takes precedence; the humidity class is named only without
    // one.
    if (a.inner.vapourExcess)
        inner += "dampdrukverschil " + fixedText(*a.inner.vapourExcess, 0) + " Pa";
    else
        inner += "vochtklasse " + std::to_string(a.inner.humidityClass) + " (dampdrukverschil × " +
                 fixedText(kVapourExcessMargin, 2) + ")";
    lines.push_back(inner);
    lines.push_back("Buitenklimaat: " + climateName + " (maandgemiddelden)");
    lines.push_back("Eis fRsi >= " + fixedText(a.required.limit, 3) + ": " + verdict(a.required));
    // An empty verdict means no month was colder than inside, which gets a sentence of its own
    // instead of a limit and margin.
    auto monthly = [&](const char* what, const std::optional<Verdict>& v) {
        if (v)
            lines.push_back(std::string(what) + ", kritieke maand " + monthName(v->month) +
                            ": fRsi,min = " + fixedText(v->limit, 3) + ": " + verdict(*v));
        else
            lines.push_back(std::string(what) + ": geen maand kouder dan binnen, niets te beoordelen");
    };
    monthly("Schimmel (ISO 13788, 80 %)", a.mould);
    monthly("Oppervlaktecondensatie (ISO 13788, 100 %)", a.condensation);
    lines.push_back(std::string("Oordeel: ") + (a.passes() ? "voldoet" : "voldoet niet"));
    return lines;
}

std::vector<std::string> assessmentMonthLines(const CondensationAssessment& a)
{
    std::vector<std::string> lines;
    // The headings follow the field widths used below, 5, 6, 5, three of 8 and four of 9, together
    // 76 characters; change them together.
    lines.push_back("Maand    te   RV      pe      dp      pi  tsi,min fRsi,min  tsi,min fRsi,min");
    lines.push_back("       [°C]  [%]    [Pa]    [Pa]    [Pa] 80% [°C]   80%   100% [°C]  100%");
    for (int m = 0; m < 12; ++m) {
        const MonthAssessment& r = a.months[size_t(m)];
        // monthName counts from 0 here, so a verdict's month, passed to the same function, does
        // too.
        lines.push_back(padRight(monthName(m), 5) + fixedField(r.outerTemperature, 6, 1) +
                        fixedField(r.outerHumidity, 5, 0) + fixedField(r.outerPressure, 8, 0) +
                        fixedField(r.vapourExcess, 8, 0) + fixedField(r.innerPressure, 8, 0) +
                        fixedField(r.mouldSurface, 9, 2) + optionalField(r.mouldFactor, 9) +
                        fixedField(r.condensationSurface, 9, 2) + optionalField(r.condensationFactor, 9));
    }
    return lines;
}

}  // namespace velda
