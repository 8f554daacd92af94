/*
 * Checks the RTF text that RtfWriter builds, mostly by comparing exact strings. Calls such as
 * bold, fontSize and align change the current format, append adds text in that format, and the
 * result is read through body, plainText, runs or documentText, or handed over by flush or
 * writeFile. Because the comparisons are literal, a change in the order of the control words or in
 * the default format breaks several tests at once. The last test instead converts the document
 * with pandoc and looks at what another reader makes of it.
 */
#include "reports/rtf_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/model/text_codec.h"
#include "reports/independent_rtf_reader.h"

namespace velda {
namespace {

std::string readAll(const std::filesystem::path& p)
{
    // Binary mode keeps each \r\n as written, so the result can be compared byte by byte with
    // documentText.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RtfWriter, DocumentOfAnEmptyBodyHasTheTablesAndThePageSetUpOnlyForFiles)
{
    RtfWriter w;
    EXPECT_EQ(w.documentText(false),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0 Arial;}}"
              "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green255\\blue0;"
              "\\red0\\green0\\blue255;}}");
    // The page size is in twips, 1440 to the inch: 11909 by 16834 is 8.27 by 11.69 inches, which
    // is A4.
    EXPECT_EQ(w.documentText(true),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0 Arial;}}"
              "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green255\\blue0;"
              "\\red0\\green0\\blue255;}"
              "\\paperw11909\\paperh16834\\margl1000\\margr1000\\margt1000\\margb1000 }");
}

TEST(RtfWriter, EveryAppendGetsTheFullFormatPrefix)
{
    RtfWriter w;
    w.append("a");
    EXPECT_EQ(w.body(), "\\plain\\ql\\f0\\fs35\\cb0\\cf0 a");
    w.clear();
    w.fontFace("Courier New").fontSize(20).bold(true).underline(true).wordUnderline(true).italic(true).strike(true);
    w.align(RtfAlignment::Right).tab(720).append("b");
    EXPECT_EQ(w.body(), "\\plain\\b\\ul\\ulw\\i\\strike\\qr\\f1\\fs20\\cb0\\cf0\\tx720\\tab b");
    // clear empties the body but keeps the format. That is why the last part has to switch every
    // style off itself, and why it still expects \f1 and \fs20 from the calls below. Font sizes
    // are in half points, so 20 means 10 points.
    w.clear();
    w.bold(false).underline(false).wordUnderline(false).italic(false).strike(false).tab(0);
    w.align(RtfAlignment::Centre).append("c");
    EXPECT_EQ(w.body(), "\\plain\\qc\\f1\\fs20\\cb0\\cf0 c");
}

TEST(RtfWriter, FontFaceReusesAKnownNameAndAppendsANewOne)
{
    RtfWriter w;
    w.fontFace("Courier New");
    EXPECT_EQ(w.format().font, 1);
    w.fontFace("Arial");
    EXPECT_EQ(w.format().font, 0);
    w.fontFace("Courier New");
    EXPECT_EQ(w.format().font, 1);
    EXPECT_EQ(w.fonts(), (std::vector<std::string>{"Arial", "Courier New"}));
    EXPECT_NE(w.documentText(false).find("{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"), std::string::npos);
}

TEST(RtfWriter, EscapesControlCharactersAndKeepsHighBytes)
{
    RtfWriter w;
    // One append gives one format prefix, however many lines it holds. Each \n becomes a line end
    // followed by \par \pard, while the three high bytes pass through unchanged.
    w.append("a\\b{c}\xe9\xb0\xb2\nline two\nend");
    EXPECT_EQ(w.body(),
              "\\plain\\ql\\f0\\fs35\\cb0\\cf0 a\\\\b\\{c\\}\xe9\xb0\xb2\r\n\\par \\pard line two\r\n\\par \\pard end");
    // Text without a line feed continues the paragraph.
    w.clear();
    w.append("x").append("y\n");
    EXPECT_EQ(w.plainText(), "xy\n");
}

