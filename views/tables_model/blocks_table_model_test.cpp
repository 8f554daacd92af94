/*
 * Checks the blocks table on a small grid with two blocks of one colour. The first test reads
 * headers, plane indices and coordinates; the second sends edits through commitEdit and looks at
 * both the stored block and the messages in the recording sink.
 */
#include "views/tables_model/blocks_table_model.h"

#include <gtest/gtest.h>

#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

using Model = BlocksTableModel;

class BlocksTableModelTest : public ::testing::Test {
protected:
    BlocksTableModelTest()
    {
        s.resetModel(ParameterSet{});
        // These widths put the X planes at 0, 100 and 150 and the Z planes at 0, 300 and 600. The
        // second block runs from x1 = 1 to x2 = 2, hence the coordinates 100 and 150 expected
        // below.
        test::setWidths(s, {100, 50}, {200}, {300, 300});
        test::useColour(s, 3, 0, 0, 0, ColourType::Material, "Beton");
        s.blockCount = 2;
        s.blocks[0] = Block{3, 0, 2, 0, 1, 0, 2};
        s.blocks[1] = Block{3, 1, 2, 0, 1, 1, 2};
        s.recomputeDerived();
    }
    ModelStore s;
    test::RecordingSink sink;
};

TEST_F(BlocksTableModelTest, RowsInPaintingOrderWithCoordinates)
{
    EXPECT_EQ(Model::rowCount(s), 3);
    EXPECT_EQ(Model::cell(s, 0, 3).text, "x1");
    EXPECT_EQ(Model::cell(s, 0, 14).text, "Z");
    EXPECT_EQ(Model::cell(s, 2, 0).text, "2");
    EXPECT_EQ(Model::cell(s, 2, 1).text, "3");
    EXPECT_FALSE(Model::cell(s, 2, 1).readOnly);
    EXPECT_EQ(Model::cell(s, 2, 2).text, "Beton");
    EXPECT_TRUE(Model::cell(s, 2, 2).readOnly);
    EXPECT_EQ(Model::cell(s, 2, 3).text, "1");    // x1
    EXPECT_EQ(Model::cell(s, 2, 4).text, "100");  // its coordinate
    EXPECT_EQ(Model::cell(s, 2, 6).text, "150");  // X(x2)
    EXPECT_EQ(Model::cell(s, 2, 13).text, "2");   // z2
    EXPECT_EQ(Model::cell(s, 2, 14).text, "600");
    EXPECT_TRUE(Model::cell(s, 2, 14).readOnly);
}

TEST_F(BlocksTableModelTest, EditsGoThroughTheBlockRules)
{
    EXPECT_TRUE(Model::commitEdit(s, 1, 13, "1", sink));  // z2 of block 1
    EXPECT_EQ(s.blocks[0].z2, 1);
    EXPECT_FALSE(Model::commitEdit(s, 1, 13, "1", sink));  // the same value changes nothing
    EXPECT_FALSE(Model::commitEdit(s, 1, 4, "7", sink));   // a coordinate column
    EXPECT_FALSE(Model::commitEdit(s, 1, 3, "abc", sink));
    EXPECT_FALSE(Model::commitEdit(s, 3, 3, "0", sink));  // no such row
    // None of the edits above sends a message: a false result alone tells the caller that nothing
    // changed.
    EXPECT_TRUE(sink.messages.empty());
    // 3 is a valid plane index for the cell, so this text gets as far as setBlockField, which
    // refuses it because two X widths give planes 0 to 2.
    EXPECT_FALSE(Model::commitEdit(s, 2, 5, "3", sink));  // x2 beyond the grid
    EXPECT_EQ(sink.messages, std::vector<std::string>{
                                 "Het blok ligt buiten het rooster: x2 = 3, maar de X-as heeft de vlakken 0 tot 2."});
    EXPECT_EQ(s.blocks[1].x2, 2);
}

}  // namespace
}  // namespace velda
