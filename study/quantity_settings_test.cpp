/*
 * Checks the flanking boxes and the report options on a model built afresh for each test. Refusals
 * are judged by message number or full Dutch text, and the store is then read to show that they
 * wrote nothing. Accepted values are compared in their stored form.
 */
#include "study/quantity_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

class QuantitySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { test::makeDetailA(store); }
    ModelStore store;
};

TEST_F(QuantitySettingsTest, FlankingBoxWithinTheAxesIsKeptEvenWithoutArea)
{
    // Both X indices are 0, so this box is a flat face on the first X plane.
    EXPECT_FALSE(setFlankingBox(store, 0, FlankingPart::Area, {0, 0, 0, 1, 0, 2}));
    EXPECT_EQ(store.flanking[0].area, (std::array<uint16_t, 6>{0, 0, 0, 1, 0, 2}));
    EXPECT_TRUE(store.modified);
    // Only X runs from one plane to another; Y and Z stay on plane 1, which makes the box a line
    // along X.
    EXPECT_FALSE(setFlankingBox(store, 1, FlankingPart::ULine, {0, 3, 1, 1, 1, 1}));
    EXPECT_EQ(store.flanking[1].uline, (std::array<uint16_t, 6>{0, 3, 1, 1, 1, 1}));
    // Only the second index is wrong: the X axis ends at plane 3. The text counts elements from 1,
    // so element 2 appears as 3.
    const auto refused = setFlankingBox(store, 2, FlankingPart::Area, {0, 4, 0, 1, 0, 0});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, "Flankerend element 3: vlak 4 ligt buiten de X-as (vlakken 0 tot 3).");
    EXPECT_EQ(setFlankingBox(store, 2, FlankingPart::Area, {0, 1, -1, 1, 0, 0})->id, MsgFlankingPlaneOutside);
    // The valid indices of a refused box are not stored either, so the area stays undefined.
    EXPECT_FALSE(store.flanking[2].areaDefined());
}

TEST_F(QuantitySettingsTest, ReportOptionsAreRefusedAsTheProgramRefusesThem)
{
    struct Case {
        std::optional<Message> refused;
        int id;
    };
    // The setters run while this array is being built, all on the same store, so every refusal has
    // already happened when the loop starts.
    const Case cases[] = {
        {setRequiredFactor(store, 0), MsgRequiredFactorRange},
        {setRequiredFactor(store, 1.01), MsgRequiredFactorRange},
        {setRequiredFactor(store, std::nan("")), MsgRequiredFactorRange},
        {setHumidityClass(store, 0), MsgHumidityClassRange},
        {setHumidityClass(store, 6), MsgHumidityClassRange},
        {setOwnValueName(store, "  "), MsgOwnValueNameEmpty},
        {setOwnValueName(store, "U\xe4\xb8\xad"), MsgOwnValueNameCharacter},
        {setOwnValueName(store, "U\nvloer"), MsgOwnValueNameCharacter},
        {setOwnValueName(store, std::string(250, 'U')), MsgOwnValueNameTooLong},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.refused);
        EXPECT_EQ(c.refused->id, c.id) << c.refused->text;
    }
    // Equality with default options shows that no refused call left a trace, whichever option it
    // was for.
    EXPECT_EQ(store.report, ReportOptions{});
    EXPECT_FALSE(store.modified);
    EXPECT_EQ(setHumidityClass(store, 9)->text, "Vochtklasse 9: kies 1 tot en met 5");

    EXPECT_FALSE(setRequiredFactor(store, 0.7));
    EXPECT_FALSE(setHumidityClass(store, 4));
    // The blanks around the name are trimmed before it is stored.
    EXPECT_FALSE(setOwnValueName(store, " Uwand "));
    EXPECT_EQ(store.report.freq, 0.7f);
    EXPECT_EQ(store.report.vkls, 4);
    EXPECT_EQ(store.report.naue, "Uwand");
    EXPECT_TRUE(store.modified);
}

}  // namespace
}  // namespace velda
