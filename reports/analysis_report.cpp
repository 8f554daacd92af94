/*
 * Writes the Dutch calculation analysis as text: temperature extremes and heat flows per colour,
 * followed by the quantities derived from them. composeAnalysisReport sets the order, and each
 * paragraph function appends its lines to the same ReportText. The derived quantities need exactly
 * two distinct environment temperatures; environments() collects these and the heat flow Q once,
 * and the later paragraphs share them. Coupling coefficients are printed before that condition is
 * tested, so models with three or more environments get them too. The flanking areas and U-values
 * are recomputed in the store before the paragraphs that read them.
 */
#include "reports/analysis_report.h"

#include <set>

#include "core/model/flanking.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "core/model/temperature_field.h"
#include "core/model/two_dimensional.h"
#include "core/solver/detail_assessment.h"
#include "core/solver/surface_coefficient_sets.h"
#include "reports/assessment_text.h"
#include "reports/report_decimals.h"
#include "reports/report_format.h"
#include "reports/report_text.h"

namespace velda {

namespace {

// The environments that take part in the thermal quantities: used Boundary and ZoneBoundary
// colours with a non-zero surface coefficient.
bool takesPart(const ColourEntry& c) { return c.used && c.isEnvironment() && c.hglo != 0; }

// Keeps its defaults when no colour takes part, so te, ti and inner mean something only after
// `distinct` has been checked.
struct Environments {
    int distinct = 0;       // number of distinct set temperatures
    double te = 0, ti = 0;  // lowest and highest set temperature, °C
    // -1 until one is found. Once there is a temperature, the warmest colours include at least one
    // candidate, so with two distinct temperatures this is a valid index.
    int inner = -1;         // the inner surface colour
    double Q = 0;           // (Qw − Qc)/2, W
};

// Goes over the colours twice, because the flows can be assigned to the warm or cold side only
// when the lowest and highest temperature are known.
Environments environments(const ModelStore& store)
{
    Environments e;
    // The set sorts and drops duplicates: 20, -10 and 20 give two temperatures, with -10 first and
    // 20 last. Equality is exact, so 20 and 20.1 count as two environments.
    std::set<float> temps;
    for (const ColourEntry& c : store.colours)
        if (takesPart(c)) temps.insert(c.temp);
    e.distinct = int(temps.size());
    if (temps.empty()) return e;
    e.te = *temps.begin();
    e.ti = *temps.rbegin();
    // Net heat into the model at the warm side and at the cold side. In steady state they are
    // nearly opposite, and half their difference averages out the remaining imbalance: 50.2 and
    // -49.8 give Q = 50.
    double qw = 0, qc = 0;
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = store.colours[size_t(n)];
        if (!takesPart(c)) continue;
        // An exact comparison is right here: ti was widened from a float of this same set, and
        // narrowing it gives the same float back.
        if (c.temp == float(e.ti)) {
            // Of several warmest colours, the one with the lowest surface temperature becomes the
            // inner surface. With equal temperatures the lower colour number stays, because the
            // comparison is strict.
            if (e.inner < 0 ||
                factorLowestTemperature(store, c) < factorLowestTemperature(store, store.colours[size_t(e.inner)]))
                e.inner = n;
            qw += double(c.heatIn) - double(c.heatOut);
        }
        // Not an else branch: with a single temperature each colour counts on both sides, so qw
        // equals qc and Q becomes 0.
        if (c.temp == float(e.te)) qc += double(c.heatIn) - double(c.heatOut);
    }
    // Rounded to a float as the stored heat flow is, so that both reports show the same Q.
    e.Q = float((qw - qc) / 2);
    return e;
}

std::string boxLine(const std::array<uint16_t, 6>& b)
{
    return "       Xmin=" + std::to_string(b[0]) + " Xmax=" + std::to_string(b[1]) + " Ymin=" + std::to_string(b[2]) +
           " Ymax=" + std::to_string(b[3]) + " Zmin=" + std::to_string(b[4]) + " Zmax=" + std::to_string(b[5]);
}

// Relies on the caller's test for exactly two temperatures, which gives both a valid inner colour
// and a non-zero ti - te.
void temperatureFactorParagraph(const ModelStore& store, const Environments& e, ReportText& text)
{
    const ColourEntry& inner = store.colours[size_t(e.inner)];
    text.emptyLine();
    // In single precision, as the stored temperature factor, so that both reports agree.
    const float te = float(e.te), ti = float(e.ti);
    // With te = -10, ti = 20 and a lowest surface temperature of 14 °C the factor is 24 / 30 =
    // 0.8.
    const float factor = (factorLowestTemperature(store, inner) - te) / (ti - te);
    // A surface without nodes has no lowest temperature, and so no factor.
    const bool evaluated = factorLowestEvaluated(store, inner);
    const bool second = hasFactorCoefficientSet(store);
    text.line(cp1252("Temperatuurfactor (EN ISO 10211)") + " = " + (evaluated ? fixedText(factor, 3) : "-") +
              (second ? cp1252("  (h voor f)") : std::string()));
    // The coefficient printed must be the one behind the factor: the separate one for f if the
    // model has such a set and this colour fills it in, otherwise the ordinary one.
    const double h = second && inner.hfrs > 0 ? inner.hfrs : inner.hglo;
    // A negative h is not a number to print; it selects the text saying that hi was calculated.
    if (h >= 0) {
        text.line(cp1252("  hi = " + fixedText(h, 2) + " W/(m².K)"));
        // Rsi is the reciprocal, so h = 4 gives 0.25. The test keeps a zero out of the division.
        if (h > 0) text.line(cp1252("  Rsi = " + fixedText(1 / h, 2) + " m².K/W"));
    } else {
        text.line("  " + cp1252("(hi berekend met SURFEX-module)"));
    }
}

// The assessment against the required factor and the ISO 13788 monthly method in the built-in
// climate, with the model's humidity class.
void assessmentParagraph(const ModelStore& store, ReportText& text)
{
    // Without an assessment the whole paragraph is left out, heading included.
    const std::optional<CondensationAssessment> a = assessDetail(store);
    if (!a) return;
    text.emptyLine();
    text.line(cp1252("Beoordeling oppervlaktevocht (ISO 13788, maandmethode)"));
    for (const std::string& l : assessmentVerdictLines(store, *a, deBiltClimate().name)) text.line(cp1252("  " + l));
    text.emptyLine();
    const std::vector<std::string> months = assessmentMonthLines(*a);
    for (size_t i = 0; i < months.size(); ++i) {
        // The first two lines are the table's head, and the rule goes under the second of them.
        if (i == 1)
            text.underlinedLine(cp1252(months[i]));
        else
            text.line(cp1252(months[i]));
    }
}

// The coupling coefficients of three or more environments by superposition, the flows they give
// for the calculation's temperatures, and the weighting factors of the inner environments.
void couplingParagraph(const ModelStore& store, const ReportDecimals& d, ReportText& text)
{
    const CouplingCoefficients& c = store.coupling;
    const std::string unit = c.twoDimensional ? "W/(m.K)" : "W/K";
    text.emptyLine();
    text.line(cp1252("Koppelingscoëfficiënten Lij (EN ISO 10211, superpositie) [" + unit + "]"));
    std::string head = "Omg.  t [°C]";
    // The widths 10 and 12 must match those in the rows below. Each label is padded on its own,
    // before conversion to Windows-1252; the fixed part, with its two-byte degree sign, is not
    // measured.
    for (size_t j = 0; j < c.size(); ++j) head += padLeft("L" + std::to_string(j + 1), 10);
    head += padLeft(c.twoDimensional ? "Str. [W/m]" : "Str. [W]", 12);
    text.underlinedLine(cp1252(head));
    for (size_t i = 0; i < c.size(); ++i) {
        // Widths 4 and 8 together fill the 12 characters of the head's fixed part. Environments
        // are numbered from 1, so row i matches column L(i+1).
        std::string l = intField(long(i + 1), 4) + fixedField(c.environments[i].temperature, 8, 1);
        for (size_t j = 0; j < c.size(); ++j) l += fixedField(c.at(i, j), 10, 3);
        // The flow follows from the matrix and the temperatures instead of from the stored heat
        // flows, so the reader can compare it with the flow table above.
        l += fixedField(c.flowFromMatrix(i), 12, d.decq);
        text.line(cp1252(l));
    }
    // The matrix has its own environment numbers, and one environment can span several colours;
    // this list ties them to the colour numbers of the other tables.
    for (size_t i = 0; i < c.size(); ++i) {
        std::string colours;
        for (int n : c.environments[i].colours) colours += " " + std::to_string(n);
        text.line(cp1252("  Omgeving " + std::to_string(i + 1) + ": kleur" + colours));
    }
    text.line(cp1252("  Stroom uit omgeving i = som over j van Lij * (ti - tj)"));
    // The environment index counts from 0 and is raised by 1 to match the matrix, while the colour
    // number is printed as stored.
    for (const TemperatureWeighting& w : c.weightings) {
        std::string l = "  g bij tsi,min van omgeving " + std::to_string(w.environment + 1) + " (kleur " +
                        std::to_string(w.colour) + ", " + std::to_string(w.at[0]) + " " + std::to_string(w.at[1]) +
                        " " + std::to_string(w.at[2]) + "):";
        for (double g : w.g) l += " " + fixedText(g, 3);
        text.line(cp1252(l));
    }
}

// The lowest surface temperatures of the environments with the coefficients for f, and their places.
void factorExtremesTable(const ModelStore& store, const ReportDecimals& d, ReportText& text)
{
    text.emptyLine();
    text.line(cp1252("Laagste oppervlaktetemperaturen met h voor f"));
    text.line(cp1252("Klr. Naam               tsi,min    X    Y    Z   h voor f"));
    text.underlinedLine(cp1252("                          [°C]                [W/(m².K)]"));
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = store.colours[size_t(n)];
        // Wider than takesPart: an environment colour with a zero surface coefficient is listed
        // here as well.
        if (!c.used || !c.isEnvironment()) continue;
        std::string l = intField(n, 3) + "  " + cutAndPad(c.name, 15);
        if (c.tminF < kNoLowestTemperature) {
            l += fixedField(c.tminF, 10, d.dect);
            for (uint16_t p : c.tminFAt) l += intField(p, 5);
        } else {
            // 25 spaces replace one field of 10 and three of 5, so the coefficient stays in its
            // column.
            l += std::string(25, ' ');
        }
        // The same choice as in temperatureFactorParagraph: a colour without its own coefficient
        // for f shows the ordinary one.
        l += fixedField(c.hfrs > 0 ? c.hfrs : c.hglo, 11, 2);
        // Not passed through cp1252, because the name is already Windows-1252 and the rest is
        // plain ASCII; a second conversion would spoil accented letters.
        text.line(l);
    }
}

