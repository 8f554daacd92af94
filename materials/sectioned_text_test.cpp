#include "materials/sectioned_text.h"

#include <gtest/gtest.h>

namespace velda {
namespace {

TEST(SectionedText, SectionsEntriesAndIgnoredLines)
{
    const SectionedText t = SectionedText::parse(
        "orphan=1\r\n"
        "[A]\r\n"
        "; comment=1\r\n"
        "key  =  some value  \r\n"
        "=novalue\r\n"
        "nokey=\r\n"
        "plain line\r\n"
        "[]\r\n"
        "[B]\n"
        "x=a=b\n"
        "[a]\n"
        "blank= \n"
        "[C]");
    ASSERT_EQ(t.sections().size(), 4u);
    const TextSection& a = t.sections()[0];
    EXPECT_EQ(a.name, "A");
    ASSERT_EQ(a.entries.size(), 1u);
    EXPECT_EQ(a.entries[0].key, "key");
    EXPECT_EQ(a.entries[0].value, "some value");
    // "[]" is no section: "x" belongs to B, after it.
    const TextSection* b = t.find("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value("x"), "a=b");
    EXPECT_EQ(b->value("X"), std::nullopt);
    // Names compare with case; an entry of only blanks after "=" has an empty value.
    ASSERT_NE(t.find("a"), nullptr);
    EXPECT_EQ(t.find("a")->value("blank"), "");
    EXPECT_NE(t.find("C"), nullptr);  // last line without a line end
    EXPECT_EQ(t.find("c"), nullptr);
}

TEST(SectionedText, LongLinesAreCutAt1023Characters)
{
    const std::string longValue(2000, 'v');
    const SectionedText t = SectionedText::parse("[S]\nk=" + longValue + "\nnext=1\n");
    const TextSection* s = t.find("S");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->entries.size(), 2u);
    EXPECT_EQ(s->entries[0].value.size(), SectionedText::kMaxLine - 2);
    EXPECT_EQ(s->value("next"), "1");
}

}  // namespace
}  // namespace velda
