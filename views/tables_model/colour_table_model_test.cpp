/*
 * Tests the colours table on a model with a material (1), a boundary (3) and a cavity (200), which
 * between them use every value column. The tests cover what cells show, which edits are stored or
 * refused, copying, loading a material and the status texts. Many change the rule or type of a
 * colour directly in the store first, because colourCell works out its answer from the current
 * entry on each call.
 */
#include "views/tables_model/colour_table_model.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/model/model_store.h"
#include "graphics/test_models.h"
#include "materials/material_database.h"

namespace velda {
namespace {

using testing_models::defineColour;

// GoogleTest makes a new fixture for each test, so changes to the store in one test do not reach
// another.
class ColourTableModel : public testing::Test {
protected:
    void SetUp() override
    {
        s.resetModel(ParameterSet{});
        // λ has more decimals than the cell shows, so the tests can tell the rounded text from the
        // exact value.
        defineColour(s, 1, ColourType::Material, packRgb(200, 0, 0), 1.23456f);
        defineColour(s, 3, ColourType::Boundary, packRgb(0, 0, 200), 1, 20, 7.7f);
        defineColour(s, 200, ColourType::Cavity, packRgb(0, 200, 0), 0.2f);
    }
    ModelStore s;
};

TEST_F(ColourTableModel, RowsAreTheUsedColoursInOrder)
{
    EXPECT_EQ(colourRows(s), (std::vector<int>{1, 3, 200}));
    // Rows are counted from 1 below the header, so the third used colour is in row 3.
    EXPECT_EQ(s.usedColourRow(200), 3);
}

TEST_F(ColourTableModel, CellsFollowTypeAndRule)
{
    // A material: λ editable whatever its rule, rounded text, exact value; no θ and no h.
    s.colours[1].rule = 4;
    ColourCell l = colourCell(s, 1, ColourLambdaColumn);
    EXPECT_FALSE(l.readOnly);
    EXPECT_EQ(l.text, "1.235");
    // The expected value is the float widened to a double, not the literal 1.23456, because the
    // store holds floats.
    EXPECT_DOUBLE_EQ(l.value, double(1.23456f));
    EXPECT_TRUE(l.alignRight);
    EXPECT_EQ(l.input, ColourCell::Input::NonNegativeReal);
    for (int col : {ColourTemperatureColumn, ColourCoefficientColumn}) {
        const ColourCell c = colourCell(s, 1, col);
        EXPECT_TRUE(c.readOnly);
        EXPECT_EQ(c.text, "");
        EXPECT_EQ(c.background, ColourCell::Background::Info);
    }
    EXPECT_TRUE(colourCell(s, 1, ColourPatternColumn).pattern);
    // A cavity with a rule: λ read-only on the info background.
    s.colours[200].rule = 2;
    EXPECT_TRUE(colourCell(s, 200, ColourLambdaColumn).readOnly);
    EXPECT_EQ(colourCell(s, 200, ColourLambdaColumn).background, ColourCell::Background::Info);
    // The same cavity becomes editable once its rule is 0, which shows that the rule and not the
    // type blocked it.
    s.colours[200].rule = 0;
    EXPECT_FALSE(colourCell(s, 200, ColourLambdaColumn).readOnly);
    // A boundary: θ signed, h editable only without a rule; no pattern.
    EXPECT_EQ(colourCell(s, 3, ColourTemperatureColumn).input, ColourCell::Input::SignedReal);
    EXPECT_EQ(colourCell(s, 3, ColourTemperatureColumn).text, "20.0");
    EXPECT_EQ(colourCell(s, 3, ColourCoefficientColumn).text, "7.70");
    EXPECT_FALSE(colourCell(s, 3, ColourCoefficientColumn).readOnly);
    // The rule stays 1 for the rest of this test; the zone boundary below still shows its h, since
    // a rule blocks only the editing.
    s.colours[3].rule = 1;
    EXPECT_TRUE(colourCell(s, 3, ColourCoefficientColumn).readOnly);
    EXPECT_FALSE(colourCell(s, 3, ColourPatternColumn).pattern);
    // A zone boundary has h but no θ.
    s.colours[3].type = ColourType::ZoneBoundary;
    EXPECT_TRUE(colourCell(s, 3, ColourTemperatureColumn).readOnly);
    EXPECT_EQ(colourCell(s, 3, ColourCoefficientColumn).text, "7.70");
    // The swatch shows the display colour; the number is a header cell.
    EXPECT_EQ(colourCell(s, 1, ColourSwatchColumn).colour, packRgb(200, 0, 0));
    EXPECT_EQ(colourCell(s, 200, ColourNumberColumn).text, "200");
    EXPECT_TRUE(colourCell(s, 200, ColourNumberColumn).headerFont);
    EXPECT_EQ(colourHeader(ColourLambdaColumn), "λ\n[W/(m.K)]");
    EXPECT_EQ(colourHeader(ColourTemperatureColumn), "θ\n[°C]");
}

// One edit and the state it must leave. All three numbers are checked each time, so an edit that
// lands in the wrong field or colour is noticed.
struct Edit {
    int colour, column;
    const char* text;
    bool stored;
    float lamb, temp, hglo;  ///< colours 1 (λ) and 3 (θ, h) afterwards
};

// Gives GoogleTest a readable description of a failing case in place of the bytes of the struct.
void PrintTo(const Edit& e, std::ostream* os)
{
    *os << "colour " << e.colour << " column " << e.column << " \"" << e.text << '"';
}

// Combines the three-colour model with the parameter, so each case starts from λ 1.23456, θ 20 and
// h 7.7.
class ColourEdits : public ColourTableModel, public testing::WithParamInterface<Edit> {};

TEST_P(ColourEdits, StoreOrRefuse)
{
    const Edit& e = GetParam();
    EXPECT_EQ(storeColourEdit(s, e.colour, e.column, e.text), e.stored) << e.text;
    EXPECT_FLOAT_EQ(s.colours[1].lamb, e.lamb) << e.text;
    EXPECT_FLOAT_EQ(s.colours[3].temp, e.temp) << e.text;
    EXPECT_FLOAT_EQ(s.colours[3].hglo, e.hglo) << e.text;
}

// A refused case repeats the starting values, since a refusal must leave the store as it was. An
// empty text is refused for λ but stored for θ, because it reads as 0 and only λ must be above 0.
// The last two cases are readable numbers in columns that the colour's type does not have.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourEdits,
    testing::Values(Edit{1, ColourLambdaColumn, "0.04", true, 0.04f, 20, 7.7f},
                    Edit{1, ColourLambdaColumn, "2e-5", true, 2e-5f, 20, 7.7f},
                    Edit{1, ColourLambdaColumn, "0", false, 1.23456f, 20, 7.7f},      // zero λ refused
                    Edit{1, ColourLambdaColumn, "", false, 1.23456f, 20, 7.7f},       // empty is zero
                    Edit{1, ColourLambdaColumn, "1e-60", false, 1.23456f, 20, 7.7f},  // zero as a float
                    Edit{1, ColourLambdaColumn, "1e999", false, 1.23456f, 20, 7.7f},  // not finite
                    Edit{1, ColourLambdaColumn, "1e39", false, 1.23456f, 20, 7.7f},   // beyond a float
                    Edit{1, ColourLambdaColumn, ".", false, 1.23456f, 20, 7.7f},      // not a number
                    Edit{1, ColourLambdaColumn, "1e", false, 1.23456f, 20, 7.7f},
                    Edit{1, ColourLambdaColumn, "1.5e-", false, 1.23456f, 20, 7.7f},
                    Edit{3, ColourTemperatureColumn, "-", false, 1.23456f, 20, 7.7f},
                    Edit{3, ColourTemperatureColumn, "", true, 1.23456f, 0, 7.7f},  // empty θ is 0 °C
                    Edit{3, ColourTemperatureColumn, "-1.5e1", true, 1.23456f, -15, 7.7f},
                    Edit{3, ColourCoefficientColumn, "0", true, 1.23456f, 20, 0},  // zero h stored
                    Edit{3, ColourCoefficientColumn, "-2", false, 1.23456f, 20, 7.7f},
                    Edit{1, ColourTemperatureColumn, "5", false, 1.23456f, 20, 7.7f},  // no θ for a material
                    Edit{3, ColourLambdaColumn, "5", false, 1.23456f, 20, 7.7f}));

// Both numbers would be stored with rule 0, so the refusal can only come from the read-only check.
TEST_F(ColourTableModel, ReadOnlyByRuleTakesNothing)
{
    s.colours[3].rule = 1;
    EXPECT_FALSE(storeColourEdit(s, 3, ColourCoefficientColumn, "12"));
    EXPECT_FLOAT_EQ(s.colours[3].hglo, 7.7f);
    s.colours[200].rule = 2;
    EXPECT_FALSE(storeColourEdit(s, 200, ColourLambdaColumn, "1"));
}

TEST_F(ColourTableModel, NamesMustFitTheModelFile)
{
    EXPECT_TRUE(storeColourEdit(s, 1, ColourNameColumn, "Isolatie 0,035 – €"));
    // The dash and the euro sign are one byte each in Windows-1252; the next line checks that the
    // cell turns them back into UTF-8.
    EXPECT_EQ(s.colours[1].name, "Isolatie 0,035 \x96 \x80");  // Windows-1252 bytes
    EXPECT_EQ(colourCell(s, 1, ColourNameColumn).text, "Isolatie 0,035 – €");
    EXPECT_FALSE(storeColourEdit(s, 1, ColourNameColumn, "Ω-steen"));  // not in Windows-1252
    // 250 bytes is the first length refused and 249 the last one taken.
    EXPECT_FALSE(storeColourEdit(s, 1, ColourNameColumn, std::string(250, 'a')));
    EXPECT_TRUE(storeColourEdit(s, 1, ColourNameColumn, std::string(249, 'a')));
    EXPECT_TRUE(storeColourEdit(s, 1, ColourNameColumn, ""));
    EXPECT_EQ(s.colours[1].name, "");
}

TEST_F(ColourTableModel, CopyKeepsNumberAndUsedFlag)
{
    s.colours[3].rule = 2;
    s.colours[3].con1 = 0.5f;
    // Set to differ from the source, whose flag is true, so that copying the flag by mistake would
    // fail the test.
    s.colours[5].used = false;
    copyColourProperties(s, 3, 5);
    // A reference into the store, so it also shows the result of the second copy below.
    const ColourEntry& d = s.colours[5];
    EXPECT_FALSE(d.used);
    EXPECT_EQ(d.type, ColourType::Boundary);
    EXPECT_EQ(d.crgb, packRgb(0, 0, 200));
    // Checks a separate component besides the packed colour, as both are copied on their own.
    EXPECT_EQ(d.b, 200);
    EXPECT_EQ(d.name, "colour 3");
    EXPECT_EQ(d.rule, 2);
    EXPECT_FLOAT_EQ(d.temp, 20);
    EXPECT_FLOAT_EQ(d.con1, 0.5f);
    s.colours[3].hfrs = 4;
    copyColourProperties(s, 3, 5);
    EXPECT_FLOAT_EQ(d.hfrs, 4);
}

// "h voor f" of an environment: empty is the same as h, r the rule value for Rsi 0.25, any
// number above 0 as typed; 0, a negative value or other text is refused and changes nothing.
TEST_F(ColourTableModel, FactorCoefficientColumn)
{
    EXPECT_EQ(colourHeader(ColourFactorColumn), "h voor f\n[W/(m².K)]");
    EXPECT_TRUE(colourCell(s, 1, ColourFactorColumn).readOnly);  // a material has none
    EXPECT_EQ(colourCell(s, 3, ColourFactorColumn).text, "");
    EXPECT_FALSE(colourCell(s, 3, ColourFactorColumn).readOnly);
    // The texts cover the rule value in both cases of the letter and with blanks around it, a
    // plain number, the empty text and a value too small for the two decimals shown.
    const std::pair<const char*, float> stored[] = {{"r", 4}, {" R ", 4}, {"3.5", 3.5f}, {"", 0}, {"1e-3", 1e-3f}};
    for (const auto& [text, value] : stored) {
        // Reset to 9, a value none of the texts gives, so a call that returned true without
        // storing would be noticed.
        s.colours[3].hfrs = 9;
        EXPECT_TRUE(storeColourEdit(s, 3, ColourFactorColumn, text)) << text;
        EXPECT_FLOAT_EQ(s.colours[3].hfrs, value) << text;
    }
    // Relies on "1e-3" being the last text of the list above. It is above 0, so the cell shows
    // "0.00" and not the empty text that stands for the same as h.
    EXPECT_EQ(colourCell(s, 3, ColourFactorColumn).text, "0.00");  // 1e-3 kept, shown rounded
    for (const char* text : {"0", "-4", "x", "1e999", "rr"}) {
        s.colours[3].hfrs = 9;
        EXPECT_FALSE(storeColourEdit(s, 3, ColourFactorColumn, text)) << text;
        EXPECT_FLOAT_EQ(s.colours[3].hfrs, 9) << text;
    }
    EXPECT_EQ(colourCell(s, 3, ColourFactorColumn).text, "9.00");
    // A material has no such coefficient, so even a valid number is refused.
    EXPECT_FALSE(storeColourEdit(s, 1, ColourFactorColumn, "4"));
    // The refusals: 0 or below says that empty gives f the colour's own h; what is no number is
    // refused as in every number column.
    EXPECT_EQ(
        colourEditRefusal(3, ColourFactorColumn, " 0 "),
        (Message{MsgSecondCoefficientNotPositive, "Kleur 3, h voor f 0: kies een getal boven 0 (leeg: gelijk aan h)"}));
    // The general reading calls -4 negative and 0 not positive; both are replaced by the one
    // message of this column.
    EXPECT_EQ(colourEditRefusal(3, ColourFactorColumn, "-4")->id, MsgSecondCoefficientNotPositive);
    // Colour 3 is a boundary without λ, but the refusal looks only at the column and the text, so
    // the λ column can serve for comparison.
    EXPECT_EQ(colourEditRefusal(3, ColourFactorColumn, "x")->id, colourEditRefusal(3, ColourLambdaColumn, "x")->id);
    for (const char* text : {"", "r", "R", "4"}) EXPECT_FALSE(colourEditRefusal(3, ColourFactorColumn, text)) << text;
    EXPECT_EQ(colourEditRefusal(3, ColourCoefficientColumn, "0"), std::nullopt);  // h 0: no coupling, taken
}

TEST_F(ColourTableModel, LoadingAMaterial)
{
    MaterialRecord m;
    m.name = "Minerale wol";
    m.la = 0.04;
    m.pa = 5;
    // Set so that the load has a rule to clear: with a rule left, the type and λ would change but
    // rule 0 would not hold.
    s.colours[3].rule = 1;
    loadMaterialIntoColour(s, 3, m);
    const ColourEntry& c = s.colours[3];
    EXPECT_EQ(c.type, ColourType::Material);
    EXPECT_EQ(c.rule, 0);
    EXPECT_EQ(c.name, "Minerale wol");
    EXPECT_EQ(c.patt, 5);
    EXPECT_FLOAT_EQ(c.lamb, 0.04f);
    // Covers the two adjustments on loading: pattern 0 becomes 1, and a name of 300 characters is
    // cut to 249, where a typed name of that length would be refused.
    m.pa = 0;
    m.name = std::string(300, 'x');
    // Loaded into the same entry that c refers to, so the checks below see the new values.
    loadMaterialIntoColour(s, 3, m);
    EXPECT_EQ(c.patt, 1);
    EXPECT_EQ(c.name.size(), 249u);
}

TEST_F(ColourTableModel, StatusTexts)
{
    EXPECT_EQ(colourStatusText(s, 1, ColourPatternColumn),
              "Patroon gebruikt in grafische uitvoer (doorsneden) van materiaalgeometrie");
    EXPECT_EQ(colourStatusText(s, 200, ColourLambdaColumn), "Warmtegeleidingscoëfficiënt [W/(m.K)]");
    EXPECT_EQ(colourStatusText(s, 3, ColourTemperatureColumn), "Omgevingstemperatuur [°C]");
    EXPECT_EQ(colourStatusText(s, 3, ColourCoefficientColumn), "Warmteovergangscoëfficiënt [W/(m².K)]");
    // A boundary has no λ, so the text is empty although the column has one for other types. The
    // name column has none for any type.
    EXPECT_EQ(colourStatusText(s, 3, ColourLambdaColumn), "");
    EXPECT_EQ(colourStatusText(s, 1, ColourNameColumn), "");
}

}  // namespace
}  // namespace velda
