#pragma once
// Reads a PNG back for the tests (the program itself reads no PNG files), and writes the tests'
// diff images.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velda::testing_png {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  ///< rows top-down, red, green, blue
};

inline bool readPng(const std::string& path, RgbImage& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

/// Writes an image as a PNG file (for the diff images of failed comparisons).
inline bool writePng(const std::string& path, const RgbImage& in)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(in.width);
    image.height = png_uint_32(in.height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, in.rgb.data(), 0, nullptr) != 0;
}

}  // namespace velda::testing_png
