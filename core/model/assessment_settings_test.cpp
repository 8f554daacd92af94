/*
 * Feeds pairs of typed texts to setAssessmentSettings and checks the options after each. Accepted
 * rows must store both values exactly; refused rows must leave the options equal to a copy taken
 * beforehand. The last lines check the Dutch message text and one message id.
 */
#include "core/model/assessment_settings.h"

#include <gtest/gtest.h>

namespace velda {
namespace {

TEST(AssessmentSettings, TakesWhatTheModelFileTakes)
{
    struct Case {
        const char* factor;
        const char* humidityClass;
        float freq;  // taken; 0: refused
        int vkls;
    };
    const Case cases[] = {
        {"0.65", "3", 0.65f, 3}, {" 0,5 ", "1", 0.5f, 1}, {"1", "5", 1.0f, 5},   {"1e-3", " 4 ", 0.001f, 4},
        {"0", "3", 0, 0},        {"-0.2", "3", 0, 0},     {"1.0001", "3", 0, 0}, {"", "3", 0, 0},
        {"0.6x", "3", 0, 0},     {"nan", "3", 0, 0},      {"0,6.5", "3", 0, 0},  {"0.7", "0", 0, 0},
        {"0.7", "6", 0, 0},      {"0.7", "2.5", 0, 0},    {"0.7", "", 0, 0},     {"0.7", "drie", 0, 0},
    };
    for (const Case& c : cases) {
        ReportOptions o;
        // No accepted row uses 0.7 or class 2, so a call that stored nothing would fail the
        // comparisons below.
        o.freq = 0.7f;
        o.vkls = 2;
        const ReportOptions before = o;
        const std::optional<Message> why = setAssessmentSettings(o, c.factor, c.humidityClass);
        if (c.vkls) {
            EXPECT_FALSE(why) << c.factor << " " << c.humidityClass;
            EXPECT_EQ(o.freq, c.freq) << c.factor;
            EXPECT_EQ(o.vkls, c.vkls) << c.humidityClass;
        } else {
            ASSERT_TRUE(why) << c.factor << " " << c.humidityClass;
            EXPECT_EQ(o, before) << c.factor << " " << c.humidityClass;  // nothing changes
        }
    }
    ReportOptions o;
    // The message quotes the text without its outer blanks but keeps the comma as typed.
    EXPECT_EQ(setAssessmentSettings(o, " 1,2 ", "3")->text,
              "Vereiste temperatuurfactor 1,2: kies een getal boven 0 en ten hoogste 1");
    EXPECT_EQ(setAssessmentSettings(o, "0.65", "7")->text, "Vochtklasse 7: kies 1 tot en met 5");
    EXPECT_EQ(setAssessmentSettings(o, "0.65", "7")->id, MsgHumidityClassRange);
}

}  // namespace
}  // namespace velda
