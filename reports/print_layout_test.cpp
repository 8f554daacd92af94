/*
 * Checks the page rectangles against numbers worked out by hand and the header date against the C
 * library's own text.
 */
#include "reports/print_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace velda {
namespace {

TEST(PrintLayout, TextAreaAndHeaderFrameOfAnA4PageAt600Dpi)
{
    const PrintableArea a4{{0, 0, 4760, 6814}, 600, 600};
    EXPECT_EQ(printTextArea(a4), (PrintRect{720, 1440, 11424 - 720, 16353 - 720}));
    EXPECT_EQ(printHeaderFrame(a4, 40), (PrintRect{300, 300, 4460, 420}));
    // A shifted origin and unequal resolutions expose mixed-up axes: 100 pixels at 300 dpi are 480
    // twips, 50 pixels at 200 dpi are 360.
    const PrintableArea offset{{100, 50, 4700, 6800}, 300, 200};
    EXPECT_EQ(printTextArea(offset), (PrintRect{480 + 720, 360 + 1440, 22560 - 720, 48960 - 720}));
}

TEST(PrintLayout, DateAsCtimeWritesItAndThePageLabel)
{
    for (std::time_t when : {std::time_t(0), std::time_t(1797163509), std::time_t(951782400)}) {
        char buf[64];
        std::tm t{};
        // The expected text uses local time too, so the test holds in any time zone.
        localtime_r(&when, &t);
        std::strncpy(buf, std::asctime(&t), sizeof buf - 1);
        buf[sizeof buf - 1] = 0;
        std::string expected(buf);
        // asctime ends with a line feed, which printHeaderDate leaves out.
        if (!expected.empty() && expected.back() == '\n') expected.pop_back();
        EXPECT_EQ(printHeaderDate(when), expected);
    }
    EXPECT_EQ(printPageLabel(3, 7), "p.3 of 7");
}

}  // namespace
}  // namespace velda
