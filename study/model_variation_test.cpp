/*
 * Exercises the edits of a single colour or dimension interval on a small model that the fixture
 * rebuilds for each test. A test calls a setter, takes an empty optional for success and a message
 * for a refusal, then reads the store directly to see what was written and whether `modified`
 * followed. Two tests clear `modified` between their accepted and their refused edits, so that the
 * flag at the end speaks for the refusals alone.
 */
#include "study/model_variation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

class ModelVariationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::makeDetailA(store);
        // Colour 2 has to take an h directly in the tests below, while colour 1 keeps its rule and
        // serves as the case where h is refused.
        store.colours[2].rule = 0;  // h as entered, not from a rule
    }
    ModelStore store;
};

TEST_F(ModelVariationTest, ColourValueIsStoredExactlyAndDropsTheField)
{
    // Pretends that a calculated field is present, so that the edit has something to drop.
    store.fieldPresent = true;
    EXPECT_FALSE(setColourValue(store, 5, ColourValue::Lambda, 0.035));
    // The double 0.035 is narrowed to single precision when stored, so the comparison is with the
    // float literal; the double 0.035 would not compare equal.
    EXPECT_EQ(store.colours[5].lamb, 0.035f);
    EXPECT_TRUE(store.modified);
    EXPECT_FALSE(store.fieldPresent);
    // Zero is the lowest h that is taken, whereas a λ of zero is refused in the next test.
    EXPECT_FALSE(setColourValue(store, 2, ColourValue::Coefficient, 0));
    EXPECT_EQ(store.colours[2].hglo, 0.0f);
}

TEST_F(ModelVariationTest, RefusalsNameTheirMessageAndChangeNothing)
{
    struct Case {
        int colour;
        ColourValue value;
        double v;
        int id;
    };
    // Each case breaks one rule. The colour number cases carry the harmless value 1, so that only
    // the colour can cause the refusal: 7 lies within 0..255 but is not in use, 256 and -1 lie
    // just outside.
    const Case cases[] = {
        {5, ColourValue::Lambda, 0, MsgVaryBadLambda},
        {5, ColourValue::Lambda, -1, MsgVaryBadLambda},
        {5, ColourValue::Lambda, 1e300, MsgVaryBadLambda},  // beyond single precision
        {5, ColourValue::Lambda, std::nan(""), MsgVaryBadLambda},
        {2, ColourValue::Coefficient, -0.5, MsgVaryBadCoefficient},
        {1, ColourValue::Temperature, INFINITY, MsgVaryBadTemperature},
        {1, ColourValue::Lambda, 1, MsgVaryValueNotTaken},        // an environment has no λ
        {5, ColourValue::Temperature, 10, MsgVaryValueNotTaken},  // a material no θ
        {1, ColourValue::Coefficient, 10, MsgVaryValueNotTaken},  // h from the colour's rule
        {7, ColourValue::Lambda, 1, MsgColourNotUsed},
        {256, ColourValue::Lambda, 1, MsgBadColourNumber},
        {-1, ColourValue::Lambda, 1, MsgBadColourNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.colour << " " << colourValueName(c.value) << "=" << c.v);
        const auto refused = setColourValue(store, c.colour, c.value, c.v);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->id, c.id);
        EXPECT_FALSE(refused->text.empty());
    }
    // The starting values are still there, so no case wrote before it refused. `modified` is false
    // because the fixture sets the rule in the store directly, not through a setter.
    EXPECT_EQ(store.colours[5].lamb, 2.0f);
    EXPECT_EQ(store.colours[2].hglo, 25.0f);
    EXPECT_FALSE(store.modified);
}

TEST_F(ModelVariationTest, NamesAreOneLineOfWindows1252)
{
    EXPECT_FALSE(setColourName(store, 5, "Béton"));
    EXPECT_EQ(store.colours[5].name, "B\xe9ton");
    EXPECT_EQ(setColourName(store, 5, "a\nb")->id, MsgVaryBadName);
    // The first character is the euro sign, which Windows-1252 does have, so one unsupported
    // character is enough to refuse the whole name.
    EXPECT_EQ(setColourName(store, 5, "\xe2\x82\xac\xe4\xb8\xad")->id, MsgVaryBadName);  // no CJK in 1252
    // One byte more than the 249 allowed.
    EXPECT_EQ(setColourName(store, 5, std::string(250, 'a'))->id, MsgVaryBadName);
}

