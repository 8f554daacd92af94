/*
 * Exercises the block list edits on a small model of 3 × 2 × 1 cells whose list holds three
 * blocks. GoogleTest builds a new fixture for each test and each parameter case, so they start
 * with an empty list, a silent sink and the same colours in use. The tests then compare the return
 * value, the list, the modified flag and the collected messages. Where an insertion sets the flag
 * during preparation, the test clears it before the edit under test.
 */
#include "core/model/block_edits.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

using test::RecordingSink;

class BlockEditsTest : public ::testing::Test {
protected:
    // The middle capacity is the block limit that CapacityMblkIsRespected runs into with its
    // fourth insertion.
    BlockEditsTest() : s(Capacities{100, 3, 1000})
    {
        s.resetModel(ParameterSet{});
        // Widths per axis: three cells in X, two in Y and one in Z, so the valid plane indices are
        // 0..3, 0..2 and 0..1.
        test::setWidths(s, {1, 1, 1}, {1, 1}, {1});
        s.recomputeDerived();
        // Colours 5 and 7 stay unused because the refusal cases rely on them; 255 is the highest
        // number a block can hold.
        for (int c : {0, 1, 2, 3, 4, 255}) s.colours[size_t(c)].used = true;
    }
    ModelStore s;
    RecordingSink sink;
};

TEST_F(BlockEditsTest, InsertDeleteAndMoveKeepPaintingOrder)
{
    // Inserting at 0, 1 and 0 gives colours [1], [1, 2] and then [3, 1, 2], so the last insertion
    // must shift both earlier blocks.
    ASSERT_TRUE(insertBlock(s, 0, Block{1, 0, 3, 0, 2, 0, 1}, sink));
    ASSERT_TRUE(insertBlock(s, 1, Block{2, 0, 1, 0, 1, 0, 1}, sink));
    ASSERT_TRUE(insertBlock(s, 0, Block{3, 2, 3, 1, 2, 0, 1}, sink));
    ASSERT_EQ(s.blockCount, 3);
    EXPECT_EQ(s.blocks[0].colour, 3);
    EXPECT_EQ(s.blocks[1].colour, 1);
    EXPECT_EQ(s.blocks[2].colour, 2);
    EXPECT_TRUE(s.modified);

    ASSERT_TRUE(moveBlocks(s, 0, 2, 1));  // colours 3 and 1 after 2
    EXPECT_EQ(s.blocks[0].colour, 2);
    EXPECT_EQ(s.blocks[1].colour, 3);
    EXPECT_EQ(s.blocks[2].colour, 1);
    // From [2, 3, 1] the last block moves up one place, giving [2, 1, 3]. The two refused moves
    // below would need positions −1 and 3.
    ASSERT_TRUE(moveBlocks(s, 2, 1, -1));
    EXPECT_EQ(s.blocks[1].colour, 1);
    EXPECT_FALSE(moveBlocks(s, 0, 1, -1));
    EXPECT_FALSE(moveBlocks(s, 1, 2, 1));

    // Removing the first two of [2, 1, 3] leaves colour 3 alone, so position 1 no longer exists
    // for the second deletion. Edits refused for their position give no message.
    ASSERT_TRUE(deleteBlocks(s, 0, 2));
    ASSERT_EQ(s.blockCount, 1);
    EXPECT_EQ(s.blocks[0].colour, 3);
    EXPECT_FALSE(deleteBlocks(s, 1, 1));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(BlockEditsTest, CapacityMblkIsRespected)
{
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(insertBlock(s, i, wholeGridBlock(s, uint8_t(i)), sink));
    // Colour 4 is in use and the block fits the grid, so the full list is the only ground for
    // refusal.
    EXPECT_FALSE(insertBlock(s, 3, wholeGridBlock(s, 4), sink));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Max. aantal blokken te laag"});
    EXPECT_EQ(s.blockCount, 3);
}

struct FieldCase {
    BlockField field;
    int value;
    const char* message;  ///< empty: accepted
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing case with it
// instead of its raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << "field " << int(c.field) << " = " << c.value << (*c.message ? ", refused" : ", accepted");
}

class BlockFieldTest : public BlockEditsTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(BlockFieldTest, ChecksTheBlockItWouldLeave)
{
    // The starting block spans x 1..2, y 0..2 and z 0..1. Its X range leaves one plane free on
    // either side, so X1 = 0 and X2 = 3 can be accepted.
    ASSERT_TRUE(insertBlock(s, 0, Block{4, 1, 2, 0, 2, 0, 1}, sink));
    s.modified = false;
    const Block before = s.blocks[0];
    const bool ok = setBlockField(s, 0, GetParam().field, GetParam().value, sink);
    if (std::string(GetParam().message).empty()) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(blockField(s.blocks[0], GetParam().field), GetParam().value);
        EXPECT_TRUE(sink.messages.empty());
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(s.blocks[0], before);
        EXPECT_FALSE(s.modified);
        EXPECT_EQ(sink.messages, std::vector<std::string>{GetParam().message});
    }
}

