/*
 * Checks the texts, flags and highlighted ranges of the two geometry tables on one small grid with
 * 12, 5 and 1 cells along its axes. The unequal counts let the rows run past the end of Y and Z
 * while X still has values, so the blank cells are covered too. The fixture builds the model anew
 * for each test.
 */
#include "views/tables_model/plane_tables_model.h"

#include <gtest/gtest.h>

#include "core/model/model_store.h"
#include "graphics/test_models.h"

namespace velda {
namespace {

class PlaneTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 12 X cells of 1.5, 5 Y cells of 2 and one Z cell of 0.25.
        testing_models::makeModel(s, std::vector<float>(12, 1.5f), std::vector<float>(5, 2.0f), {0.25f},
                                  {{5, 0, 12, 0, 5, 0, 1}});
    }
    ModelStore s;
};

TEST_F(PlaneTablesTest, CoordinatesListEveryPlaneOfEachAxis)
{
    using T = CoordinatesTableModel;
    ASSERT_EQ(T::rowCount(s), 14);
    EXPECT_EQ(T::cell(s, 0, 0).text, "Nr. ");
    EXPECT_EQ(T::cell(s, 0, 3).text, "          Z");
    EXPECT_EQ(T::cell(s, 0, 3).textColour, kAxisTextColour[2]);
    EXPECT_EQ(T::cell(s, 1, 0).text, "0");
    EXPECT_EQ(T::cell(s, 13, 0).text, "12");
    EXPECT_FALSE(T::cell(s, 13, 0).alignRight);
    // Row 13 is plane 12, at 12 × 1.5 = 18; on the next line row 6 is Y plane 5, at 5 × 2 = 10.
    EXPECT_EQ(T::cell(s, 13, 1).text, "18.000");
    EXPECT_EQ(T::cell(s, 6, 2).text, "10.000");
    EXPECT_EQ(T::cell(s, 7, 2).text, "");
    // The single Z cell: its two planes, then nothing.
    EXPECT_EQ(T::cell(s, 1, 3).text, "0.000");
    EXPECT_EQ(T::cell(s, 2, 3).text, "0.250");
    for (int r = 3; r < 14; ++r) EXPECT_EQ(T::cell(s, r, 3).text, "") << r;
    for (int r = 1; r < 14; ++r) EXPECT_TRUE(T::cell(s, r, 1).readOnly);

    const PlaneRange r = T::highlight(s, 4, 1);
    EXPECT_EQ(r.axis, 0);
    EXPECT_EQ(r.lo, 0);
    EXPECT_EQ(r.hi, 3);
    const PlaneRange beyond = T::highlight(s, 5, 3);  // Z has planes 0 and 1 only
    // Row 5 stands for plane 4. The test asks no more than that the range starts past Z's last
    // plane, not which numbers it holds.
    EXPECT_GT(beyond.lo, 1);
}

TEST_F(PlaneTablesTest, RasterListsEveryCellAndTheSums)
{
    using T = RasterTableModel;
    ASSERT_EQ(T::rowCount(s), 14);
    EXPECT_EQ(T::cell(s, 0, 0).text, "Nr.      ");
    EXPECT_EQ(T::cell(s, 1, 0).text, "0-1");
    EXPECT_EQ(T::cell(s, 12, 0).text, "11-12");
    EXPECT_EQ(T::cell(s, 12, 1).text, "1.500");
    EXPECT_EQ(T::cell(s, 5, 2).text, "2.000");
    EXPECT_EQ(T::cell(s, 6, 2).text, "");
    EXPECT_EQ(T::cell(s, 2, 3).text, "");
    EXPECT_EQ(T::cell(s, 13, 0).text, "Som");
    EXPECT_EQ(T::cell(s, 13, 1).text, "18.000");
    EXPECT_EQ(T::cell(s, 13, 2).text, "10.000");
    EXPECT_EQ(T::cell(s, 13, 3).text, "0.250");
    EXPECT_EQ(T::cell(s, 13, 3).background, SheetBackground::Info);

    const PlaneRange r = T::highlight(s, 4, 1);
    EXPECT_EQ(r.axis, 0);
    // Row 4 is cell 3, the slab between planes 3 and 4, whereas the coordinates table starts its
    // range at plane 0.
    EXPECT_EQ(r.lo, 3);
    EXPECT_EQ(r.hi, 4);
    EXPECT_EQ(T::highlight(s, 0, 1).axis, -1);
}

}  // namespace
}  // namespace velda
