#pragma once
// The calculation settings, display ranges, report options and result summary saved with a model.
#include <cstdint>
#include <string>

namespace velda {

struct CalculationSettings {
    int32_t ccen = 0;      ///< calculate in cycles when a cavity rule applies (0 or 1)
    int32_t cycl = 5;      ///< greatest number of cycles
    float mxdc = 0.001f;   ///< cycle stop criterion, °C
    int32_t iter = 10000;  ///< greatest number of iterations per cycle
    float mxdt = 0.0001f;  ///< iteration stop criterion: largest temperature change, °C
    float mxod = 0.001f;   ///< iteration stop criterion: object divergence, %
    float mxnd = 1.0f;     ///< iteration stop criterion: node divergence, %
    float dtas = 10.0f;    ///< temperature difference assumed across a cavity, K
    bool operator==(const CalculationSettings&) const = default;
};

struct DisplayRanges {
    float tmin = 0, tmax = 20;  ///< temperature range, °C
    float tin1 = 1, tin2 = 5;   ///< isotherm increments, °C
    float qmin = 0, qmax = 50;  ///< flux range, W/m²
    float qin1 = 1, qin2 = 5;   ///< isoflux increments (W/m²) and heat-flow line increments (W)
    bool operator==(const DisplayRanges&) const = default;
};

struct ReportOptions {
    int32_t rptf = 0;             ///< report the temperature factor
    int32_t rptp = 0;             ///< report the surplus transmittance (dL or psi)
    int32_t rptq = 0;             ///< report the equivalent transmittance Ueq
    int32_t rpte = 0;             ///< report the equivalent transmittance of flanking element 1 as `naue`
    std::string naue = "Ufloor";  ///< label of that value (Windows-1252 bytes)
    /// The required lowest temperature factor of the assessment (key freq, written only when it
    /// differs from the default 0.65, the Dutch requirement for dwellings).
    float freq = kDefaultRequiredFactor;
    static constexpr float kDefaultRequiredFactor = 0.65f;
    /// The inner humidity class 1..5 of the surface-humidity assessment (ISO 13788; key vkls,
    /// written only when it differs from the default 3).
    int32_t vkls = kDefaultHumidityClass;
    static constexpr int32_t kDefaultHumidityClass = 3;
    bool operator==(const ReportOptions&) const = default;
};

struct ResultSummary {
    float tfac = 0;    ///< temperature factor
    uint8_t cltf = 0;  ///< environment colour at which tfac was taken
    float heat = 0;    ///< heat flow through the object, W
    float dtie = 0;    ///< highest minus lowest environment temperature, K
    bool operator==(const ResultSummary&) const = default;
};

/// Colours (packed red + 256·green + 65536·blue) and widths (pixels) of the six kinds of line
/// of the graphical output.
struct LineStyleSet {
    enum Kind { Object = 0, Raster = 1, Isotherm1 = 2, Isotherm2 = 3, Flux1 = 4, Flux2 = 5, Count = 6 };
    uint32_t colour[Count] = {0, 12632256, 12632319, 255, 16776960, 16744448};
    int32_t width[Count] = {1, 1, 1, 1, 1, 1};
    bool operator==(const LineStyleSet&) const = default;
};

}  // namespace velda
