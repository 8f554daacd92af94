#pragma once
// The colour palette files: the display colours of the colour table (MatColor.rgb) and the colour
// scale of temperatures and fluxes (RainbowColor.rgb, RainbowGray.rgb).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/colour_entry.h"
#include "core/model/file_result.h"

namespace velda {

class ModelStore;

/// The colour of values outside a scale, and of every value while no scale is loaded.
constexpr uint32_t kScaleOutsideColour = packRgb(223, 223, 223);

/// Applies the "C" lines of a MatColor.rgb text to the colour table: the k-th "C" line gives
/// colour k (k from 0) its red, green and blue; a "C" line that does not hold three values
/// 0..255 uses up its colour number and leaves that colour as it is. Other lines are skipped.
void applyMaterialColours(ModelStore& store, std::string_view bytes);

/// Reads MatColor.rgb of the program folder into the colour table; cannot open, with the colours
/// unchanged, when the file cannot be read (the program then goes on without a message).
FileResult loadMaterialColours(ModelStore& store, const std::string& programFolder);

/// The colour scale: colours from the low end (value 0) to the high end (value 1).
class ColourScale {
public:
    struct Rgb {
        uint8_t r = 0, g = 0, b = 0;
        bool operator==(const Rgb&) const = default;
    };

    /// Frees the scale and reads RainbowGray.rgb (gray) or RainbowColor.rgb from the program
    /// folder. A file that cannot be opened is cannot open (message 292) and leaves no scale; an
    /// error in the file is a format error (message 293 with the last line read) and keeps the
    /// colours read before it. The program shows either message.
    FileResult loadScale(bool gray, const std::string& programFolder);
    /// As loadScale, for a named file.
    FileResult loadScaleFile(const std::string& path);
    /// As loadScaleFile, for the bytes of a file; `path` names it in messages.
    FileResult applyScaleText(std::string_view bytes, const std::string& path);

    void clear() { m_colours.clear(); }
    bool loaded() const { return !m_colours.empty(); }
    int count() const { return int(m_colours.size()); }
    const std::vector<Rgb>& colours() const { return m_colours; }

    /// The colour (red + 256·green + 65536·blue) of a value x in [0, 1], blended linearly between
    /// neighbouring scale colours; light grey for x outside [0, 1], not a number, or no scale.
    uint32_t scaleColour(double x) const;

    static constexpr std::string_view kColourFile = "RainbowColor.rgb";
    static constexpr std::string_view kGrayFile = "RainbowGray.rgb";

private:
    std::vector<Rgb> m_colours;
};

/// One of four colours for a heat-flow band starting at value v: the colours alternate every
/// first increment `tin1` and the pair changes every second increment `tin2` (green/cyan, then
/// red/magenta). Increments that are not positive give green.
uint32_t bandColour(double v, double tin1, double tin2);

}  // namespace velda
