/*
 * Checks the exact text the results table shows: captions, values, and the status line that
 * explains a quantity. The tests fill a ModelStore and a ResultList by hand and pass both to the
 * table's functions, so the expected strings follow from the numbers set here. Several tests
 * change the store halfway and ask again, so the order of the statements matters. Strings are
 * compared whole, including trailing spaces.
 */
#include "views/tables_model/results_table_model.h"

#include <gtest/gtest.h>

#include "core/model/model_store.h"
#include "graphics/test_models.h"

namespace velda {
namespace {

using T = ResultsTableModel;

// The count doubles as the write index: two items land in slots 0 and 1 and leave count at 2.
// Nothing here checks the capacity of the items array, so callers must stay within it.
ResultList listOf(std::initializer_list<ResultItem> items)
{
    ResultList l;
    for (const ResultItem& i : items) l.items[size_t(l.count++)] = i;
    return l;
}

// GoogleTest builds a new fixture for each test, so what one test changes in the store does not
// reach the next.
class ResultsTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A three-dimensional model: 2 × 2 × 2 cells.
        testing_models::makeModel(s, {1, 1}, {1, 1}, {1, 1}, {{5, 0, 2, 0, 2, 0, 2}});
    }
    // Arguments come in pairs per element, A before U. All three elements are overwritten, so a
    // second call in the same test keeps nothing of the first.
    void setFlanking(double a1, double u1, double a2, double u2, double a3, double u3)
    {
        const double a[3] = {a1, a2, a3}, u[3] = {u1, u2, u3};
        for (int e = 0; e < 3; ++e) {
            s.flanking[size_t(e)].A = a[e];
            s.flanking[size_t(e)].U = u[e];
        }
    }
    ModelStore s;
};

TEST_F(ResultsTableTest, RowsShowCaptionsAndValues)
{
    s.report.naue = "Ufloor";
    // The zero heat flow is deliberate: it must show as a dash, while the other values get three
    // decimals.
    const ResultList l =
        listOf({{ResultHeatFlow, 0}, {ResultNamedU, 0.2345f}, {ResultPsi, -0.05f}, {ResultTemperatureFactor, 0.75f}});
    ASSERT_EQ(T::rowCount(l), 4);
    EXPECT_EQ(T::cell(s, l, 0, 0).text, "Q  [W]  ");
    EXPECT_EQ(T::cell(s, l, 0, 1).text, "-     ");
    EXPECT_EQ(T::cell(s, l, 1, 0).text, "Ufloor  [W/(m².K)]  ");
    EXPECT_EQ(T::cell(s, l, 1, 1).text, "0.235");
    EXPECT_EQ(T::cell(s, l, 2, 0).text, "ψ  [W/(m.K)]  ");
    EXPECT_EQ(T::cell(s, l, 2, 1).text, "-0.050");
    EXPECT_EQ(T::cell(s, l, 3, 0).text, "f  [-]  ");

    const SheetCell caption = T::cell(s, l, 1, 0);
    EXPECT_TRUE(caption.headerFont);
    EXPECT_FALSE(caption.alignRight);
    const SheetCell value = T::cell(s, l, 1, 1);
    EXPECT_TRUE(value.readOnly);
    EXPECT_TRUE(value.alignRight);
    EXPECT_EQ(value.background, SheetBackground::Info);
    // Rows count from 0, so with four results row 4 is the first one past the end and gives an
    // empty text.
    EXPECT_EQ(T::cell(s, l, 4, 1).text, "");  // beyond the list
    EXPECT_EQ(T::caption(18, "x"), "");

    // An environment with its own coefficient for f: each caption names the set of its value.
    s.colours[7].used = true;
    s.colours[7].type = ColourType::Boundary;
    s.colours[7].hfrs = 4;
    // The list is the same as before; only the colour entry changed, so the suffix is derived from
    // the store.
    EXPECT_EQ(T::cell(s, l, 0, 0).text, "Q  [W]  h  ");
    EXPECT_EQ(T::cell(s, l, 3, 0).text, "f  [-]  h voor f  ");
}

TEST_F(ResultsTableTest, StatusTextsOfTheFixedKinds)
{
    EXPECT_EQ(resultStatusText(s, 0), "Temperatuurfactor [-] = (tsi,min - te) / (ti-te)");
    EXPECT_EQ(resultStatusText(s, 3), "Oppervlakte van flankerend element [m²]");
    EXPECT_EQ(resultStatusText(s, 6), "1D warmtedoorgangscoëfficiënt van flankerend element [W/(m².K)]");
    EXPECT_EQ(resultStatusText(s, 13), "Lengte van flankerend element [m]");
    EXPECT_EQ(resultStatusText(s, 16), "Thermische koppelingscoëfficiënt [W/K] = Q/(ti-te)");
    EXPECT_EQ(resultStatusText(s, 17), "Lineaire koppelingscoëfficiënt [W/(m.K)] = Q2D/(ti-te)");
    EXPECT_EQ(resultStatusText(s, 18), "");
}

