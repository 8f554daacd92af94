/*
 * Encodes pictures in memory as BMP or PNG bytes and hands the finished bytes to
 * writeFileAtomically. Both encoders signal failure by an empty string, which the write functions
 * turn into a cannot-write result, so no write starts unless encoding succeeded. The BMP is laid
 * out field by field; the PNG goes through libpng, whose output callback appends to a string.
 */
#include "graphics/image_files.h"

#include <png.h>

#include <cctype>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "core/model/atomic_file.h"

namespace velda {

namespace {

constexpr int kBmpColours = 236;
constexpr uint32_t kBmpPixelOffset = 14 + 40 + 4 * kBmpColours;  // 998

// Low byte first, whatever the machine's own byte order: 998 (0x03E6) becomes E6 03.
void put16(std::string& s, uint32_t v)
{
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8 & 0xFF));
}
void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

void appendToString(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void flushNothing(png_structp) {}

}  // namespace

bool isBmpPath(const std::string& path)
{
    // Without this check size() - 3 would wrap round and substr would throw.
    if (path.size() < 3) return false;
    const std::string tail = path.substr(path.size() - 3);
    return std::tolower(static_cast<unsigned char>(tail[0])) == 'b' &&
           std::tolower(static_cast<unsigned char>(tail[1])) == 'm' &&
           std::tolower(static_cast<unsigned char>(tail[2])) == 'p';
}

std::string encodeBmp8(const QuantisedImage& image)
{
    // Rows are rounded up to whole 32-bit words: width 10 gives (80 + 31) >> 5 = 3 words, 12
    // bytes.
    const uint64_t rowBytes = ((8 * uint64_t(image.width) + 31) >> 5) * 4;
    const uint64_t imageSize = uint64_t(image.height) * rowBytes;
    // The header stores the file size in 32 bits. A real result has at least 998 bytes, so empty
    // can only mean refusal.
    if (kBmpPixelOffset + imageSize > 0xFFFFFFFFu) return {};
    std::string s;
    s.reserve(size_t(kBmpPixelOffset + imageSize));
    s += "BM";
    put32(s, uint32_t(kBmpPixelOffset + imageSize));
    put16(s, 0);
    put16(s, 0);
    put32(s, kBmpPixelOffset);
    put32(s, 40);
    put32(s, uint32_t(image.width));
    // A positive height means bottom row first, so the rows of indices must already run upwards;
    // they are copied below without a flip.
    put32(s, uint32_t(image.height));
    put16(s, 1);
    put16(s, 8);
    put32(s, 0);
    put32(s, uint32_t(imageSize));
    put32(s, 0);
    put32(s, 0);
    put32(s, kBmpColours);
    put32(s, kBmpColours);
    // Unused entries are written too, because the pixel offset counts on a full table.
    for (int i = 0; i < kBmpColours; ++i) {
        const bool inUse = i < image.colourCount;
        for (int ch = 0; ch < 3; ++ch) s.push_back(char(inUse ? image.palette[size_t(ch)][size_t(i)] : 0));
        s.push_back(0);
    }
    const size_t padding = size_t(rowBytes) - size_t(image.width);
    for (int y = 0; y < image.height; ++y) {
        s.append(reinterpret_cast<const char*>(image.indices.data()) + size_t(y) * size_t(image.width),
                 size_t(image.width));
        s.append(padding, '\0');
    }
    return s;
}

FileResult writeBmp8(const std::string& path, const QuantisedImage& image)
{
    const std::string bytes = encodeBmp8(image);
    if (bytes.empty()) return FileResult::cannotWrite(path, "het beeld is te groot voor een BMP-bestand");
    return writeFileAtomically(path, bytes);
}

namespace {

// Kept apart from anything with a destructor: libpng leaves by longjmp on an error.
bool encodePngRows(png_structp png, png_infop info, const CaptureImage& capture, png_bytep row)
{
    // An error in a libpng call below jumps back here with a non-zero value, so this must come
    // before them.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(capture.width), png_uint_32(capture.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    const size_t rowBytes = size_t(capture.width) * 3;
    // Captures run bottom-up and PNG top-down. Copying width * 3 bytes leaves out the row padding.
    for (int y = capture.height - 1; y >= 0; --y) {
        std::memcpy(row, capture.row(y), rowBytes);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string encodePng24(const CaptureImage& capture)
{
    if (capture.width <= 0 || capture.height <= 0) return {};
    std::string out;
    // This buffer and the output string belong to this frame, which the longjmp does not cross, so
    // they are still destroyed normally after an error.
    std::vector<png_byte> row(size_t(capture.width) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &out, appendToString, flushNothing);
        ok = encodePngRows(png, info, capture, row.data());
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // Bytes appended before an error would otherwise pass for a finished picture.
    if (!ok) out.clear();
    return out;
}

FileResult writePng24(const std::string& path, const CaptureImage& capture)
{
    const std::string bytes = encodePng24(capture);
    if (bytes.empty()) return FileResult::cannotWrite(path, "het PNG-beeld kon niet worden gemaakt");
    return writeFileAtomically(path, bytes);
}

}  // namespace velda