TEST(RtfWriter, FlushHandsOverThePortionAndEmptiesTheBody)
{
    struct Display final : RtfDisplay {
        std::vector<RtfPortion> portions;
        void insert(const RtfPortion& p) override { portions.push_back(p); }
    } display;
    RtfWriter w;
    w.bold(true).append("one\n");
    w.flush(display);
    w.bold(false).append("two\n");
    w.flush(display);
    ASSERT_EQ(display.portions.size(), 2u);
    EXPECT_TRUE(w.body().empty());
    EXPECT_TRUE(w.runs().empty());
    EXPECT_EQ(display.portions[0].document.find("\\paperw"), std::string::npos);
    EXPECT_NE(display.portions[0].document.find("\\plain\\b\\ql\\f0\\fs35\\cb0\\cf0 one\r\n\\par \\pard }"),
              std::string::npos);
    // Only the second text may be here; a flush that left the body or the runs in place would hand
    // over "one" again.
    ASSERT_EQ(display.portions[1].runs.size(), 1u);
    EXPECT_EQ(display.portions[1].runs[0].text, "two\n");
    EXPECT_FALSE(display.portions[1].runs[0].format.bold);
    EXPECT_EQ(display.portions[1].fonts, std::vector<std::string>{"Arial"});
}

TEST(RtfWriter, WritesTheSameBytesTwiceAndReportsAFileThatCannotBeCreated)
{
    // The process number keeps test runs that go on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("velda_rtf_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    RtfWriter w;
    w.fontFace("Courier New").fontSize(20).append("r\xe9sum\xe9 {1}\\\n");
    ASSERT_TRUE(w.writeFile((dir / "a.doc").string()));
    ASSERT_TRUE(w.writeFile((dir / "b.doc").string()));
    EXPECT_EQ(readAll(dir / "a.doc"), w.documentText(true));
    EXPECT_EQ(readAll(dir / "a.doc"), readAll(dir / "b.doc"));
    // The folder "missing" is never created, so opening a file in it has to fail.
    const std::string missing = (dir / "missing" / "c.doc").string();
    const FileResult r = w.writeFile(missing);
    EXPECT_EQ(r.status, FileStatus::CannotWrite);
    EXPECT_EQ(r.messages,
              (std::vector<Message>{{MsgSaveFileFailed, "Opslaan bestand " + missing +
                                                            " mislukt\n(de map of het bestand bestaat niet)"}}));
    std::filesystem::remove_all(dir);
}

TEST(RtfWriter, AnIndependentReaderSeesTheTextLiterally)
{
    RtfWriter w;
    // This opens with an empty paragraph, yet the title is expected at index 0 below: blank lines
    // do not count in the comparison.
    w.fontFace("Courier New").fontSize(20).append("\n");
    w.bold(true).append("Titel \\ met {accolades}\n");
    // The literal is split after \xb0 because a hex escape takes in all hex digits that follow,
    // and the C of "C]" is one.
    w.bold(false).underline(true).append(
        "   [\xb0"
        "C] [W/m\xb2K] caf\xe9\n");
    w.underline(false).append("laatste regel");
    const auto lines = test::readRtfIndependently(w.documentText(true));
    if (!lines) GTEST_SKIP() << "pandoc is not installed";
    EXPECT_EQ(*lines, test::collapsedLines(cp1252ToUtf8(w.plainText())));
    EXPECT_EQ(lines->at(0), "Titel \\ met {accolades}");
    EXPECT_EQ(lines->at(1), "[°C] [W/m²K] café");
    // The bold and underlined runs are read as such.
    std::string native = test::convertRtfIndependently(w.documentText(true), "native").value();
    // Blanks and line ends are taken out so that the way pandoc lays out its output does not
    // matter to the searches below.
    std::erase_if(native, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_NE(native.find("Strong[Str\"Titel\""), std::string::npos) << native;
    // The native format writes the degree sign as its decimal code, \176.
    EXPECT_NE(native.find("Underline[Space,Str\"[\\176C]\""), std::string::npos) << native;
}

}  // namespace
}  // namespace velda