TEST_F(ModelVariationTest, IntervalWidthScalesItsCellsAndMovesThePlanes)
{
    ASSERT_EQ(dimensionIntervalCount(store, 0), 3);
    EXPECT_EQ(dimensionIntervalWidth(store, 0, 2), 20);
    EXPECT_FALSE(setDimensionIntervalWidth(store, 0, 2, 35));
    // Intervals count from 1 and cells from 0, so interval 2 is cell 1 here. It is a single cell
    // and takes the whole new width; the axis grows by the same 15, from 40 to 55.
    EXPECT_EQ(store.axis(0).w[1], 35.0f);
    EXPECT_EQ(store.axis(0).length(), 55.0f);
    EXPECT_TRUE(store.modified);
    EXPECT_EQ(setDimensionIntervalWidth(store, 0, 4, 10)->id, MsgVaryNoInterval);
    EXPECT_EQ(setDimensionIntervalWidth(store, 0, 0, 10)->id, MsgVaryNoInterval);
    EXPECT_EQ(setDimensionIntervalWidth(store, 0, 1, 0)->id, MsgVaryBadWidth);
    EXPECT_EQ(setDimensionIntervalWidth(store, 0, 1, -3)->id, MsgVaryBadWidth);
    // 1e39 is finite as a double but above the largest float, about 3.4e38.
    EXPECT_EQ(setDimensionIntervalWidth(store, 0, 1, 1e39)->id, MsgVaryBadWidth);
    EXPECT_EQ(store.axis(0).length(), 55.0f);
}

TEST_F(ModelVariationTest, FactorCoefficientOfAnEnvironment)
{
    EXPECT_FALSE(setColourFactorCoefficient(store, 1, 4));
    EXPECT_EQ(store.colours[1].hfrs, 4.0f);
    EXPECT_FALSE(setColourFactorCoefficient(store, 1, 0));  // the same as h again
    EXPECT_EQ(store.colours[1].hfrs, 0.0f);
    // Clears the mark left by the two accepted edits, so that the last check covers the refusals
    // only.
    store.modified = false;
    EXPECT_EQ(setColourFactorCoefficient(store, 1, -1)->text,
              "Kleur 1, h voor f -1: kies een getal boven 0 (leeg: gelijk aan h)");
    EXPECT_EQ(setColourFactorCoefficient(store, 1, INFINITY)->id, MsgSecondCoefficientNotPositive);
    EXPECT_EQ(setColourFactorCoefficient(store, 5, 4)->id, MsgVaryValueNotTaken);  // a material
    EXPECT_FALSE(store.modified);
}

TEST_F(ModelVariationTest, RuleSetsTheValueAtOnceAndIsRefusedBeyondTheType)
{
    // Colour 2 as entered with h 25: rule 2 gives h 5 at once, as the colours table shows it.
    EXPECT_FALSE(setColourRule(store, 2, 2));
    EXPECT_EQ(store.colours[2].rule, 2);
    EXPECT_EQ(store.colours[2].hglo, 5.0f);
    EXPECT_TRUE(store.modified);
    EXPECT_FALSE(setColourRule(store, 2, 0));  // back to as entered: the last value stays
    EXPECT_EQ(store.colours[2].hglo, 5.0f);
    store.modified = false;
    // Rule 4 is the first number past the range of an environment; the message names the type and
    // the range that fits it.
    const auto environment = setColourRule(store, 2, 4);
    ASSERT_TRUE(environment);
    EXPECT_EQ(environment->id, MsgColourRuleRefused);
    EXPECT_EQ(environment->text, "Kleur 2 (omgeving) neemt regel 4 niet: kies 0 tot en met 3.");
    EXPECT_EQ(setColourRule(store, 5, 1)->text, "Kleur 5 (materiaal) neemt regel 1 niet: kies 0.");
    EXPECT_EQ(setColourRule(store, 2, -1)->id, MsgColourRuleRefused);
    // Rule 0 is in the range of every type, so this refusal comes from the unused colour.
    EXPECT_EQ(setColourRule(store, 7, 0)->id, MsgColourNotUsed);
    EXPECT_FALSE(store.modified);
}

TEST_F(ModelVariationTest, CavityRuleFollowsAWidthChange)
{
    // The middle column of the slab becomes a cavity whose λ comes from its thickness along X.
    store.colours[6] = store.colours[5];
    store.colours[6].type = ColourType::Cavity;
    // The block spans X planes 1 to 2, which is dimension interval 2, the one widened below.
    store.blocks[store.blockCount++] = Block{6, 1, 2, 0, 1, 0, 2};
    // The block array was changed directly, past the setters, so the derived data is rebuilt by
    // hand.
    store.recomputeDerived();
    EXPECT_EQ(setColourRule(store, 6, 13)->text, "Kleur 6 (spouw) neemt regel 13 niet: kies 0 tot en met 12.");
    ASSERT_FALSE(setColourRule(store, 6, 1));
    const float thin = store.colours[6].lamb;
    // Colour 6 was copied from colour 5 with λ 2.0, so a different value shows that the rule has
    // computed its own.
    EXPECT_NE(thin, 2.0f);
    // Doubles the thickness from 20 to 40 without setting the rule again, so a new λ can only come
    // from the width edit applying the rules.
    ASSERT_FALSE(setDimensionIntervalWidth(store, 0, 2, 40));
    EXPECT_GT(store.colours[6].lamb, thin);  // a thicker cavity conducts more per metre
}

}  // namespace
}  // namespace velda