// The heat flow and the two temperatures, shared by the flanking and user-named paragraphs.
void heatAndTemperatureLines(const Environments& e, const ReportDecimals& d, ReportText& text)
{
    text.line("  Q = " + fixedText(e.Q, 3) + " W");
    text.line(cp1252("  ti = " + fixedText(e.ti, d.dect) + "°C"));
    text.line(cp1252("  te = " + fixedText(e.te, d.dect) + "°C"));
}

// The line's position is printed only with a positive U, so an undefined or rejected line shows as
// 0 without coordinates.
void uLines(const FlankingElement& f, int i, ReportText& text)
{
    text.line(cp1252("  U" + std::to_string(i) + " = " + fixedText(f.U, 3) + " W/(m².K)"));
    if (f.U > 0) text.line(boxLine(f.uline));
}

// As in uLines, coordinates follow only when the box measures an area.
void aLines(const FlankingElement& f, int i, ReportText& text)
{
    text.line(cp1252("  A" + std::to_string(i) + " = " + formatG(f.A) + " m²"));
    if (f.A > 0) text.line(boxLine(f.area));
}

// Expects ti > te and at least one non-zero area; composeAnalysisReport returns before this call
// otherwise.
void flankingParagraph(const ModelStore& store, const Environments& e, const ReportDecimals& d, ReportText& text)
{
    const ReportOptions& r = store.report;
    const auto& f = store.flanking;
    bool someUA = false;
    double sumUA = 0, sumA = 0;
    for (const FlankingElement& el : f) {
        // One element must have both a U and an area before a surplus is printed. An element with
        // only one of them adds 0 to the sum of U*A, though its area still counts in sumA.
        if (el.U > 0 && el.A > 0) someUA = true;
        sumUA += el.U * el.A;
        sumA += el.A;
    }
    const double dt = e.ti - e.te;
    const bool psi = r.rptp && someUA && isTwoDimensional(store);
    if (r.rptp && someUA) {
        // With Q = 30 W over 30 K the detail transmits 1 W/K; a flanking part of 0.4 * 2 = 0.8
        // leaves dL = 0.2 W/K. In a 2D model 2 m deep, the psi printed is 0.2 / 2 = 0.1 W/(m.K).
        const double dL = e.Q / dt - sumUA;
        text.emptyLine();
        if (psi) {
            text.line(cp1252("Lineaire warmtedoorgangscoëfficiënt (EN ISO 10211)"));
            text.line("psi = (Q/(ti-te) - U1*A1 - U2*A2 - U3*A3)/l = " + fixedText(dL / twoDimensionalDepth(store), 3) +
                      " W/(m.K)");
        } else {
            text.line(cp1252("2D/3D surplus warmtedoorgangscoëfficiënt"));
            text.line("dL = Q/(ti-te) - U1*A1 - U2*A2 - U3*A3 = " + fixedText(dL, 3) + " W/K");
        }
    }
    // Independent of any U-value: Q = 30, 30 K and areas of 2 and 3 m² give 1 / 5 = 0.2.
    if (r.rptq) {
        text.line(cp1252("Equivalente warmtedoorgangscoëfficiënt"));
        text.line(cp1252("Ueq = Q/((ti-te)*(A1+A2+A3)) = " + fixedText(e.Q / (dt * sumA), 3) + " W/(m².K)"));
    }
    heatAndTemperatureLines(e, d, text);
    for (int i = 1; i <= kFlankingCount; ++i) {
        // The U-values are inputs of dL and psi but not of Ueq, so they are listed only with the
        // first option.
        if (r.rptp) uLines(f[size_t(i - 1)], i, text);
        aLines(f[size_t(i - 1)], i, text);
    }
    // The depth is shown only where psi was divided by it.
    if (psi) text.line("  l = " + formatG(twoDimensionalDepth(store)) + " m");
}

