// The page and picture sizes of a printed picture.
#include "graphics/qt/picture_page.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velda {
namespace {

// A printable area in device pixels and the four sizes it must lead to.
struct PageCase {
    int width, height;
    PicturePageSizes expected;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class PicturePage : public ::testing::TestWithParam<PageCase> {};

// Rounding to multiples of 16 comes before halving: 3300 becomes 3296, and two halvings give 824,
// where halving 3300 itself would give 825. Both sides are halved even if one alone is too long,
// as 2016 × 96 becomes 1008 × 48. A side under 16 rounds down to 0 and stays 0.
TEST_P(PicturePage, RoundsThePageAndHalvesThePicture)
{
    const PageCase& c = GetParam();
    const PicturePageSizes s = picturePageSizes(c.width, c.height);
    EXPECT_EQ(s.pageWidth, c.expected.pageWidth);
    EXPECT_EQ(s.pageHeight, c.expected.pageHeight);
    EXPECT_EQ(s.pictureWidth, c.expected.pictureWidth);
    EXPECT_EQ(s.pictureHeight, c.expected.pictureHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, PicturePage,
                         ::testing::Values(PageCase{4800, 3300, {4800, 3296, 1200, 824}},  // halved twice
                                           PageCase{2000, 1000, {2000, 992, 2000, 992}},   // 2000 is not halved
                                           PageCase{2017, 100, {2016, 96, 1008, 48}},
                                           PageCase{15, 40, {0, 32, 0, 32}}));  // too narrow a page

}  // namespace
}  // namespace velda
