/*
 * Tests the reading of palette texts, the blending of a colour scale and the heat-flow band
 * colours. Some tests pass text straight to the parser, others write palette files into a
 * temporary folder and load them from there. Several start from a loaded or marked state, so that
 * a failed load shows whether it cleared or kept what was there. The last test reads the palettes
 * in the source tree's data folder.
 */
#include "core/model/colour_palette.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/model/line_reader.h"
#include "core/model/model_store.h"

namespace velda {
namespace {

namespace fs = std::filesystem;

/// A temporary folder that is removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp overwrites the six X's in place, so the pattern needs its own writable buffer.
        std::string pattern = (fs::temp_directory_path() / "velda-palette-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ec;
        // The error_code overload reports file system errors without throwing out of the
        // destructor.
        fs::remove_all(m_path, ec);
    }
    std::string path() const { return m_path.string(); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        // Binary mode keeps the line ends as given, and the temporary stream closes at the end of
        // the statement, so the file is complete before its path is returned.
        std::ofstream(m_path / name, std::ios::binary) << bytes;
        return (m_path / name).string();
    }

private:
    fs::path m_path;
};

ColourScale blueGreenRed()
{
    ColourScale s;
    const FileResult r = s.applyScaleText("N=3\nC=0 0 255\nC=0 255 0\nC=255 0 0\n", "x.rgb");
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.messages.empty());
    return s;
}

TEST(MaterialColours, SkipsOtherLinesAndKeepsColourOfBadLine)
{
    ModelStore store;
    store.colours[2].setRgb(7, 8, 9);
    // Lines without the letter C do not count; the bad third colour line uses up colour 2.
    applyMaterialColours(store, "; palette\r\nx 1 2 3\r\nC 10 20 30\r\nc=40 50 60\r\nC 1 2 300\r\nC 70 80 90\r\n");
    EXPECT_EQ(store.colours[0].crgb, packRgb(10, 20, 30));
    EXPECT_EQ(store.colours[1].crgb, packRgb(40, 50, 60));
    EXPECT_EQ(store.colours[2].crgb, packRgb(7, 8, 9));
    EXPECT_EQ(store.colours[3].r, 70);
    EXPECT_EQ(store.colours[3].crgb, packRgb(70, 80, 90));
    // Only four C lines were given, so colour 4 keeps its black default.
    EXPECT_EQ(store.colours[4].crgb, 0u);
}

TEST(MaterialColours, StopsAfter256ColoursAndMissingFileLeavesBlack)
{
    std::string text;
    for (int i = 0; i < 260; ++i) text += "C " + std::to_string(i % 256) + " 1 2\n";
    ModelStore store;
    applyMaterialColours(store, text);
    EXPECT_EQ(store.colours[255].r, 255);
    EXPECT_EQ(store.colours[0].r, 0);  // not overwritten by line 257

    TempFolder dir;
    ModelStore fresh;
    EXPECT_FALSE(loadMaterialColours(fresh, dir.path()));
    for (const ColourEntry& c : fresh.colours) EXPECT_EQ(c.crgb, 0u);
    dir.write("MatColor.rgb", "C 1 2 3\n");
    EXPECT_TRUE(loadMaterialColours(fresh, dir.path()));
    EXPECT_EQ(fresh.colours[0].crgb, packRgb(1, 2, 3));
}

TEST(ColourScale, WorkedExamples)
{
    const ColourScale s = blueGreenRed();
    // With three colours b = 3x, so colour k sits at x = k/3 and everything from 2/3 to 1 is plain
    // red. Blending truncates toward zero: at x = 0.5 the step of 127.5 makes red 127 and green
    // 255 - 127 = 128.
    ASSERT_EQ(s.count(), 3);
    // b = 1.5: halfway from green to red.
    EXPECT_EQ(s.scaleColour(0.5), packRgb(127, 128, 0));
    // b = 0.6: 60% of the way from blue to green.
    EXPECT_EQ(s.scaleColour(0.2), packRgb(0, 153, 102));
    // b = 3 is past the last index and is capped to 2.
    EXPECT_EQ(s.scaleColour(1.0), packRgb(255, 0, 0));
    EXPECT_EQ(s.scaleColour(0.0), packRgb(0, 0, 255));
    EXPECT_EQ(s.scaleColour(1.0001), kScaleOutsideColour);
    EXPECT_EQ(s.scaleColour(-0.0001), kScaleOutsideColour);
    EXPECT_EQ(s.scaleColour(std::nan("")), kScaleOutsideColour);
    // f = 0.0005 is not blended.
    EXPECT_EQ(s.scaleColour(1.0005 / 3), packRgb(0, 255, 0));
    EXPECT_EQ(ColourScale{}.scaleColour(0.5), kScaleOutsideColour);
}

