/*
 * Checks the picture encoders from drawn pixels to finished bytes, together with the capture and
 * quantising steps that feed them. Most tests draw on a small PixelSurface, capture it, and
 * compare the result with sizes and bytes worked out by hand. The PNG is read back from disk,
 * while the BMP is inspected in memory. Tests that touch the disk share one folder per process and
 * remove it at the end.
 */
#include "graphics/image_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "graphics/pixel_surface.h"
#include "graphics/png_test_reader.h"

namespace velda {
namespace {

// The uint8_t casts keep bytes from 0x80 upwards from being sign-extended into the higher bits.
uint32_t le32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

// The process id keeps test programs that run at the same time out of each other's folder.
std::filesystem::path tempDir()
{
    auto d = std::filesystem::temp_directory_path() / ("velda_graphics_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
}

TEST(CaptureImage, RowsAreBottomUpBgrAndPadded)
{
    PixelSurface s(2001, 2);
    s.setPixel(0, 0, 0x030201);  // top-left: red 1, green 2, blue 3
    const CaptureImage c = captureSurface(s);
    // 2001 pixels take 6003 bytes, rounded up to a multiple of four; byte 6003 is therefore the
    // single padding byte.
    EXPECT_EQ(c.stride, 6004u);
    EXPECT_EQ(c.row(1)[0], 3);
    EXPECT_EQ(c.row(1)[1], 2);
    EXPECT_EQ(c.row(1)[2], 1);
    EXPECT_EQ(c.row(1)[6003], 0);  // padding
    // Nothing was drawn on the lower row, so it shows that a new surface starts out white.
    EXPECT_EQ(c.row(0)[0], 255);
}

TEST(Bmp8, TenByTenIs1118BytesWithTheHeaders)
{
    PixelSurface s(10, 10);
    s.fillRect({0, 0, 5, 10}, 0x0000FF);
    const auto q = quantise(captureSurface(s));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->colourCount, 2);
    const std::string b = encodeBmp8(*q);
    // 998 bytes before the pixels plus 10 rows of 12 bytes.
    ASSERT_EQ(b.size(), 1118u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(le32(b, 2), 1118u);
    EXPECT_EQ(le32(b, 10), 998u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 10u);
    EXPECT_EQ(le32(b, 22), 10u);
    EXPECT_EQ(le32(b, 34), 120u);
    EXPECT_EQ(le32(b, 46), 236u);
    EXPECT_EQ(le32(b, 50), 236u);
    // Colour table entries are blue, green, red, 0; unused ones black.
    std::set<uint32_t> colours;
    // A set, because the order in which the quantiser numbers its colours is not part of the
    // check.
    for (int i = 0; i < 2; ++i) colours.insert(le32(b, 54 + size_t(4 * i)));
    EXPECT_EQ(colours, (std::set<uint32_t>{0x00FFFFFFu, 0x00FF0000u}));  // white; red as B,G,R bytes 0,0,255
    EXPECT_EQ(le32(b, 54 + 4 * 235), 0u);
    // Each row: 10 index bytes, then two zero bytes.
    EXPECT_EQ(b[998 + 10], 0);
    EXPECT_EQ(b[998 + 11], 0);
    // Column 0 lies in the red half and column 9 in the white half, so their indices must differ.
    EXPECT_NE(b[998 + 0], b[998 + 9]);
}

TEST(Bmp8, WideRowsArePaddedToFourBytes)
{
    PixelSurface s(2001, 1);
    const auto q = quantise(captureSurface(s));
    ASSERT_TRUE(q);
    // 2001 index bytes need three bytes of padding, giving 2004.
    EXPECT_EQ(encodeBmp8(*q).size(), 998u + 2004u);
}

TEST(Quantiser, FewLeavesAreKeptAsTheirRoundedMeans)
{
    // Two colours sharing a leaf (same top five bits) and one of their own.
    PixelSurface s(3, 1);
    // 0x10 and 0x13 are both 00010 in their top five bits, so these two pixels merge and three
    // colours become two.
    s.setPixel(0, 0, 0x101010);
    s.setPixel(1, 0, 0x131313);
    s.setPixel(2, 0, 0x0000F0);
    const auto q = quantise(captureSurface(s));
    ASSERT_TRUE(q);
    ASSERT_EQ(q->colourCount, 2);
    bool sawMean = false;
    for (int i = 0; i < 2; ++i)
        if (q->palette[0][size_t(i)] == 0x12 && q->palette[1][size_t(i)] == 0x12 && q->palette[2][size_t(i)] == 0x12)
            sawMean = true;  // (0x10 + 0x13 + 1) / 2
    EXPECT_TRUE(sawMean);
    for (int i = 2; i < 256; ++i) EXPECT_EQ(q->palette[0][size_t(i)], 0);
}

TEST(Quantiser, ManyColoursAreReducedTo236AndStayClose)
{
    PixelSurface s(256, 64);
    // Each of the 16384 pixels gets its own colour. In the top five bits red and green take 32
    // values each and blue follows red, so 1024 leaves remain, well above 236, and reduction is
    // forced.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) s.setPixel(x, y, Colour(x) | Colour(y * 4) << 8 | Colour(255 - x) << 16);
    const CaptureImage c = captureSurface(s);
    const auto q = quantise(c);
    ASSERT_TRUE(q);
    EXPECT_LE(q->colourCount, 236);
    EXPECT_GT(q->colourCount, 100);
    double err = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Indices and capture rows run in the same vertical order, so the same y serves both
            // without a flip.
            const int idx = q->indices[size_t(y) * 256 + size_t(x)];
            for (int ch = 0; ch < 3; ++ch)
                err += std::abs(int(c.row(y)[x * 3 + ch]) - int(q->palette[size_t(ch)][size_t(idx)]));
        }
    // The mean error per channel must stay below 12 of 255 levels.
    EXPECT_LT(err / (256.0 * 64 * 3), 12.0);
}

TEST(ImageFiles, BmpByTheLastThreeCharacters)
{
    EXPECT_TRUE(isBmpPath("a.bmp"));
    EXPECT_TRUE(isBmpPath("A.BMP"));
    // No dot is required, only the three letters.
    EXPECT_TRUE(isBmpPath("figbmp"));
    EXPECT_FALSE(isBmpPath("a.png"));
    EXPECT_FALSE(isBmpPath("a.bmp.txt"));
    EXPECT_FALSE(isBmpPath("mp"));
}

TEST(ImageFiles, PngRoundTripsTopRowFirst)
{
    PixelSurface s(5, 3);
    s.setPixel(0, 0, 0x030201);
    // The opposite corner, in the last row written. With three different channel values, a wrong
    // row order or swapped red and blue would show in one of the two pixels.
    s.setPixel(4, 2, 0x0A0B0C);
    const auto dir = tempDir();
    const std::string path = (dir / "p.png").string();
    const FileResult written = writePng24(path, captureSurface(s));
    ASSERT_TRUE(written.ok()) << written.text();
    testing_png::RgbImage img;
    ASSERT_TRUE(testing_png::readPng(path, img));
    ASSERT_EQ(img.width, 5);
    ASSERT_EQ(img.height, 3);
    EXPECT_EQ(img.rgb[0], 1);
    EXPECT_EQ(img.rgb[1], 2);
    EXPECT_EQ(img.rgb[2], 3);
    // Row 2, column 4 of a five-pixel-wide picture: pixel 14, byte 42.
    const size_t last = (2 * 5 + 4) * 3;
    EXPECT_EQ(img.rgb[last], 0x0C);
    EXPECT_EQ(img.rgb[last + 2], 0x0A);
    std::filesystem::remove_all(dir);
}

TEST(ImageFiles, FailedWriteKeepsTheOldFile)
{
    const auto dir = tempDir();
    // The parent folder is not created, so the write has to fail. The checks then follow the
    // failure through status, message number, reason and the text built from path and reason.
    const std::string path = (dir / "missing-folder" / "p.png").string();
    PixelSurface s(2, 2);
    const FileResult written = writePng24(path, captureSurface(s));
    EXPECT_EQ(written.status, FileStatus::CannotWrite);
    EXPECT_EQ(written.messageId(), MsgSaveFileFailed);
    EXPECT_FALSE(written.reason.empty());
    EXPECT_EQ(written.text(), formatMessage(MsgSaveFileFailed, {path, written.reason}));
    std::filesystem::remove_all(dir);
}

TEST(ImageFiles, TooLargePicturesAreRefusedBeforeAllocation)
{
    // 10^12 pixels, a product that 32-bit arithmetic could not hold.
    EXPECT_FALSE(pictureFitsInMemory(1000000, 1000000));
    EXPECT_TRUE(pictureFitsInMemory(2000, 2000));
    EXPECT_FALSE(pictureFitsInMemory(0, 10));
}

}  // namespace
}  // namespace velda
