#include "core/model/colour_palette.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/model/line_reader.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"

namespace velda {

namespace {

/// The value of a palette line with a one-letter key, or false when the key is another letter.
/// The key may be followed by "=".
bool paletteValue(std::string_view line, char key, std::string_view& value)
{
    if (line.empty()) return false;
    char c = line[0];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != key) return false;
    value = line.substr(1);
    if (!value.empty() && value[0] == '=') value.remove_prefix(1);
    return true;
}

/// Three channel values 0..255 of a "C" line.
bool parseRgb(std::string_view value, uint8_t rgb[3])
{
    int32_t v[3];
    if (scanInts(value, v, 3) != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (v[i] < 0 || v[i] > 255) return false;
        rgb[i] = uint8_t(v[i]);
    }
    return true;
}

}  // namespace

void applyMaterialColours(ModelStore& store, std::string_view bytes)
{
    LineReader lines(bytes);
    std::string line;
    int next = 0;
    while (next < kColourCount && lines.next(line)) {
        std::string_view value;
        if (!paletteValue(line, 'C', value)) continue;
        uint8_t rgb[3];
        if (parseRgb(value, rgb)) store.colours[size_t(next)].setRgb(rgb[0], rgb[1], rgb[2]);
        ++next;
    }
}

FileResult loadMaterialColours(ModelStore& store, const std::string& programFolder)
{
    std::string bytes;
    const std::string path = (std::filesystem::path(programFolder) / "MatColor.rgb").string();
    if (FileResult r = readFileBytes(path, bytes); !r.ok()) return r;
    applyMaterialColours(store, bytes);
    return FileResult::done(path);
}

FileResult ColourScale::loadScale(bool gray, const std::string& programFolder)
{
    const std::string_view name = gray ? kGrayFile : kColourFile;
    return loadScaleFile((std::filesystem::path(programFolder) / name).string());
}

FileResult ColourScale::loadScaleFile(const std::string& path)
{
    clear();
    std::string bytes;
    if (FileResult r = readFileBytes(path, bytes); !r.ok()) return r;
    return applyScaleText(bytes, path);
}

FileResult ColourScale::applyScaleText(std::string_view bytes, const std::string& path)
{
    clear();
    LineReader lines(bytes);
    std::string line;
    bool error = false;
    bool counted = false;  // an "N" line has been read
    int64_t n = 0;
    std::vector<Rgb> colours;
    while (lines.next(line)) {
        std::string_view value;
        if (paletteValue(line, 'N', value)) {
            const auto v = scanInt(value);
            if (!v || *v <= 0) {
                error = true;
                break;
            }
            n = *v;
            counted = true;
            colours.clear();
            // Room grows with the colours actually read, so a wrong count cannot exhaust memory.
            colours.reserve(size_t(std::min<int64_t>(n, 4096)));
        } else if (paletteValue(line, 'C', value)) {
            uint8_t rgb[3];
            if (!counted || int64_t(colours.size()) >= n || !parseRgb(value, rgb)) {
                error = true;
                break;
            }
            colours.push_back(Rgb{rgb[0], rgb[1], rgb[2]});
        }
    }
    // Only the colours actually read make up the scale: a short or broken file gives a shorter
    // scale rather than one padded with undefined colours.
    m_colours = std::move(colours);
    if (error || int64_t(m_colours.size()) < n) return FileResult::formatError(path, lines.lineNumber());
    return FileResult::done(path);
}

uint32_t ColourScale::scaleColour(double x) const
{
    if (m_colours.empty() || !(x >= 0.0 && x <= 1.0)) return kScaleOutsideColour;
    const int n = count();
    const double b = n * x;
    int c = int(b);  // truncated toward zero; b ≥ 0
    const double f = b - c;
    if (c > n - 1) c = n - 1;  // x = 1
    const Rgb& lo = m_colours[size_t(c)];
    if (c < n - 1 && f > 0.001) {
        const Rgb& hi = m_colours[size_t(c) + 1];
        auto blend = [f](uint8_t a, uint8_t z) { return uint8_t(a + int((int(z) - int(a)) * f)); };
        return packRgb(blend(lo.r, hi.r), blend(lo.g, hi.g), blend(lo.b, hi.b));
    }
    return packRgb(lo.r, lo.g, lo.b);
}

uint32_t bandColour(double v, double tin1, double tin2)
{
    constexpr uint32_t green = packRgb(0, 255, 0), cyan = packRgb(0, 255, 255);
    constexpr uint32_t red = packRgb(255, 0, 0), magenta = packRgb(255, 0, 255);
    if (!(tin1 > 0) || !(tin2 > 0) || !std::isfinite(v) || !std::isfinite(tin1) || !std::isfinite(tin2)) return green;
    double b = v + tin1 / 2;
    if (b < 0) {
        // Whole periods of two second increments, added at once rather than one by one.
        const double period = 2 * tin2;
        b += std::ceil(-b / period) * period;
        while (b < 0) b += period;
    }
    const bool pOdd = std::fmod(std::trunc(b / tin1), 2.0) == 1.0;
    const bool qOdd = std::fmod(std::trunc(b / tin2), 2.0) == 1.0;
    if (qOdd) return pOdd ? magenta : red;
    return pOdd ? cyan : green;
}

}  // namespace velda
