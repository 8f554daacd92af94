/*
 * Checks the Dutch plain text of the analysis report, whole or in part, on a small floor detail
 * whose results are set by hand, so the expected figures can be worked out on paper. Each test
 * starts from makeSolvedFloorDetail, changes options, coefficients or results in the store, and
 * renders it through test::reportPlainText. The expected text is cut into one string per table
 * group, paragraph or listed quantity, and joining these states which parts must appear and in
 * what order. A number changed in the fixture has to be followed through every string derived from
 * it.
 */
#include "reports/analysis_report.h"

#include <gtest/gtest.h>

#include "reports/report_test_support.h"

namespace velda {
namespace {

// Writes a colour's two extremes together with the X, Y, Z positions printed beside them. Colours
// 7 and 12 are not passed here, and their rows in kTables stop after the name.
void setExtremes(ColourEntry& c, float tmin, std::array<uint16_t, 3> at1, float tmax, std::array<uint16_t, 3> at2)
{
    c.tmin = tmin;
    c.tmax = tmax;
    for (int a = 0; a < 3; ++a) {
        c.tminAt[a] = at1[size_t(a)];
        c.tmaxAt[a] = at2[size_t(a)];
    }
}

// The floor detail after a calculation with made-up per-colour results; the crawl space takes no
// part in the quantities (hglo 0), so there are exactly two environment temperatures.
void makeSolvedFloorDetail(ModelStore& s)
{
    test::makeFloorDetail(s);
    s.field = std::make_unique<TemperatureField>(12, 12);
    // The analysis report counts as available only with a present field, so the flag goes with the
    // field made above.
    s.fieldPresent = true;
    s.colours[12].hglo = 0;
    setExtremes(s.colours[1], 15.123f, {3, 0, 1}, 19.5f, {5, 1, 0});
    setExtremes(s.colours[2], 0.5f, {0, 0, 0}, 2.25f, {1, 1, 4});
    setExtremes(s.colours[5], 1.0f, {1, 0, 0}, 18.0f, {3, 1, 4});
    // Equal extremes at one node: the row must show the same value and position twice.
    setExtremes(s.colours[9], 10.0f, {2, 0, 1}, 10.0f, {2, 0, 1});
    // The two flows differ on purpose. The report's Q is their mean, (12.75 + 12.00) / 2 = 12.375
    // W, so using just one of them would show.
    s.colours[1].heatIn = 12.75f;
    s.colours[2].heatOut = 12.0f;
}

// The part that precedes the optional paragraphs. Name 7 holds braces and a backslash, which have
// a meaning in Rich Text, and an é of two bytes in UTF-8. Names are padded to 15 characters, not
// bytes: the 13 of "Isolatie {é}\" get two blanks. The flow table lists only the environment
// colours 1, 2 and 12, the last with zeros.
const std::string kTables =
    "\n"
    "VELDA - Rekenanalyse\n"
    "\n"
    "VELDA-gegevensbestand: vloer.detail.vdt\n"
    "\n"
    "Aantal knooppunten = 12\n"
    "\n"
    "Klr. Naam                 tmin    X    Y    Z      tmax    X    Y    Z\n"
    "                          [°C]                     [°C]              _\n"
    "  1  Binnen              15.12    3    0    1     19.50    5    1    0\n"
    "  2  Buiten               0.50    0    0    0      2.25    1    1    4\n"
    "  5  Gewapend beton       1.00    1    0    0     18.00    3    1    4\n"
    "  7  Isolatie {é}\\  \n"
    "  9  Spouw               10.00    2    0    1     10.00    2    0    1\n"
    " 12  Kruipruimte    \n"
    "\n"
    "Klr. Naam              Str. in  Str. uit\n"
    "                           [W]       [W]\n"
    "  1  Binnen              12.75      0.00\n"
    "  2  Buiten               0.00     12.00\n"
    " 12  Kruipruimte          0.00      0.00\n";

// The factor is (tmin of colour 1 - te) / (ti - te) = (15.123 - 0) / (20 - 0) = 0.756, and Rsi is
// 1 / 7.70 = 0.13.
const std::string kFactor =
    "\n"
    "Temperatuurfactor (EN ISO 10211) = 0.756\n"
    "  hi = 7.70 W/(m².K)\n"
    "  Rsi = 0.13 m².K/W\n";
// With Q / (ti - te) = 12.375 / 20 = 0.61875 and U1*A1 = 3.105 * 0.56 = 1.7388, psi over l = 1 m
// is -1.120. The negative sign is expected.
const std::string kPsi =
    "\n"
    "Lineaire warmtedoorgangscoëfficiënt (EN ISO 10211)\n"
    "psi = (Q/(ti-te) - U1*A1 - U2*A2 - U3*A3)/l = -1.120 W/(m.K)\n";
// 0.61875 / 0.56 = 1.105; A2 and A3 are zero, so A1 is the whole area.
const std::string kUeq =
    "Equivalente warmtedoorgangscoëfficiënt\n"
    "Ueq = Q/((ti-te)*(A1+A2+A3)) = 1.105 W/(m².K)\n";
const std::string kQ = "  Q = 12.375 W\n  ti = 20.00°C\n  te = 0.00°C\n";
const std::string kU1 = "  U1 = 3.105 W/(m².K)\n       Xmin=1 Xmax=4 Ymin=0 Ymax=0 Zmin=0 Zmax=0\n";
const std::string kA1 = "  A1 = 0.56 m²\n       Xmin=0 Xmax=5 Ymin=0 Ymax=1 Zmin=0 Zmax=0\n";
// Unused flanking places are still listed, as zeros and without a line of bounds.
const std::string kU2 = "  U2 = 0.000 W/(m².K)\n", kA2 = "  A2 = 0 m²\n";
const std::string kU3 = "  U3 = 0.000 W/(m².K)\n", kA3 = "  A3 = 0 m²\n";
// Equals Ueq here because the U2 and U3 terms vanish.
const std::string kNamed = "\nUfloor = (Q/(ti-te) - U2*A2 - U3*A3)/A1 = 1.105 W/(m².K)\n";

TEST(AnalysisReport, TablesAndParagraphsForEachSetOfReportOptions)
{
    struct Case {
        const char* what;
        // In order: the factor, psi, Ueq and the user-named value.
        int rptf, rptp, rptq, rpte;
        std::string paragraphs;
    };
    // Quantities are listed once, however many formulas use them, and only where a formula needs
    // them: Ueq alone lists areas but no U-values, the named value alone leaves out U1. The named
    // value comes after the list when psi is written too, but before it when it stands alone.
    const Case cases[] = {
        {"no options", 0, 0, 0, 0, ""},
        {"all options", 1, 1, 1, 1,
         kFactor + kPsi + kUeq + kQ + kU1 + kA1 + kU2 + kA2 + kU3 + kA3 + "  l = 1 m\n" + kNamed},
        {"factor only", 1, 0, 0, 0, kFactor},
        {"Ueq only", 0, 0, 1, 0, kUeq + kQ + kA1 + kA2 + kA3},
        {"psi and the named value list Q once", 0, 1, 0, 1,
         kPsi + kQ + kU1 + kA1 + kU2 + kA2 + kU3 + kA3 + "  l = 1 m\n" + kNamed},
        {"named value alone lists U2, U3 and the areas", 0, 0, 0, 1, kNamed + kQ + kA1 + kU2 + kA2 + kU3 + kA3},
    };
    for (const Case& c : cases) {
        // A new store for each case, since composing may recompute the flanking areas and U-values
        // in it.
        ModelStore s;
        makeSolvedFloorDetail(s);
        s.report.rptf = c.rptf;
        s.report.rptp = c.rptp;
        s.report.rptq = c.rptq;
        s.report.rpte = c.rpte;
        EXPECT_EQ(test::reportPlainText(ReportKind::Analysis, s), kTables + c.paragraphs) << c.what;
    }
}

TEST(AnalysisReport, ParagraphsNeedExactlyTwoTemperaturesAndAFlankingArea)
{
    ModelStore s;
    makeSolvedFloorDetail(s);
    // All options are on, so a paragraph that is absent below is absent because of the model.
    s.report = {1, 1, 1, 1, "Ufloor"};
    s.colours[12].hglo = 5.9f;  // a third temperature, 10 °C, takes part
    // With three temperatures ti and te are no longer defined, so even the factor is dropped.
    EXPECT_EQ(test::reportPlainText(ReportKind::Analysis, s), kTables);

    s.colours[12].hglo = 0;
    s.flanking[0].area = {};
    // The factor needs temperatures only and stays; psi, Ueq, the named value and their list need
    // an area.
    EXPECT_EQ(test::reportPlainText(ReportKind::Analysis, s), kTables + kFactor);
}

TEST(AnalysisReport, AnInnerSurfaceWithoutNodesHasNoFactorAndAnUnconvergedFieldIsMarked)
{
    ModelStore s;
    makeSolvedFloorDetail(s);
    s.report = {1, 0, 0, 0, "Ufloor"};
    // Both extremes get the values that stand for no node found. The factor must then print as "-"
    // and not be worked out from them.
    s.colours[1].tmin = kNoLowestTemperature;
    s.colours[1].tmax = kNoHighestTemperature;
    // The first measure is the max dT in the note expected below the file name.
    s.field->measures = FieldMeasures{0.5f, 12, 80};
    const std::string text = test::reportPlainText(ReportKind::Analysis, s);
    EXPECT_NE(text.find("\nTemperatuurfactor (EN ISO 10211) = -\n"), std::string::npos) << text;
    EXPECT_NE(text.find("VELDA-gegevensbestand: vloer.detail.vdt\n\nLet op: de berekening is niet geconvergeerd.\n"
                        "  max dT 0.5 °C (criterium 0.0001, niet bereikt)\n"),
              std::string::npos)
        << text;
}

TEST(AnalysisReport, DecimalsThreeDimensionsAndTheSurfexNote)
{
    ModelStore s;
    makeSolvedFloorDetail(s);
    s.report = {1, 1, 0, 0, "Ufloor"};
    // Two cells along Y make the model three-dimensional: dL instead of psi, no l.
    test::setAxis(s, 1, {500, 500});
    for (int b = 0; b < s.blockCount; ++b) s.blocks[size_t(b)].y2 = 2;
    // The area follows the new cell count along Y. The depth stays 500 + 500 = 1000, so A1 remains
    // 0.56 m² and dL has the same figure as psi before.
    s.flanking[0].area = {0, 5, 0, 2, 0, 0};
    s.releaseSolverArrays();
    s.recomputeDerived();
    s.field = std::make_unique<TemperatureField>(12, 12);
    // No decimals for temperatures, three for flows: 15.123 prints as 15 and 19.5 as 20. The
    // factor, Q and the U-values keep their own decimals.
    std::string text = test::reportPlainText(ReportKind::Analysis, s, {0, 3});
    EXPECT_NE(text.find("  1  Binnen                 15    3    0    1        20    5    1    0\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("  1  Binnen             12.750     0.000\n"), std::string::npos) << text;
    const std::string tail = kFactor +
                             "\n2D/3D surplus warmtedoorgangscoëfficiënt\n"
                             "dL = Q/(ti-te) - U1*A1 - U2*A2 - U3*A3 = -1.120 W/K\n"
                             "  Q = 12.375 W\n  ti = 20°C\n  te = 0°C\n" +
                             kU1 + "  A1 = 0.56 m²\n       Xmin=0 Xmax=5 Ymin=0 Ymax=2 Zmin=0 Zmax=0\n" + kU2 + kA2 +
                             kU3 + kA3;
    // Without this guard a shorter text would wrap the unsigned subtraction below, and substr
    // would throw instead of the test failing with a message.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // A negative inner coefficient stands for one computed elsewhere.
    s.colours[1].hglo = -1;
    // The factor rests on temperatures alone and stays 0.756; the note replaces the hi and Rsi
    // lines.
    text = test::reportPlainText(ReportKind::Analysis, s);
    EXPECT_NE(text.find("\nTemperatuurfactor (EN ISO 10211) = 0.756\n  (hi berekend met SURFEX-module)\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace velda

namespace velda {
namespace {

// With its own coefficient for f the inner colour's factor, hi and Rsi come from that set, and
// the report says which numbers come from which set.
TEST(AnalysisReport, SecondCoefficientSetIsNamed)
{
    ModelStore s;
    makeSolvedFloorDetail(s);
    s.report = {1, 0, 0, 0, "Ufloor"};
    // The factor becomes 11 / 20 = 0.550 with Rsi = 1 / 4 = 0.25, where the first set would give
    // 0.756. Colour 2 gets no such coefficient and is listed with 25.00; colour 12 has no lowest
    // temperature, so those columns stay blank.
    s.colours[1].hfrs = 4;
    s.colours[1].tminF = 11.0f;
    s.colours[1].tminFAt[0] = 3;
    s.colours[2].tminF = 0.25f;
    const std::string text = test::reportPlainText(ReportKind::Analysis, s);
    EXPECT_NE(text.find("vloer.detail.vdt\n\nOppervlaktecoëfficiënten: f en tsi,min met h voor f; Q, L, psi en U met "
                        "h.\n\nAantal knooppunten"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Laagste oppervlaktetemperaturen met h voor f\n"
                        "Klr. Naam               tsi,min    X    Y    Z   h voor f\n"
                        "                          [°C]                [W/(m².K)]\n"
                        "  1  Binnen              11.00    3    0    0       4.00\n"
                        "  2  Buiten               0.25    0    0    0      25.00\n"
                        " 12  Kruipruimte                                    0.00\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nTemperatuurfactor (EN ISO 10211) = 0.550  (h voor f)\n  hi = 4.00 W/(m².K)\n"
                        "  Rsi = 0.25 m².K/W\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace velda

namespace velda {
namespace {

// Three environments: the matrix, the flows it gives and the factors g follow the tables.
TEST(AnalysisReport, CouplingMatrixOfThreeEnvironments)
{
    ModelStore s;
    makeSolvedFloorDetail(s);
    CouplingCoefficients& c = s.coupling;
    // Each entry holds a temperature, its colours and its flow. The flows agree with the matrix:
    // environment 2 gives 0.1 * (10 - 0) + 0.05 * (10 - 20) = 0.5 W, and the three add up to zero.
    c.environments = {{0, {2}, -3}, {10, {12}, 0.5}, {20, {1}, 2.5}};
    // Row by row, symmetric, each row adding up to zero.
    c.L = {-0.2, 0.1, 0.1, 0.1, -0.15, 0.05, 0.1, 0.05, -0.15};
    // The leading 2 is an index from zero, printed as environment 3; the three factors g add up to
    // 1.
    c.weightings = {{2, 1, {3, 0, 1}, {0.25, 0.125, 0.625}}};
    const std::string text = test::reportPlainText(ReportKind::Analysis, s);
    EXPECT_NE(text.find("\nKoppelingscoëfficiënten Lij (EN ISO 10211, superpositie) [W/K]\n"
                        "Omg.  t [°C]        L1        L2        L3    Str. [W]\n"
                        "   1     0.0    -0.200     0.100     0.100       -3.00\n"
                        "   2    10.0     0.100    -0.150     0.050        0.50\n"
                        "   3    20.0     0.100     0.050    -0.150        2.50\n"
                        "  Omgeving 1: kleur 2\n  Omgeving 2: kleur 12\n  Omgeving 3: kleur 1\n"
                        "  Stroom uit omgeving i = som over j van Lij * (ti - tj)\n"
                        "  g bij tsi,min van omgeving 3 (kleur 1, 3 0 1): 0.250 0.125 0.625\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace velda
