#include "core/model/new_colour_block.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "core/model/model_json.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

using test::RecordingSink;

/// Detail A (three blocks, three colours) in a store with room for four blocks; its results as
/// a calculation left them.
void makeModel(ModelStore& s)
{
    test::makeDetailA(s);
    s.modified = false;
    s.fieldPresent = true;
    s.summary.heat = 12;
}

int usedColours(const ModelStore& s)
{
    int n = 0;
    for (const ColourEntry& c : s.colours) n += c.used;
    return n;
}

/// A model the edit must refuse, and the message it refuses with (0: none).
struct Refusal {
    const char* name;
    std::function<void(ModelStore&)> prepare;
    std::function<int(ModelStore&, MessageSink&)> edit;
    int messageId;
};

NewColour material()
{
    NewColour c;
    c.material = ColourMaterial{"Kalkzandsteen", 7, 1.0};
    return c;
}

void useAllColours(ModelStore& s)
{
    for (ColourEntry& c : s.colours) c.used = true;
}

const Refusal kRefusals[] = {
    {"InsertWithoutFreeColour", useAllColours,
     [](ModelStore& s, MessageSink& k) { return insertBlockOfNewColour(s, 0, material(), k); }, MsgAllColoursUsed},
    {"InsertIntoFullList", [](ModelStore& s) { s.blocks[3] = s.blocks[0], s.blockCount = 4; },
     [](ModelStore& s, MessageSink& k) { return insertBlockOfNewColour(s, 0, material(), k); }, MsgTooManyBlocks},
    {"InsertIntoAGridWithoutCells", [](ModelStore& s) { s.axis(1).n = 0; },
     [](ModelStore& s, MessageSink& k) { return insertBlockOfNewColour(s, 3, material(), k); }, MsgBlockNoThickness},
    {"InsertBeyondTheList", nullptr,
     [](ModelStore& s, MessageSink& k) { return insertBlockOfNewColour(s, 4, material(), k); }, 0},
    {"GiveWithoutFreeColour", useAllColours,
     [](ModelStore& s, MessageSink& k) { return giveBlockNewColour(s, 1, material(), k); }, MsgAllColoursUsed},
    // A block read from a file may cover no cell; no edit may leave such a block behind.
    {"GiveToABlockWithoutCells", [](ModelStore& s) { s.blocks[1].z2 = s.blocks[1].z1; },
     [](ModelStore& s, MessageSink& k) { return giveBlockNewColour(s, 1, material(), k); }, MsgBlockNoThickness},
    {"GiveToNoBlock", nullptr, [](ModelStore& s, MessageSink& k) { return giveBlockNewColour(s, 3, material(), k); },
     0},
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class NewColourBlockRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(NewColourBlockRefusal, ChangesNothing)
{
    const Refusal& r = GetParam();
    ModelStore s(Capacities{100, 4, 1000});
    makeModel(s);
    if (r.prepare) r.prepare(s);
    const std::string before = modelToJson(s);
    const int used = usedColours(s);
    RecordingSink sink;
    EXPECT_EQ(r.edit(s, sink), -1);
    EXPECT_EQ(modelToJson(s), before);
    EXPECT_EQ(usedColours(s), used);
    EXPECT_FALSE(s.modified);
    EXPECT_TRUE(s.fieldPresent);  // the results stay with the model they belong to
    EXPECT_EQ(s.summary.heat, 12.0f);
    if (r.messageId)
        EXPECT_EQ(sink.ids, std::vector<int>{r.messageId});
    else
        EXPECT_TRUE(sink.ids.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NewColourBlockRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(NewColourBlock, InsertsAWholeGridBlockOfTheNewMaterial)
{
    ModelStore s(Capacities{100, 4, 1000});
    makeModel(s);
    RecordingSink sink;
    const int c = insertBlockOfNewColour(s, 1, material(), sink);
    ASSERT_EQ(c, 0);  // the lowest colour not in use
    EXPECT_TRUE(sink.ids.empty());
    ASSERT_EQ(s.blockCount, 4);
    EXPECT_EQ(s.blocks[1], (Block{0, 0, 3, 0, 1, 0, 2}));
    EXPECT_EQ(s.blocks[2].colour, 1);  // the blocks after it moved on
    const ColourEntry& e = s.colours[0];
    EXPECT_TRUE(e.used);
    EXPECT_EQ(e.type, ColourType::Material);
    EXPECT_EQ(e.name, "Kalkzandsteen");
    EXPECT_EQ(e.patt, 7);
    EXPECT_FLOAT_EQ(e.lamb, 1.0f);
    // One edit: modified, the results of the model before it gone.
    EXPECT_TRUE(s.modified);
    EXPECT_FALSE(s.fieldPresent);
    EXPECT_EQ(s.summary.heat, 0.0f);
}

TEST(NewColourBlock, GivesABlockANewEnvironment)
{
    ModelStore s;
    makeModel(s);
    NewColour outside;
    outside.type = ColourType::Boundary;
    outside.environment = NewColourEnvironment{"Kruipruimte", 10, 5.5};
    RecordingSink sink;
    const int c = giveBlockNewColour(s, 2, outside, sink);
    ASSERT_EQ(c, 0);
    EXPECT_EQ(s.blocks[2].colour, 0);
    EXPECT_EQ(s.blockCount, 3);
    const ColourEntry& e = s.colours[0];
    EXPECT_EQ(e.type, ColourType::Boundary);
    EXPECT_EQ(e.name, "Kruipruimte");
    EXPECT_FLOAT_EQ(e.temp, 10.0f);
    EXPECT_FLOAT_EQ(e.hglo, 5.5f);
    EXPECT_TRUE(s.modified);
    EXPECT_FALSE(s.fieldPresent);
    // Without a name the environment is named after its type.
    outside.environment->name.clear();
    EXPECT_EQ(giveBlockNewColour(s, 0, outside, sink), 3);
    EXPECT_EQ(s.colours[3].name, "Nieuwe randvoorwaarde");
}

TEST(ColourMaterial, TakesTheFirstLineOfTheNameAndAPattern)
{
    ColourEntry c;
    c.type = ColourType::Cavity;
    c.rule = 4;
    setColourMaterial(c, ColourMaterial{"Glaswol\r\nEN 13162", 0, 0.035});
    EXPECT_EQ(c.type, ColourType::Material);
    EXPECT_EQ(c.rule, 0);
    EXPECT_EQ(c.name, "Glaswol");
    EXPECT_EQ(c.patt, 1);  // a material without a pattern gets the first
    EXPECT_FLOAT_EQ(c.lamb, 0.035f);
    setColourMaterial(c, ColourMaterial{std::string(300, 'x'), 4, 1});
    EXPECT_EQ(c.name.size(), 249u);
}

}  // namespace
}  // namespace velda