void userNamedParagraph(const ModelStore& store, const Environments& e, const ReportDecimals& d, ReportText& text)
{
    const ReportOptions& r = store.report;
    const auto& f = store.flanking;
    // A1 is the divisor, so without it the value is left out; the inputs below may still be
    // listed.
    if (f[0].A > 0) {
        // Solves the heat balance for the U of element 1. With Q = 60 over 30 K, U2*A2 = 0.5 * 2,
        // no third element and A1 = 4, it is (2 - 1) / 4 = 0.25.
        const double value = (e.Q / (e.ti - e.te) - f[1].U * f[1].A - f[2].U * f[2].A) / f[0].A;
        text.emptyLine();
        // The name is appended outside cp1252 because it is stored in Windows-1252 already.
        text.line(r.naue + cp1252(" = (Q/(ti-te) - U2*A2 - U3*A3)/A1 = " + fixedText(value, 3) + " W/(m².K)"));
    }
    // In these cases flankingParagraph has just printed Q, the temperatures and the areas, so they
    // are not repeated. This depends on the calling order in composeAnalysisReport.
    if (r.rptp || r.rptq) return;
    heatAndTemperatureLines(e, d, text);
    for (int i = 1; i <= kFlankingCount; ++i) {
        // U1 is skipped because the formula does not use it: its place is taken by the value being
        // calculated.
        if (i >= 2) uLines(f[size_t(i - 1)], i, text);
        aLines(f[size_t(i - 1)], i, text);
    }
}

}  // namespace

