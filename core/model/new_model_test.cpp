/*
 * Checks making a new model and adding a colour on a real ModelStore, with a RecordingSink that
 * collects the messages. Each test first gives the store contents that differ from the expected
 * result, so that a field left stale, or one changed by a refused call, shows up.
 */
#include "core/model/new_model.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/model/model_store.h"
#include "core/model/new_colour.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

using test::RecordingSink;

TEST(NewModel, OneCellPerAxisNoBlocksNoColours)
{
    // Colour 5, the block count, the path, the title and the modified flag are set first, since a
    // store that was just reset could pass without makeNewModel doing anything.
    ModelStore s;
    ParameterSet params;
    s.resetModel(params);
    test::useColour(s, 5, 1, 2, 3, ColourType::Boundary, "buiten");
    s.blockCount = 1;
    s.documentPath = "/tmp/old.vdt";
    s.title = "oud";
    s.modified = true;
    RecordingSink sink;
    ASSERT_TRUE(makeNewModel(s, params, NewModelSize{0.001f, {1200, 300, 1}}, sink));
    EXPECT_FLOAT_EQ(s.grun, 0.001f);
    EXPECT_EQ(s.nx(), 1);
    EXPECT_EQ(s.ny(), 1);
    EXPECT_EQ(s.nz(), 1);
    EXPECT_FLOAT_EQ(s.extents.X, 1200);
    EXPECT_FLOAT_EQ(s.extents.Y, 300);
    EXPECT_EQ(s.blockCount, 0);
    EXPECT_FALSE(s.colours[5].used);
    EXPECT_EQ(s.colours[5].r, 1);  // the palette colour stays, as in a reset model
    EXPECT_TRUE(s.documentPath.empty());
    EXPECT_TRUE(s.title.empty());
    EXPECT_FALSE(s.modified);
    EXPECT_EQ(s.cutBox, (CutBox{0, 1, 0, 1, 0, 1}));
    EXPECT_TRUE(s.usable());
}

TEST(NewModel, RefusesBadSizesAndKeepsTheModel)
{
    ModelStore s;
    ParameterSet params;
    s.resetModel(params);
    test::setWidths(s, {2, 2}, {1}, {1});
    s.recomputeDerived();
    RecordingSink sink;
    // Each call has a single bad value: unit 0, then Y = −1, then an infinite Z. The messages must
    // therefore arrive in that order, one per call.
    EXPECT_FALSE(makeNewModel(s, params, NewModelSize{0, {1, 1, 1}}, sink));
    EXPECT_FALSE(makeNewModel(s, params, NewModelSize{1, {1, -1, 1}}, sink));
    EXPECT_FALSE(makeNewModel(s, params, NewModelSize{1, {1, 1, std::numeric_limits<float>::infinity()}}, sink));
    EXPECT_EQ(sink.messages,
              (std::vector<std::string>{"De roostereenheid moet een getal groter dan 0 zijn (meter per modeleenheid).",
                                        "De afmeting in Y moet een getal groter dan 0 zijn.",
                                        "De afmeting in Z moet een getal groter dan 0 zijn."}));
    // Still the two cells set above; a store that had been reset would show 1.
    EXPECT_EQ(s.nx(), 2);
}

TEST(NewColour, TakesLowestUnusedNumberWithFreshFields)
{
    ModelStore s;
    s.resetModel(ParameterSet{});
    // Colours 0, 1 and 3 are taken, so the gap at 2 is filled first and the next call has to skip
    // 3 and return 4.
    test::useColour(s, 0, 0, 0, 0, ColourType::Material, "a");
    test::useColour(s, 1, 0, 0, 0, ColourType::Material, "b");
    test::useColour(s, 3, 0, 0, 0, ColourType::Material, "c");
    // Leftovers in an unused slot: the rule and con1 must give way to the defaults, while the
    // display colour 9, 8, 7 must stay.
    s.colours[2].rule = 3;
    s.colours[2].con1 = 0.5f;
    s.colours[2].setRgb(9, 8, 7);
    RecordingSink sink;
    ASSERT_EQ(addNewColour(s, ColourType::Boundary, sink), 2);
    const ColourEntry& c = s.colours[2];
    EXPECT_TRUE(c.used);
    EXPECT_EQ(c.type, ColourType::Boundary);
    EXPECT_EQ(c.name, "Nieuwe randvoorwaarde");
    EXPECT_EQ(c.rule, 0);
    EXPECT_FLOAT_EQ(c.con1, 0.025f);
    EXPECT_FLOAT_EQ(c.hglo, 20.0f);
    EXPECT_EQ(c.crgb, packRgb(9, 8, 7));
    EXPECT_TRUE(s.modified);
    EXPECT_EQ(addNewColour(s, ColourType::Cavity, sink), 4);

    for (ColourEntry& e : s.colours) e.used = true;
    EXPECT_EQ(addNewColour(s, ColourType::Material, sink), -1);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Alle 256 kleuren zijn al in gebruik."});
}

}  // namespace
}  // namespace velda
