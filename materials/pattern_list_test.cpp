/*
 * Checks how pattern texts turn into a numbered list, from literal strings through a file on disk
 * to the shipped data file. The parse tests need no files, and their expected values can be worked
 * out from the text beside them. The loading test first reads from an empty temporary folder and
 * then writes the file there, so one list object goes through failure and then success. The last
 * test depends on the data in the source tree and fails when that data breaks its rules.
 */
#include "materials/pattern_list.h"

#include <gtest/gtest.h>

#include <set>

#include "core/model/colour_entry.h"
#include "materials/test_folder.h"

namespace velda {
namespace {

// Second copy of the initial value of FillPattern::rows; changing one without the other makes the
// default checks fail.
const std::array<uint16_t, 8> kDiagonal = {135, 15, 30, 60, 120, 240, 225, 195};

TEST(PatternList, ReadsHexFieldsAndKeepsDefaults)
{
    const PatternList list = PatternList::parse(
        "; patterns\r\n"
        "[PATTERNS]\r\n"
        "N=20\r\n"
        "solid=0,FFFFFF,FF,FF,FF,FF,FF,FF,FF,FF\r\n"
        "dots = 0000FF , 0x00FF00, 80,0,8,0\r\n"
        "odd=zz,1,1FF\r\n");
    // N wins here: the largest of 20 declared, 3 defined and the minimum 16.
    EXPECT_EQ(list.count(), 20);
    EXPECT_EQ(list.declaredCount(), 20);
    EXPECT_EQ(list.definedCount(), 3);
    const FillPattern& solid = list.pattern(1);
    EXPECT_EQ(solid.name, "solid");
    EXPECT_EQ(solid.colour1, 0u);
    EXPECT_EQ(solid.colour2, 0xFFFFFFu);
    EXPECT_TRUE(solid.isSet(0, 0));
    EXPECT_TRUE(solid.isSet(7, 7));

    const FillPattern& dots = list.pattern(2);
    EXPECT_EQ(dots.name, "dots");
    EXPECT_EQ(dots.colour1, packRgb(255, 0, 0));  // 0000FF: red in the low byte
    EXPECT_EQ(dots.colour2, packRgb(0, 255, 0));
    EXPECT_EQ(dots.rows[0], 0x80);
    EXPECT_TRUE(dots.isSet(0, 0));  // most significant bit leftmost
    EXPECT_FALSE(dots.isSet(1, 0));
    // Row 2 is 8, binary 00001000; x = 4 shifts it right by 7 - 4 = 3, which leaves the set bit.
    EXPECT_TRUE(dots.isSet(4, 2));
    EXPECT_EQ(dots.rows[4], 0);  // missing fields read as 0

    const FillPattern& odd = list.pattern(3);
    EXPECT_EQ(odd.colour1, 0u);  // unreadable field
    EXPECT_EQ(odd.colour2, 1u);
    EXPECT_EQ(odd.rows[0], 0x1FF);
    EXPECT_TRUE(odd.isSet(7, 0));  // the low 8 bits are the pixels
    EXPECT_FALSE(odd.isSet(0, 1));

    // Patterns the file does not define, pattern 0 and numbers out of range: the defaults.
    for (int k : {0, 4, 20, 21, -1}) {
        // 4 and 20 are entries of the list that no line of the text filled; 21 and -1 lie outside
        // it and fall back to entry 0.
        EXPECT_EQ(list.pattern(k).rows, kDiagonal) << k;
        EXPECT_EQ(list.pattern(k).colour1, 0u);
        EXPECT_EQ(list.pattern(k).colour2, 0xFFFFFFu);
        EXPECT_EQ(list.pattern(k).name, "");
    }
    // Unlike pattern(), which answers with the defaults, validNumber() moves to the nearest end: 0
    // becomes 1 and 25 becomes 20.
    EXPECT_EQ(list.validNumber(0), 1);
    EXPECT_EQ(list.validNumber(25), 20);
    EXPECT_EQ(list.validNumber(16), 16);
}

TEST(PatternList, CountWithoutOrBeyondTheDeclaredN)
{
    struct Case {
        std::string text;
        int count;
        int defined;
    };
    // Declares fewer patterns than it defines, so the count must come from the 30 entries and not
    // from N.
    std::string thirty = "[PATTERNS]\nN=24\n";
    for (int i = 1; i <= 30; ++i) thirty += "p" + std::to_string(i) + "=0,FFFFFF,1\n";
    const Case cases[] = {
        {"", 16, 0},                                // no PATTERNS section
        {"[OTHER]\nN=40\n", 16, 0},                 // nor here
        {"[PATTERNS]\nN=3\na=0,0,1\n", 16, 1},      // at least the default pattern 16
        {"[PATTERNS]\na=0,0,1\nb=0,0,2\n", 16, 2},  // no N: every entry is a pattern
        {"[PATTERNS]\nN=x\na=0,0,1\n", 16, 1},      // N that does not parse
        {"[PATTERNS]\nN=100000000\n", 1000, 0},     // a count beyond any use
        {thirty, 30, 30},                           // extra entries are kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PatternList list = PatternList::parse(c.text);
        EXPECT_EQ(list.count(), c.count);
        EXPECT_EQ(list.definedCount(), c.defined);
    }
    // With no N entry, the first entry must not be skipped as a header: "a" is pattern 1.
    const PatternList noN = PatternList::parse("[PATTERNS]\na=0,0,1\nb=0,0,2\n");
    EXPECT_EQ(noN.pattern(1).name, "a");
    EXPECT_EQ(noN.pattern(2).rows[0], 2);
    EXPECT_EQ(PatternList::parse(thirty).pattern(30).name, "p30");
}

TEST(PatternList, MissingFileIsAResult)
{
    test::TestFolder dir;
    PatternList list;
    const FileResult missing = loadPatterns(patternFilePath(dir.path()), list);
    EXPECT_EQ(missing.status, FileStatus::CannotOpen);
    EXPECT_EQ(missing.messageId(), MsgOpenFileFailed);
    EXPECT_EQ(missing.path, patternFilePath(dir.path()));
    EXPECT_EQ(list.count(), PatternList::kMinCount);  // unchanged
    dir.write("Patterns.pat", "[PATTERNS]\nN=17\nx=FF,0\n");
    ASSERT_TRUE(loadPatterns(patternFilePath(dir.path()), list));
    EXPECT_EQ(list.count(), 17);
    EXPECT_EQ(list.pattern(1).colour1, 0xFFu);
}

TEST(ShippedPatterns, NamedPatternsIncludingTheDefault)
{
    PatternList patterns;
    ASSERT_TRUE(loadPatterns(std::string(VELDA_SOURCE_DIR) + "/data/Patterns.pat", patterns));
    const PatternList* list = &patterns;
    EXPECT_GE(list->count(), 24);
    // Equality means that no number in the shipped list is filled up with an unnamed default.
    EXPECT_EQ(list->definedCount(), list->count());
    EXPECT_EQ(list->declaredCount(), list->count());
    std::set<std::string> names;
    for (int k = 1; k <= list->count(); ++k) {
        EXPECT_FALSE(list->pattern(k).name.empty()) << k;
        // insert() reports false in second for a name already in the set, so a duplicate fails
        // here and is printed.
        EXPECT_TRUE(names.insert(list->pattern(k).name).second) << list->pattern(k).name;
    }
    EXPECT_GE(list->count(), kDefaultPattern);
}

}  // namespace
}  // namespace velda
