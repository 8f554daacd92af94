#pragma once
// Reads a PNG back for the tests (the program itself reads no PNG files).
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

}  // namespace velda::testing_png
