#include "views/tables_model/flanking_table_model.h"

#include <gtest/gtest.h>

#include "core/model/model_file.h"
#include "core/model/model_store.h"

namespace velda {
namespace {

using Model = FlankingTableModel;

class FlankingTableModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            readModelFile(s, ParameterSet{}, std::string(VELDA_SOURCE_DIR) + "/examples/floor_junction.vdt", false));
    }
    std::string text(int row, int column) { return Model::cell(s, row, column).text; }
    ModelStore s;
};

TEST_F(FlankingTableModelTest, RowsShowTheBoxAndLineWithCoordinatesAndTheirAAndU)
{
    EXPECT_EQ(Model::rowCount(), 4);
    EXPECT_EQ(text(0, 0), "Element");
    EXPECT_EQ(text(0, 1), "Vlak\nx1");
    EXPECT_EQ(text(0, 14), "U-lijn\nx1");
    EXPECT_EQ(text(0, 2), "\nX");
    // Element 1: area=0 6 6 0 1 18 32, uval=0 1 11 0 0 32 32, millimetres.
    EXPECT_EQ(text(1, 0), "1");
    EXPECT_EQ(text(1, 1), "6");
    EXPECT_EQ(text(1, 2), "540");
    EXPECT_EQ(text(1, 11), "32");
    EXPECT_EQ(text(1, 12), "3170");
    EXPECT_EQ(text(1, 13), "1.400");  // 1.4 m high, 1 m deep
    EXPECT_EQ(text(1, 14), "1");
    EXPECT_EQ(text(1, 15), "100");
    EXPECT_EQ(text(1, 16), "11");
    EXPECT_EQ(text(1, 17), "1040");
    EXPECT_EQ(text(1, 26), "0.286");
    EXPECT_FALSE(Model::cell(s, 1, 1).readOnly);
    EXPECT_TRUE(Model::cell(s, 1, 2).readOnly);
    EXPECT_TRUE(Model::cell(s, 1, 13).readOnly);
    EXPECT_EQ(text(3, 13), "-     ");  // element 3 is not defined
    EXPECT_EQ(Model::cell(s, 3, 13).textColour, 0u);
}

TEST_F(FlankingTableModelTest, EditsWithinTheAxesAndInvalidBoxesShownWithTheirReason)
{
    EXPECT_FALSE(Model::commitEdit(s, 1, 1, "6"));    // no change
    EXPECT_FALSE(Model::commitEdit(s, 1, 1, "18"));   // beyond the 17 X cells
    EXPECT_FALSE(Model::commitEdit(s, 1, 1, "abc"));  // no number
    EXPECT_FALSE(Model::commitEdit(s, 1, 2, "3"));    // a coordinate is not edited
    EXPECT_FALSE(Model::commitEdit(s, 0, 1, "3"));    // nor the header

    // The number rule of every table cell: the whole text is the index, and a refusal says why.
    const struct {
        const char* text;
        const char* says;
    } refused[] = {{"3x", "geen getal"}, {"", "geen getal"}, {"-1", "x2"}, {"2.5", "x2"}, {"70000", "x2"}};
    for (const auto& r : refused) {
        EXPECT_FALSE(Model::commitEdit(s, 1, 3, r.text)) << r.text;
        const auto why = Model::indexRefusal(3, r.text);
        ASSERT_TRUE(why) << r.text;
        EXPECT_NE(why->text.find(r.says), std::string::npos) << why->text;
    }
    EXPECT_EQ(s.flanking[0].area[1], 6);
    EXPECT_FALSE(Model::indexRefusal(3, " 7 "));
    EXPECT_FALSE(Model::indexRefusal(2, "abc"));  // a coordinate column holds no index

    // x2 = 8: the box gets three extents; it is shown, A is 0 in red, and the status says why.
    ASSERT_TRUE(Model::commitEdit(s, 1, 3, "8"));
    EXPECT_EQ(s.flanking[0].area[1], 8);
    s.recomputeDerived();
    EXPECT_EQ(text(1, 13), "-     ");
    EXPECT_NE(Model::cell(s, 1, 13).textColour, 0u);
    EXPECT_NE(flankingStatusText(s, 0).find("drie afmetingen"), std::string::npos) << flankingStatusText(s, 0);

    // The U line turned across the wall's edge: not straight.
    ASSERT_TRUE(Model::commitEdit(s, 2, 14 + 10, "5"));  // z2 of element 2's line: along X and Z
    s.recomputeDerived();
    EXPECT_NE(Model::cell(s, 2, 26).textColour, 0u);
    EXPECT_NE(flankingStatusText(s, 1).find("niet recht"), std::string::npos) << flankingStatusText(s, 1);
    EXPECT_NE(flankingStatusText(s, 2).find("niet gedefinieerd"), std::string::npos);
}

TEST(FlankingTableTexts, EveryCheckHasItsText)
{
    for (AreaCheck c : {AreaCheck::Undefined, AreaCheck::Valid, AreaCheck::NotInOnePlane, AreaCheck::NoRectangle,
                        AreaCheck::Reversed})
        EXPECT_FALSE(areaCheckText(c, 1).empty());
    for (ULineCheck c :
         {ULineCheck::Undefined, ULineCheck::Valid, ULineCheck::NotStraight, ULineCheck::NotUniform,
          ULineCheck::NoStartEnvironment, ULineCheck::ZeroLayer, ULineCheck::Interrupted, ULineCheck::NoEndEnvironment})
        EXPECT_FALSE(ulineCheckText(c, 1).empty());
    EXPECT_EQ(ulineCheckText(ULineCheck::Valid, 0.18622), "U = 0.186 W/(m².K)");
}

}  // namespace
}  // namespace velda
