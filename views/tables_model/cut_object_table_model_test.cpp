#include "views/tables_model/cut_object_table_model.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/model/model_store.h"
#include "graphics/test_models.h"

namespace velda {
namespace {

using T = CutObjectTableModel;

class CutObjectTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_models::makeModel(s, {1, 1, 1}, std::vector<float>(10, 1.0f), {1, 1}, {{5, 0, 3, 0, 10, 0, 2}});
        s.cutBox.ymin = 2;
        s.cutBox.ymax = 6;
    }
    ModelStore s;
};

TEST_F(CutObjectTableTest, ShowsBothBoundsAndTheCellCount)
{
    EXPECT_EQ(T::cell(s, 0, 2).text, "     Y");
    EXPECT_EQ(T::cell(s, 1, 0).text, "Min.");
    EXPECT_EQ(T::cell(s, 2, 0).text, "Max.");
    EXPECT_EQ(T::cell(s, 3, 0).text, "Grens");
    EXPECT_EQ(T::cell(s, 1, 2).text, "2");
    EXPECT_EQ(T::cell(s, 2, 2).text, "6");
    EXPECT_EQ(T::cell(s, 3, 2).text, "10");
    EXPECT_EQ(T::cell(s, 1, 2).input, SheetInput::NonNegativeInteger);
    EXPECT_FALSE(T::cell(s, 2, 1).readOnly);
    EXPECT_TRUE(T::cell(s, 3, 1).readOnly);
}

struct CutCase {
    int row;
    const char* text;
    int ymin, ymax;
    int otherRow;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << "row " << c.row << " \"" << c.text << '"'; }

class CutEdit : public CutObjectTableTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutEdit, MovesTheBoundsWithinTheAxis)
{
    const CutCase c = GetParam();
    const T::Edit e = T::commitEdit(s, c.row, 2, c.text);
    EXPECT_EQ(s.cutBox.ymin, c.ymin);
    EXPECT_EQ(s.cutBox.ymax, c.ymax);
    EXPECT_EQ(e.changed, c.ymin != 2 || c.ymax != 6);
    EXPECT_EQ(e.otherRow, c.otherRow);
    // The other axes are never touched.
    EXPECT_EQ(s.cutBox.xmax, 3);
    EXPECT_EQ(s.cutBox.zmax, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, CutEdit,
                         ::testing::Values(CutCase{1, "8", 8, 9, 2},  // past the upper bound: it follows
                                           CutCase{1, "4", 4, 6, 0}, CutCase{1, "9", 9, 10, 2},
                                           CutCase{1, "10", 2, 6, 0},  // not below the cell count
                                           CutCase{1, "", 0, 6, 0},    // no digits read as 0
                                           CutCase{1, "3x", 3, 6, 0},  // the leading digits
                                           CutCase{1, "99999999999", 2, 6, 0},
                                           CutCase{2, "0", 2, 6, 0},   // an upper bound of 0
                                           CutCase{2, "11", 2, 6, 0},  // beyond the axis
                                           CutCase{2, "10", 2, 10, 0},
                                           CutCase{2, "2", 1, 2, 1},  // below the lower bound: it follows
                                           CutCase{2, "1", 0, 1, 1}));

TEST_F(CutObjectTableTest, ABoundThatCannotBeIsRefusedWithAWord)
{
    // Y has 10 cells: a lower bound 0..9, an upper one 1..10, the whole text a whole number.
    EXPECT_FALSE(T::boundRefusal(s, 1, 2, "9"));
    EXPECT_FALSE(T::boundRefusal(s, 2, 2, " 10 "));
    EXPECT_EQ(T::boundRefusal(s, 1, 2, "10")->text,
              "Ymin moet een geheel getal van 0 tot 9 zijn: 10 is niet opgeslagen.");
    EXPECT_EQ(T::boundRefusal(s, 2, 2, "0")->text,
              "Ymax moet een geheel getal van 1 tot 10 zijn: 0 is niet opgeslagen.");
    EXPECT_EQ(T::boundRefusal(s, 1, 2, "3x")->id, int(MsgCellNotANumber));
    EXPECT_EQ(T::boundRefusal(s, 1, 2, "")->id, int(MsgCellNotANumber));
    EXPECT_FALSE(T::boundRefusal(s, 3, 2, "x"));  // the cell count row takes no edit at all
}

TEST_F(CutObjectTableTest, TheCellCountRowIsNotEdited)
{
    EXPECT_FALSE(T::commitEdit(s, 3, 2, "4").changed);
    EXPECT_FALSE(T::commitEdit(s, 1, 0, "4").changed);
    EXPECT_EQ(s.cutBox.ymin, 2);
}

// The table hands the new box to the document: the edit of a copy leaves the store's box alone.
TEST_F(CutObjectTableTest, AnEditOfACopyLeavesTheStoresBox)
{
    const CutBox before = s.cutBox;
    CutBox box = s.cutBox;
    const T::Edit e = T::commitEdit(s, box, 2, 2, "1");
    EXPECT_TRUE(e.changed);
    EXPECT_EQ(e.otherRow, 1);  // the lower bound follows below the new upper one
    EXPECT_EQ(box.ymax, 1);
    EXPECT_EQ(box.ymin, 0);
    EXPECT_EQ(s.cutBox, before);
}

}  // namespace
}  // namespace velda
