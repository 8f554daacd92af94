/*
 * Checks the results report as plain text, from exact columns to the notes above the items. The
 * first two tests build a ResultList by hand and call composeResultsReport directly. The last two
 * go through reportPlainText, so the list is made from the store and its values depend on the
 * summary, report and colour fields set beforehand. All start from the floor detail, whose
 * document path gives the file name in the expected head.
 */
#include "reports/results_report.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/solver/thermal_quantities.h"
#include "reports/report_test_support.h"
#include "reports/report_text.h"

namespace velda {
namespace {

// Fixes the column layout: the name padded to 10 bytes, " = ", the value right-aligned in 10 with
// three decimals, two spaces and the unit. Item 0 has no unit, so its line ends in those two
// spaces.
TEST(ResultsReport, OneLinePerItemWithShortNameValueAndUnit)
{
    ModelStore s;
    test::makeFloorDetail(s);
    // The name of item 10 comes from here, as Windows-1252 bytes. The escape ends at the x because
    // x is no hexadecimal digit; a letter a to f there would be read as part of it.
    s.report.naue = "U\xe9xtra{1}";
    ResultList list;
    const std::pair<int, float> items[] = {{0, 0.75615f}, {1, 12.1726f}, {2, 5.76f},    {5, 0.242866f},
                                           {8, -1.5f},    {9, 1.0868f},  {10, 2.0f},    {11, 12.1726f},
                                           {12, 0.56f},   {15, -1.13f},  {16, 0.6086f}, {17, 0.6086f}};
    // Just the id and the value are given, so the expected numbers rely on an item counting as
    // defined by default; otherwise a dash would be printed.
    for (const auto& [id, value] : items) list.items[size_t(list.count++)] = {id, value};
    RtfWriter w;
    ReportText text(w, nullptr);
    composeResultsReport(s, list, text);
    EXPECT_EQ(cp1252ToUtf8(w.plainText()),
              "\n"
              "VELDA - Rekenresultaten\n"
              "\n"
              "VELDA-gegevensbestand: vloer.detail.vdt\n"
              "\n"
              "f          =      0.756  \n"
              "Q          =     12.173  W\n"
              "A1         =      5.760  m²\n"
              "U1         =      0.243  W/(m².K)\n"
              "dL         =     -1.500  W/K\n"
              "Ueq        =      1.087  W/(m².K)\n"
              "Uéxtra{1}  =      2.000  W/(m².K)\n"
              "Q2D        =     12.173  W/m\n"
              "l1         =      0.560  m\n"
              "psi        =     -1.130  W/(m.K)\n"
              "Lie        =      0.609  W/K\n"
              "L2D        =      0.609  W/(m.K)\n");
}

// With three environments the pairs of L_ij and the factors g follow the list, as in the table.
TEST(ResultsReport, CouplingCoefficientsFollowTheList)
{
    ModelStore s;
    test::makeFloorDetail(s);
    CouplingCoefficients& c = s.coupling;
    c.environments = {{0, {2}, -3}, {10, {12}, 0.5}, {20, {1}, 2.5}};
    // A symmetric 3 by 3 matrix in which each row adds up to zero, as in -0.2 + 0.1 + 0.1. The
    // report prints the pairs above the diagonal, so the negative numbers do not appear.
    c.L = {-0.2, 0.1, 0.1, 0.1, -0.15, 0.05, 0.1, 0.05, -0.15};
    // The leading 2 is a zero-based environment, printed as g3. The three factors add up to 1.
    c.weightings = {{2, 1, {3, 0, 1}, {0.25, 0.125, 0.625}}};
    ResultList list;
    list.items[size_t(list.count++)] = {ResultHeatFlow, 12.5f};
    RtfWriter w;
    ReportText text(w, nullptr);
    composeResultsReport(s, list, text);
    EXPECT_NE(cp1252ToUtf8(w.plainText())
                  .find("Q          =     12.500  W\n"
                        "L1,2       =      0.100  W/K\n"
                        "L1,3       =      0.100  W/K\n"
                        "L2,3       =      0.050  W/K\n"
                        "g3,1       =      0.250  -\n"
                        "g3,2       =      0.125  -\n"
                        "g3,3       =      0.625  -\n"),
              std::string::npos)
        << cp1252ToUtf8(w.plainText());
}

// The store has no field object here, and the expected text has the first item directly after the
// head, without a convergence note.
TEST(ResultsReport, ComposedFromTheStoresResultList)
{
    ModelStore s;
    test::makeFloorDetail(s);
    s.summary = {0.5f, 1, 10.0f, 20.0f};
    s.report.rptf = 1;
    s.fieldPresent = true;
    // With 0 outside and 20 inside, 10 lies at (10 - 0) / (20 - 0) = 0.5, which agrees with the
    // expected 0.500.
    s.colours[1].tmin = 10;
    s.colours[1].tmax = 19;
    const std::string text = test::reportPlainText(ReportKind::Results, s);
    EXPECT_NE(text.find("VELDA-gegevensbestand: vloer.detail.vdt\n\nf          =      0.500  \n"), std::string::npos)
        << text;
}

TEST(ResultsReport, MarksAnUnconvergedFieldAndAFactorWithoutSurface)
{
    ModelStore s;
    test::makeFloorDetail(s);
    s.summary = {0.0f, 1, 10.0f, 20.0f};
    s.report.rptf = 1;
    s.fieldPresent = true;
    s.field = std::make_unique<TemperatureField>(0, 0);
    s.field->measures = FieldMeasures{0.002f, 0.0005f, 3.5f};  // stopped at the iteration limit
    // Colour 1, the inner surface, has no nodes: its lowest temperature was never evaluated.
    const std::string text = test::reportPlainText(ReportKind::Results, s);
    // Two of the three measures miss their criterion, 0.002 against 0.0001 and 3.5 against 1, yet
    // the note lists the one that was reached as well.
    EXPECT_NE(text.find("VELDA-gegevensbestand: vloer.detail.vdt\n\n"
                        "Let op: de berekening is niet geconvergeerd.\n"
                        "  max dT 0.002 °C (criterium 0.0001, niet bereikt)\n"
                        "  obj.div. 0.0005 % (criterium 0.001, bereikt)\n"
                        "  knoopdiv. 3.5 % (criterium 1, niet bereikt)\n"
                        "\n"
                        "f          =          -  \n"),
              std::string::npos)
        << text;
    // Now all three are below their criteria (0.0001, 0.001 and 1), so the note must disappear
    // from the same store's report.
    s.field->measures = FieldMeasures{0.00005f, 0.0005f, 0.5f};
    EXPECT_EQ(test::reportPlainText(ReportKind::Results, s).find("geconvergeerd"), std::string::npos);
}

}  // namespace
}  // namespace velda