// Colour 256 must be tested before narrowing: as a uint8_t it would become 0, which is in use
// here. With x2 = 2, x1 = 3 is reversed while x1 = 2 leaves no thickness, so the two faults get
// different messages.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockFieldTest,
    ::testing::Values(FieldCase{BlockField::Colour, 255, ""}, FieldCase{BlockField::X2, 3, ""},
                      FieldCase{BlockField::X1, 0, ""},
                      FieldCase{BlockField::Colour, 256, "Kleurnummer 256 bestaat niet: kies 0 tot 255."},
                      FieldCase{BlockField::Colour, 7,
                                "Kleur 7 is niet in gebruik: kies een kleur uit de kleurentabel of Nieuwe kleur..."},
                      FieldCase{BlockField::X2, 4,
                                "Het blok ligt buiten het rooster: x2 = 4, maar de X-as heeft de vlakken 0 tot 3."},
                      FieldCase{BlockField::Y1, -1,
                                "Het blok ligt buiten het rooster: y1 = -1, maar de Y-as heeft de vlakken 0 tot 2."},
                      FieldCase{BlockField::X1, 3, "Het blok is omgekeerd: x1 = 3 ligt voorbij x2 = 2."},
                      FieldCase{BlockField::Z2, 0, "Het blok heeft geen dikte in Z: z1 en z2 zijn beide 0."},
                      FieldCase{BlockField::X1, 2, "Het blok heeft geen dikte in X: x1 en x2 zijn beide 2."}));

TEST_F(BlockEditsTest, ReplaceChecksTheWholeBlock)
{
    ASSERT_TRUE(insertBlock(s, 0, Block{1, 0, 1, 0, 1, 0, 1}, sink));
    s.modified = false;
    // Both ends move past the old ones at once, which one field at a time could not do.
    ASSERT_TRUE(replaceBlock(s, 0, Block{2, 2, 3, 1, 2, 0, 1}, sink));
    EXPECT_EQ(s.blocks[0], (Block{2, 2, 3, 1, 2, 0, 1}));
    EXPECT_TRUE(s.modified);
    s.modified = false;
    EXPECT_FALSE(replaceBlock(s, 0, Block{5, 0, 1, 0, 1, 0, 1}, sink));  // colour 5 not used
    EXPECT_FALSE(replaceBlock(s, 0, Block{1, 0, 4, 0, 1, 0, 1}, sink));
    EXPECT_FALSE(replaceBlock(s, 1, Block{1, 0, 1, 0, 1, 0, 1}, sink));  // no such block
    // Two ids for three refusals: the index outside the list is refused silently.
    EXPECT_EQ(sink.ids, (std::vector<int>{MsgColourNotUsed, MsgBlockOutsideGrid}));
    EXPECT_EQ(s.blocks[0], (Block{2, 2, 3, 1, 2, 0, 1}));
    EXPECT_FALSE(s.modified);
}

TEST_F(BlockEditsTest, InsertRefusesBadBlocks)
{
    // Y plane 3 lies beyond the last plane 2; the next block has y1 = 2 past y2 = 1.
    EXPECT_FALSE(insertBlock(s, 0, Block{1, 0, 3, 0, 3, 0, 1}, sink));
    EXPECT_FALSE(insertBlock(s, 0, Block{1, 0, 3, 2, 1, 0, 1}, sink));
    EXPECT_FALSE(insertBlock(s, 1, wholeGridBlock(s, 1), sink));  // beyond the list's end
    EXPECT_EQ(s.blockCount, 0);
    EXPECT_EQ(sink.messages.size(), 2u);
    EXPECT_FALSE(s.modified);
}

}  // namespace
}  // namespace velda
