/*
 * Pins the input data report at three levels: its plain text line by line, the Rich Text codes
 * around that text, and the portions handed to a display. The tests all fill a store with
 * makeFloorDetail and run the report by its kind, so the shared composing and writing code is
 * exercised along with the report itself. One of them reads the document back with pandoc and is
 * skipped where pandoc is not installed.
 */
#include "reports/input_report.h"

#include <gtest/gtest.h>

#include "reports/independent_rtf_reader.h"
#include "reports/report_test_support.h"

namespace velda {
namespace {

// Makes the width of the empty columns countable in the expected text: 10 is one dimension or
// lambda column, 16 is t and h together (8 + 8), 18 is lambda and t (10 + 8).
std::string sp(int n) { return std::string(size_t(n), ' '); }

TEST(InputReport, EveryLineOfTheFloorDetail)
{
    ModelStore s;
    test::makeFloorDetail(s);
    const std::string expected =
        "\n"
        "VELDA - Invoergegevens\n"
        "\n"
        "VELDA-gegevensbestand: vloer.detail.vdt\n"
        "\n"
        "Detail \\ {B}\n"
        "Tweede regel °\n"
        "\n"
        "KLEUREN\n"
        "Klr. Naam               lambda     t       h  \n"
        "                        [W/mK]    [°C] [W/m²K]\n"
        "  1  Binnen         " +
        sp(10) +
        "    20.0    7.70\n"
        "  2  Buiten         " +
        sp(10) +
        "     0.0   25.00\n"
        "  5  Gewapend beton      2.300" +
        sp(16) +
        "\n"
        "  7  Isolatie {é}\\       0.035" +
        sp(16) +
        "\n"
        "  9  Spouw               0.180" +
        sp(16) +
        "\n"
        " 12  Kruipruimte    " +
        sp(18) +
        "    5.90\n"
        "\n"
        "AFMETINGEN\n"
        "Rastereenheid = 0.001 m\n"
        "     X         Y         Z   _\n"
        "   100.000  1000.000   100.000\n"
        "   200.000" +
        sp(10) +
        "   300.000\n"
        "   150.000" +
        sp(10) +
        "   200.000\n"
        "   110.000" +
        sp(10) +
        "\n"
        "\n"
        "RASTER\n"
        "Nr.            X         Y         Z   _\n"
        "0-1          100.000  1000.000   100.000\n"
        "1-2          200.000" +
        sp(10) +
        "   300.000\n"
        "2-3          150.000" +
        sp(10) +
        "   100.000\n"
        "3-4           50.000" +
        sp(10) +
        "   100.000\n"
        "4-5           60.000" +
        sp(10) +
        "\n"
        "Som          560.000  1000.000   600.000\n";
    EXPECT_EQ(test::reportPlainText(ReportKind::Input, s), expected);
}

TEST(InputReport, TitleInBoldHeadersUnderlinedInCourierNew)
{
    ModelStore s;
    test::makeFloorDetail(s);
    s.title.clear();
    RtfWriter w;
    composeReport(ReportKind::Input, s, {}, w);
    const std::string doc = w.documentText(true);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the document begins with the header.
    EXPECT_EQ(doc.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}", 0),
              0u);
    EXPECT_NE(doc.find("\\plain\\b\\ql\\f1\\fs20\\cb0\\cf0 VELDA - Invoergegevens\r\n\\par \\pard "),
              std::string::npos);
    // The literal is split after \xb0 because a hex escape takes in every hex digit that follows,
    // and the C of °C is one. The K after \xb2 is not, so no split is needed there.
    EXPECT_NE(doc.find("\\plain\\ul\\ql\\f1\\fs20\\cb0\\cf0                         [W/mK]    [\xb0"
                       "C] [W/m\xb2K]\r\n"),
              std::string::npos);
    // Braces and backslashes are control characters in Rich Text, so those in the colour name must
    // come out with a backslash in front.
    EXPECT_NE(doc.find("\\plain\\ql\\f1\\fs20\\cb0\\cf0   7  Isolatie \\{\xe9\\}\\\\ "), std::string::npos);
    // Without a title the file name is followed by one empty line, then the colours.
    EXPECT_NE(w.plainText().find("vloer.detail.vdt\n\nKLEUREN\n"), std::string::npos);
    EXPECT_EQ(doc.back(), '}');
}

TEST(InputReport, AnIndependentReaderGetsTheSameLines)
{
    ModelStore s;
    test::makeFloorDetail(s);
    RtfWriter w;
    composeReport(ReportKind::Input, s, {}, w);
    const auto lines = test::readRtfIndependently(w.documentText(true));
    // GTEST_SKIP returns from the test, so `lines` holds a value when it is dereferenced below.
    if (!lines) GTEST_SKIP() << "pandoc is not installed";
    // The writer's text is Windows-1252 while pandoc's is UTF-8, hence the conversion before the
    // blanks are collapsed.
    EXPECT_EQ(*lines, test::collapsedLines(cp1252ToUtf8(w.plainText())));
}

TEST(InputReport, ADisplayGetsPortionsOfTwentyLinesThatAddUpToTheReport)
{
    struct Display final : RtfDisplay {
        std::vector<RtfPortion> portions;
        void insert(const RtfPortion& p) override { portions.push_back(p); }
    } display;
    ModelStore s;
    test::makeFloorDetail(s);
    s.title = "Een regel";
    RtfWriter w;
    // Text from earlier use of the writer must not reach the display; the comparison at the end
    // would show it as extra text.
    w.append("left over from before");
    composeReport(ReportKind::Input, s, {}, w, &display);
    // With a display attached, the text goes out in portions and none of it remains in the writer.
    EXPECT_TRUE(w.body().empty());
    std::string shown;
    for (size_t p = 0; p < display.portions.size(); ++p) {
        std::string text;
        for (const RtfRun& r : display.portions[p].runs) text += r.text;
        // Only the last portion may have fewer than 20 lines.
        if (p + 1 < display.portions.size()) {
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20) << p;
        }
        EXPECT_EQ(display.portions[p].document.find("\\paperw"), std::string::npos);
        shown += text;
    }
    ASSERT_EQ(display.portions.size(), 2u);  // 35 lines
    // The runs contain carriage returns, which the plain text used for comparison does not.
    std::erase(shown, '\r');
    EXPECT_EQ(cp1252ToUtf8(shown), test::reportPlainText(ReportKind::Input, s));
}

}  // namespace
}  // namespace velda