// The store is not const because the flanking areas and U-values are recomputed in it near the
// end.
void composeAnalysisReport(ModelStore& store, const ReportDecimals& decimals, ReportText& text)
{
    text.head("VELDA - Rekenanalyse", store);
    text.convergenceNote(store);
    text.coefficientSetNote(store);
    const int N = store.field ? store.field->size() : 0;
    text.line(cp1252("Aantal knooppunten") + " = " + std::to_string(N));
    text.emptyLine();

    text.line(cp1252("Klr. Naam                 tmin    X    Y    Z      tmax    X    Y    Z"));
    text.underlinedLine(cp1252("                          [°C]                     [°C]              _"));
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = store.colours[size_t(n)];
        if (!c.used) continue;
        std::string l = intField(n, 3) + "  " + cutAndPad(c.name, 15);
        // A lowest temperature above the highest marks a colour without temperatures. Its row ends
        // after the name, and no padding is needed since no column follows.
        if (!(c.tmin > c.tmax)) {
            l += fixedField(c.tmin, 10, decimals.dect);
            for (uint16_t p : c.tminAt) l += intField(p, 5);
            l += fixedField(c.tmax, 10, decimals.dect);
            for (uint16_t p : c.tmaxAt) l += intField(p, 5);
        }
        text.line(l);
    }
    if (hasFactorCoefficientSet(store)) factorExtremesTable(store, decimals, text);

    text.emptyLine();
    text.line(cp1252("Klr. Naam              Str. in  Str. uit"));
    text.underlinedLine(cp1252("                           [W]       [W]"));
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = store.colours[size_t(n)];
        // Materials are left out: the heat flows in and out are listed for environments only.
        if (!c.used || !c.isEnvironment()) continue;
        text.line(intField(n, 3) + "  " + cutAndPad(c.name, 15) + fixedField(c.heatIn, 10, decimals.decq) +
                  fixedField(c.heatOut, 10, decimals.decq));
    }

    if (store.coupling.present()) couplingParagraph(store, decimals, text);
    const Environments e = environments(store);
    // With one temperature ti - te would be 0, and with three or more a single Q and difference do
    // not describe the heat flow. Everything below divides by that difference.
    if (e.distinct != 2) return;
    const ReportOptions& r = store.report;
    if (r.rptf) {
        temperatureFactorParagraph(store, e, text);
        // Depends on the same option as the temperature factor, so switching rptf off removes the
        // assessment as well.
        assessmentParagraph(store, text);
    }
    if (!(r.rptp || r.rptq || r.rpte)) return;
    // Must precede the loop below and both paragraphs, which read A and U from the store;
    // otherwise they could show values from before the last edit.
    computeFlankingAreas(store);
    computeFlankingTransmittances(store);
    bool someArea = false;
    for (const FlankingElement& f : store.flanking)
        if (f.A != 0) someArea = true;
    // Protects the divisions that follow: all areas zero would make Ueq divide by 0.
    if (!someArea || !(e.ti > e.te)) return;
    // This order is needed: userNamedParagraph leaves out the shared input lines on the assumption
    // that they already stand above it.
    if (r.rptp || r.rptq) flankingParagraph(store, e, decimals, text);
    if (r.rpte) userNamedParagraph(store, e, decimals, text);
}

}  // namespace velda
