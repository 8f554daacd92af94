// The page and picture sizes of a printed picture.
#include "graphics_qt/picture_page.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velda {
namespace {

// The expected sizes are listed as page width, page height, picture width, picture height and
// picture resolution.
struct PageCase {
    const char* name;
    int width, height, dpi;
    PicturePageSizes expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in failures instead
// of the raw bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PicturePage : public ::testing::TestWithParam<PageCase> {};

// For the A0 case, 19860 rounds down to 19856, and 19856 × 28080 is about 558 million pixels. One
// halving leaves 139 million, a second 34.8 million, which is below 48 million, so 600 dpi becomes
// 150.
TEST_P(PicturePage, RoundsThePageAndKeepsThePrintersResolution)
{
    const PageCase& c = GetParam();
    const PicturePageSizes s = picturePageSizes(c.width, c.height, c.dpi);
    EXPECT_EQ(s.pageWidth, c.expected.pageWidth);
    EXPECT_EQ(s.pageHeight, c.expected.pageHeight);
    EXPECT_EQ(s.pictureWidth, c.expected.pictureWidth);
    EXPECT_EQ(s.pictureHeight, c.expected.pictureHeight);
    EXPECT_EQ(s.pictureDpi, c.expected.pictureDpi);
}

// A4 across with 10 mm margins: 277 × 190 mm, 10.9 × 7.48 inches.
INSTANTIATE_TEST_SUITE_P(
    Cases, PicturePage,
    ::testing::Values(PageCase{"pdf_300dpi", 3271, 2244, 300, {3264, 2240, 3264, 2240, 300}},
                      PageCase{"printer_600dpi", 6543, 4488, 600, {6528, 4480, 6528, 4480, 600}},
                      PageCase{"pdf_printer_1200dpi", 13086, 8976, 1200, {13072, 8976, 6536, 4488, 600}},
                      PageCase{"a0_at_600dpi_bounded_in_pixels", 19860, 28080, 600, {19856, 28080, 4964, 7020, 150}},
                      PageCase{"too_narrow_a_page", 15, 40, 300, {0, 32, 0, 32, 300}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velda