TEST(ColourScale, FileErrors)
{
    struct Case {
        const char* text;
        int colours;          // colours kept
        const char* message;  // message 293, with the last line read
    };
    const Case cases[] = {
        {"N 2\r\nC 1 2 3\r\nC 4 5 6\r\n", 2, nullptr},
        {"; scale\nn=2\nc=1 2 3\nc=4 5 6\nfooter\n", 2, nullptr},
        {"C 1 2 3\nN 2\n", 0, "Fout in bestand s.rgb\nLijn 1"},
        {"N 3\nC 1 2 3\nC 1 2 256\nC 1 1 1\n", 1, "Fout in bestand s.rgb\nLijn 3"},
        {"N 1\nC 1 2 3\nC 4 5 6\n", 1, "Fout in bestand s.rgb\nLijn 3"},
        {"N 3\nC 1 2 3\n", 1, "Fout in bestand s.rgb\nLijn 2"},
        {"N 0\nC 1 2 3\n", 0, "Fout in bestand s.rgb\nLijn 1"},
        {"N x\n", 0, "Fout in bestand s.rgb\nLijn 1"},
        {"N 2000000000\nC 1 2 3\n", 1, "Fout in bestand s.rgb\nLijn 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from three colours, a count of 0 proves that the old scale is gone even when
        // the first line is bad.
        ColourScale s = blueGreenRed();
        const FileResult r = s.applyScaleText(c.text, "s.rgb");
        EXPECT_EQ(r.ok(), c.message == nullptr);
        EXPECT_EQ(s.count(), c.colours);
        if (c.message) {
            EXPECT_EQ(r.status, FileStatus::FormatError);
            EXPECT_EQ(r.messages, (std::vector<Message>{{MsgFileLineError, c.message}}));
            EXPECT_EQ(r.line, std::stol(std::string(c.message).substr(std::string(c.message).rfind(' ') + 1)));
        } else {
            EXPECT_TRUE(r.messages.empty());
        }
    }
}

TEST(ColourScale, LoadsColourOrGrayFileFromProgramFolder)
{
    TempFolder dir;
    ColourScale s = blueGreenRed();
    const FileResult missing = s.loadScale(false, dir.path());
    EXPECT_EQ(missing.status, FileStatus::CannotOpen);
    // The scale loaded before is freed even though the file could not be opened.
    EXPECT_FALSE(s.loaded());
    EXPECT_EQ(
        missing.messages,
        (std::vector<Message>{{MsgOpenFileFailed, "Openen bestand " + dir.path() + "/RainbowColor.rgb mislukt"}}));
    EXPECT_EQ(missing.reason, "de map of het bestand bestaat niet");
    EXPECT_EQ(s.scaleColour(0.5), kScaleOutsideColour);

    dir.write("RainbowColor.rgb", "N 1\nC 9 9 9\n");
    dir.write("RainbowGray.rgb", "N 2\nC 0 0 0\nC 200 200 200\n");
    EXPECT_TRUE(s.loadScale(true, dir.path()).ok());
    EXPECT_EQ(s.count(), 2);
    const FileResult loaded = s.loadScale(false, dir.path());
    EXPECT_TRUE(loaded.ok());
    EXPECT_TRUE(loaded.messages.empty());
    // A single colour has no upper neighbour to blend with, so b = 0.7 gives it unchanged.
    EXPECT_EQ(s.scaleColour(0.7), packRgb(9, 9, 9));
}

// Half of the first increment is added before counting: v = 5 gives b = 5.5, which is step 5 of
// one and step 1 of five, both odd, so magenta. A negative b moves up by whole periods of 10: v =
// -7 gives -6.5, then 3.5, so cyan.
TEST(BandColour, IncrementsOneAndFive)
{
    const uint32_t green = packRgb(0, 255, 0), cyan = packRgb(0, 255, 255);
    const uint32_t red = packRgb(255, 0, 0), magenta = packRgb(255, 0, 255);
    const std::pair<double, uint32_t> cases[] = {
        {0, green},  {1, cyan},     {2, green},    {5, magenta}, {6, red},
        {10, green}, {-1, magenta}, {-0.5, green}, {-7, cyan},   {-1e9 - 1, magenta},
    };
    for (const auto& [v, colour] : cases) EXPECT_EQ(bandColour(v, 1, 5), colour) << "v = " << v;
    EXPECT_EQ(bandColour(-3, 1, 0), green);  // no endless loop on a zero increment
}

TEST(ShippedPalettes, CountsAndRanges)
{
    const std::string data = std::string(VELDA_SOURCE_DIR) + "/data";
    ModelStore store;
    std::string bytes;
    ASSERT_TRUE(readFileBytes(data + "/MatColor.rgb", bytes));
    int cLines = 0;
    LineReader lines(bytes);
    std::string line;
    while (lines.next(line)) {
        if (line.empty() || (line[0] != 'C' && line[0] != 'c')) continue;
        ++cLines;
    }
    EXPECT_EQ(cLines, 256);
    // Every line is valid: none keeps the sentinel colour.
    for (ColourEntry& c : store.colours) c.setRgb(1, 2, 3);
    ASSERT_TRUE(loadMaterialColours(store, data));
    // A line that failed to parse would leave 1, 2, 3 behind, so no palette line may hold that
    // colour itself.
    for (int i = 0; i < kColourCount; ++i) EXPECT_NE(store.colours[size_t(i)].crgb, packRgb(1, 2, 3)) << i;

    ColourScale s;
    EXPECT_TRUE(s.loadScale(false, data));
    EXPECT_GE(s.count(), 64);
    EXPECT_EQ(s.colours().front().b, 255);  // blue at the low end
    EXPECT_EQ(s.colours().back().r, 255);   // red at the high end
    EXPECT_TRUE(s.loadScale(true, data));
    EXPECT_GE(s.count(), 16);
    for (const auto& c : s.colours()) EXPECT_TRUE(c.r == c.g && c.g == c.b);
}

}  // namespace
}  // namespace velda