TEST_F(ResultsTableTest, FormulasNameOnlyTheElementsThatCount)
{
    // Element 2 has no area: it adds no term anywhere.
    setFlanking(2.0, 0.3, 0, 0.4, 1.5, 0.2);
    // Element 2 has a U of 0.4 but A is 0, so its product is zero and the term is left out.
    EXPECT_EQ(resultStatusText(s, 8), "2D/3D surplus warmtedoorgangscoëfficiënt [W/K] = Q/(ti-te) - U1*A1 - U3*A3");
    EXPECT_EQ(resultStatusText(s, 9), "Equivalente warmtedoorgangscoëfficiënt [W/(m².K)] = Q / ((ti-te) * (A1+A3))");
    // Solved for element 1: the terms of the other elements are subtracted and the rest is divided
    // by A1, so U1 itself does not appear.
    EXPECT_EQ(resultStatusText(s, 10),
              "Warmtedoorgangscoëfficiënt van flankerend element [W/(m².K)] = (Q/(ti-te) - U3*A3) / A1");
    // Element 3 with A but U 0 counts for Ueq only.
    setFlanking(2.0, 0.3, 1.0, 0.4, 1.5, 0);
    EXPECT_EQ(resultStatusText(s, 8), "2D/3D surplus warmtedoorgangscoëfficiënt [W/K] = Q/(ti-te) - U1*A1 - U2*A2");
    // A3 stays in the sum although U3 is 0, because this formula divides by the total area and
    // uses no U.
    EXPECT_EQ(resultStatusText(s, 9), "Equivalente warmtedoorgangscoëfficiënt [W/(m².K)] = Q / ((ti-te) * (A1+A2+A3))");
}

TEST_F(ResultsTableTest, TwoDimensionalFormulasUseLengths)
{
    // A single cell along the third axis makes the model two-dimensional: Q becomes Q2D, and the A
    // values set below are named as lengths l.
    testing_models::makeModel(s, {1, 1}, {1, 1}, {1}, {{5, 0, 2, 0, 2, 0, 1}});
    setFlanking(1.0, 0.3, 0.5, 0.25, 0, 0);
    EXPECT_EQ(resultStatusText(s, 9), "Equivalente warmtedoorgangscoëfficiënt [W/(m².K)] = Q2D / ((ti-te) * (l1+l2))");
    EXPECT_EQ(resultStatusText(s, 10),
              "Warmtedoorgangscoëfficiënt van flankerend element [W/(m².K)] = (Q2D/(ti-te) - U2*l2) / l1");
    EXPECT_EQ(resultStatusText(s, 15), "Lineaire warmtedoorgangscoëfficiënt [W/(m.K)] = Q2D / (ti-te) - U1*l1 - U2*l2");
}

}  // namespace
}  // namespace velda

