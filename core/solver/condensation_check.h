#pragma once
// The surface-humidity assessment of a detail by the monthly method of ISO 13788: for each month
// the inner vapour pressure from the outer climate and the humidity class (or a given vapour
// pressure excess), the lowest inner surface temperature that keeps the surface humidity below
// 80 % (mould) or 100 % (condensation), and from it the lowest temperature factor fRsi,min the
// detail needs; the critical month is the one that needs most. The detail's own fRsi is
// compared with it and with a required value (0.65 for Dutch dwellings).
#include <array>
#include <optional>

#include "core/solver/climate_table.h"

namespace velda {

/// Saturation vapour pressure over water (θ ≥ 0 °C) or ice (θ < 0 °C), Pa (ISO 13788).
double saturationPressure(double theta);
/// The temperature whose saturation pressure is p, °C; the inverse of `saturationPressure`.
double saturationTemperature(double p);

/// The inner vapour pressure excess of a humidity class (1..5) at a mean outer temperature, Pa:
/// 270 Pa per class at 0 °C and below, falling linearly to 0 at 20 °C (ISO 13788, annex A).
double classVapourExcess(int humidityClass, double outerTemperature);

/// The design margin ISO 13788 puts on the vapour pressure excess of a humidity class.
constexpr double kVapourExcessMargin = 1.10;

struct InnerClimate {
    double temperature = 20;             ///< °C
    int humidityClass = 3;               ///< 1..5; used when no excess is given
    std::optional<double> vapourExcess;  ///< a given excess, Pa, for every month (without margin)
};

struct MonthAssessment {
    double outerTemperature = 0;     ///< °C
    double outerHumidity = 0;        ///< %
    double outerPressure = 0;        ///< pe, Pa
    double vapourExcess = 0;         ///< Δp with its margin, Pa
    double innerPressure = 0;        ///< pi, Pa
    double mouldSurface = 0;         ///< θsi,min for 80 %, °C
    double condensationSurface = 0;  ///< θsi,min for 100 %, °C
    /// fRsi,min for 80 % and for 100 %; empty in a month whose outer temperature is not below
    /// the inner one (no heating, nothing to assess).
    std::optional<double> mouldFactor, condensationFactor;
};

struct Verdict {
    double limit = 0;   ///< the value the detail's fRsi must reach
    double margin = 0;  ///< fRsi − limit
    int month = -1;     ///< the critical month (0..11), −1 for a fixed requirement
    bool passes() const { return margin >= 0; }
};

struct CondensationAssessment {
    double factor = 0;  ///< the detail's fRsi
    InnerClimate inner;
    std::array<MonthAssessment, 12> months{};
    Verdict required;                     ///< against the required value
    std::optional<Verdict> mould;         ///< against the critical month's fRsi,min at 80 %
    std::optional<Verdict> condensation;  ///< at 100 %
    bool passes() const
    {
        return required.passes() && (!mould || mould->passes()) && (!condensation || condensation->passes());
    }
};

/// The assessment of a detail of temperature factor `factor` in `climate`. A verdict's margin
/// is compared as the figures are shown, to three decimals, so that the text never says "voldoet
/// niet" beside equal numbers.
CondensationAssessment assessCondensation(double factor, double requiredFactor, const MonthlyClimate& climate,
                                          const InnerClimate& inner);

}  // namespace velda
