#pragma once
// One of the 256 numbered colours of a model: a material, an air cavity or an environment.
#include <cstdint>
#include <string>

namespace velda {

enum class ColourType : int32_t {
    Material = 0,      ///< solid material, conducts with lamb
    Boundary = 1,      ///< environment of given temperature, coupled by hglo
    Cavity = 5,        ///< enclosed air layer; lamb as entered or from a cavity rule
    ZoneBoundary = 6,  ///< environment whose air temperature is solved with the object
};

/// Material kinds conduct heat (types 0 and 5).
constexpr bool isMaterialKind(ColourType t) { return t == ColourType::Material || t == ColourType::Cavity; }
/// Environment kinds are boundary conditions (types 1 and 6).
constexpr bool isEnvironmentKind(ColourType t) { return t == ColourType::Boundary || t == ColourType::ZoneBoundary; }

constexpr int kColourCount = 256;
constexpr int kDefaultPattern = 16;
/// Start values of the per-colour temperature extremes before a search, °C.
constexpr float kNoLowestTemperature = 8999999488.0f;
constexpr float kNoHighestTemperature = -8999999488.0f;

/// Packs a display colour as red + 256·green + 65536·blue.
constexpr uint32_t packRgb(uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

struct ColourEntry {
    // Saved fields.
    uint8_t r = 0, g = 0, b = 0;
    uint32_t crgb = 0;  ///< r, g, b packed, red in the low byte; kept equal to r, g, b
    bool used = false;
    ColourType type = ColourType::Material;
    int32_t rule = 0;                                     ///< 0..12; 0: the entered values hold
    std::string name;                                     ///< Windows-1252 bytes, one line
    int32_t patt = kDefaultPattern;                       ///< fill pattern number
    float lamb = 1.0f;                                    ///< thermal conductivity, W/(m·K)
    float temp = 0.0f;                                    ///< environment temperature, °C
    float hglo = 20.0f;                                   ///< surface heat transfer coefficient, W/(m²·K)
    float con1 = 0.025f, con2 = 0.73f, con3 = 0.333333f;  ///< cavity rule parameters
    /// Surface coefficient of an environment kind for the temperature-factor calculation,
    /// W/(m²·K); 0: the same as hglo (key hfrs, written only when set).
    float hfrs = 0.0f;

    // Run-time fields, never saved.
    int32_t zone = -1;                   ///< zone number of a ZoneBoundary colour, −1 for none
    float zoneTemperature = 0.0f;        ///< solved zone temperature, °C
    float tmin = kNoLowestTemperature;   ///< lowest node temperature in cells of this colour, °C
    float tmax = kNoHighestTemperature;  ///< highest node temperature, °C
    uint16_t tminAt[3] = {0, 0, 0};      ///< plane indices x, y, z of the lowest temperature
    uint16_t tmaxAt[3] = {0, 0, 0};      ///< plane indices of the highest temperature
    float heatIn = 0.0f;                 ///< heat flow into the object through this environment, W
    float heatOut = 0.0f;                ///< heat flow out of the object through this environment, W
    uint32_t displayList = 0;            ///< the 3D view's drawing-list handle
    /// Lowest node temperature with the coefficients for f (hfrs), °C, and its plane indices;
    /// only a model with a second set of coefficients has it (`surface_coefficient_sets.h`).
    float tminF = kNoLowestTemperature;
    uint16_t tminFAt[3] = {0, 0, 0};

    void setRgb(uint8_t red, uint8_t green, uint8_t blue)
    {
        r = red;
        g = green;
        b = blue;
        crgb = packRgb(r, g, b);
    }
    bool isMaterial() const { return isMaterialKind(type); }
    bool isEnvironment() const { return isEnvironmentKind(type); }
};

}  // namespace velda