namespace velda {
namespace {

// With the temperature factor listed and a calculated summary, three assessment rows follow:
// the requirement, mould and condensation, each with its verdict and limit.
TEST(ResultsTableAssessment, RowsFollowTheFactor)
{
    ModelStore s;
    testing_models::makeModel(s, {1, 1}, {1, 1}, {1, 1}, {{5, 0, 2, 0, 2, 0, 2}});
    s.colours[1].used = true;
    s.colours[1].type = ColourType::Boundary;
    s.colours[1].temp = 20;
    // The factor 0.70 lies between the two limits checked below, 0.650 and 0.741, so both verdicts
    // occur.
    s.summary = ResultSummary{0.70f, 1, 10, 20};
    ResultList l;
    l.items[0] = {ResultTemperatureFactor, 0.70f};
    l.count = 1;
    ASSERT_EQ(ResultsTableModel::rowCount(s, l), 4);
    EXPECT_EQ(ResultsTableModel::cell(s, l, 1, 0).text, "fRsi eis  [-]  voldoet  ");
    EXPECT_EQ(ResultsTableModel::cell(s, l, 1, 1).text, "0.650");
    EXPECT_EQ(ResultsTableModel::cell(s, l, 2, 0).text, "fRsi,min 80% dec  [-]  voldoet niet  ");
    EXPECT_EQ(ResultsTableModel::cell(s, l, 2, 1).text, "0.741");
    EXPECT_EQ(ResultsTableModel::cell(s, l, 3, 0).text, "fRsi,min 100% jan  [-]  voldoet  ");
    // Without the factor in the list, or without a summary, no rows.
    l.items[0] = {ResultHeatFlow, 10};
    EXPECT_EQ(ResultsTableModel::rowCount(s, l), 1);
    // The factor is put back before the summary is cleared, so that only one of the two conditions
    // is missing at a time.
    l.items[0] = {ResultTemperatureFactor, 0.70f};
    s.summary = ResultSummary{};
    EXPECT_EQ(ResultsTableModel::rowCount(s, l), 1);
}

// With three environments, after the quantities and the assessment: L_ij for i < j and the
// factors g of each inner environment's lowest surface point, each with its unit, and a status
// text that names the environments.
TEST(ResultsTableCoupling, RowsForEachPairAndFactor)
{
    ModelStore s;
    testing_models::makeModel(s, {1, 1}, {1, 1}, {1, 1}, {{5, 0, 2, 0, 2, 0, 2}});
    CouplingCoefficients& c = s.coupling;
    c.environments = {{0, {2}, -3}, {10, {12}, 0.5}, {20, {1, 4}, 2.5}};
    // Three by three, row by row: L2,3 is at index 1*3+2 = 5, which holds 0.05. The matrix is
    // symmetric and each row sums to zero. It agrees with the environments above: for the third,
    // 0.1*(20-0) + 0.05*(20-10) = 2.5.
    c.L = {-0.2, 0.1, 0.1, 0.1, -0.15, 0.05, 0.1, 0.05, -0.15};
    // The leading 2 is a zero-based environment index, shown as 3 in the captions. The weights add
    // up to 1 and give tsi = 0.25*0 + 0*10 + 0.75*20 = 15.
    c.weightings = {{2, 1, {3, 0, 1}, {0.25, 0, 0.75}}};
    ResultList l;
    l.items[0] = {ResultHeatFlow, 10};
    l.count = 1;
    using T = ResultsTableModel;
    // One quantity, three pairs and three factors; the list has no temperature factor, so no
    // assessment rows come in between.
    ASSERT_EQ(T::rowCount(s, l), 1 + 3 + 3);
    const std::pair<const char*, const char*> rows[] = {
        {"L1,2  [W/K]  ", "0.100"}, {"L1,3  [W/K]  ", "0.100"}, {"L2,3  [W/K]  ", "0.050"},
        {"g3,1  [-]  ", "0.250"},   {"g3,2  [-]  ", "-     "},  {"g3,3  [-]  ", "0.750"},
    };
    // The offset of 1 skips the heat flow row. The zero weight g3,2 shows as a dash but keeps its
    // row.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(T::cell(s, l, 1 + r, 0).text, rows[r].first) << r;
        EXPECT_TRUE(T::cell(s, l, 1 + r, 0).headerFont) << r;
        EXPECT_EQ(T::cell(s, l, 1 + r, 1).text, rows[r].second) << r;
        EXPECT_TRUE(T::cell(s, l, 1 + r, 1).readOnly) << r;
    }
    EXPECT_EQ(T::cell(s, l, 7, 0).text, "");
    EXPECT_EQ(resultsRowStatusText(s, l, 0), resultStatusText(s, ResultHeatFlow));
    EXPECT_EQ(resultsRowStatusText(s, l, 3),
              "Koppelingscoëfficiënt [W/K] tussen omgeving 2 (10.0 °C, kleur 12) en omgeving 3 (20.0 °C, kleur 1 4) "
              "(superpositie): stroom van i naar j = Lij * (ti - tj)");
    EXPECT_EQ(resultsRowStatusText(s, l, 4),
              "Temperatuurweegfactor [-] van omgeving 1 (0.0 °C, kleur 2) bij tsi,min van omgeving 3 (20.0 °C, kleur "
              "1 4), punt 3 0 1: tsi = som over j van gj * tj");
    // A two-dimensional model's coefficients are per metre.
    c.twoDimensional = true;
    // The unit follows this flag on the coefficients, as the model in the store still has two
    // cells along each axis. Setting it through c works because c refers to the store's own
    // member.
    EXPECT_EQ(T::cell(s, l, 1, 0).text, "L1,2  [W/(m.K)]  ");
    // Without them (two environments, or after an edit) no rows.
    s.coupling = CouplingCoefficients{};
    EXPECT_EQ(T::rowCount(s, l), 1);
}

}  // namespace
}  // namespace velda
