/*
 * Computes, month by month, the temperature factor a detail needs against mould and condensation,
 * and judges the detail's own factor by the most demanding month. Each month runs from outer
 * vapour pressure through the excess to the inner pressure, then back through the inverse
 * saturation formula to a surface temperature.
 */
#include "core/solver/condensation_check.h"

#include <cmath>

namespace velda {

namespace {
constexpr double kP0 = 610.5;  // Pa, saturation pressure at 0 °C

/// Rounded to three decimals, as the figures are shown.
double shown(double v) { return std::round(v * 1000) / 1000; }

Verdict verdictOf(double factor, double limit, int month)
{
    // Both figures are rounded before subtracting, and the difference again to remove binary
    // residue: 0.6504 against 0.65 gives 0.650 − 0.650 = 0.
    const double margin = std::round((shown(factor) - shown(limit)) * 1000) / 1000;
    // The comparison also turns a negative zero into plain zero.
    return Verdict{limit, margin == 0 ? 0.0 : margin, month};
}
}  // namespace

double saturationPressure(double theta)
{
    return theta >= 0 ? kP0 * std::exp(17.269 * theta / (237.3 + theta))
                      : kP0 * std::exp(21.875 * theta / (265.5 + theta));
}

double saturationTemperature(double p)
{
    // Solves l = a·θ/(b + θ) for θ, giving b·l/(a − l). The branch changes at kP0, the pressure at
    // 0 °C, so it matches the one in saturationPressure.
    const double l = std::log(p / kP0);
    return p >= kP0 ? 237.3 * l / (17.269 - l) : 265.5 * l / (21.875 - l);
}

double classVapourExcess(int humidityClass, double outerTemperature)
{
    const double atZero = 270.0 * humidityClass;
    if (outerTemperature <= 0) return atZero;
    if (outerTemperature >= 20) return 0;
    return atZero * (1 - outerTemperature / 20);
}

CondensationAssessment assessCondensation(double factor, double requiredFactor, const MonthlyClimate& climate,
                                          const InnerClimate& inner)
{
    CondensationAssessment a;
    a.factor = factor;
    a.inner = inner;
    a.required = verdictOf(factor, requiredFactor, -1);
    int worstMould = -1, worstCondensation = -1;
    for (int m = 0; m < 12; ++m) {
        const MonthClimate& c = climate.months[size_t(m)];
        MonthAssessment& r = a.months[size_t(m)];
        r.outerTemperature = c.temperature;
        r.outerHumidity = c.humidity;
        r.outerPressure = c.humidity / 100 * saturationPressure(c.temperature);
        r.vapourExcess = inner.vapourExcess
                             ? *inner.vapourExcess
                             : kVapourExcessMargin * classVapourExcess(inner.humidityClass, c.temperature);
        r.innerPressure = r.outerPressure + r.vapourExcess;
        // At 80 % humidity the surface's saturation pressure is the inner pressure divided by 0.8.
        r.mouldSurface = saturationTemperature(r.innerPressure / 0.8);
        r.condensationSurface = saturationTemperature(r.innerPressure);
        // Keeps the span above zero for the divisions below. The pressures and surface
        // temperatures of a skipped month are already filled in; its factors stay empty.
        if (!(inner.temperature > c.temperature)) continue;
        const double span = inner.temperature - c.temperature;
        r.mouldFactor = (r.mouldSurface - c.temperature) / span;
        r.condensationFactor = (r.condensationSurface - c.temperature) / span;
        // The index only ever points at a month that has a factor, so the dereference holds. On a
        // tie the earlier month stays.
        if (worstMould < 0 || *r.mouldFactor > *a.months[size_t(worstMould)].mouldFactor) worstMould = m;
        if (worstCondensation < 0 || *r.condensationFactor > *a.months[size_t(worstCondensation)].condensationFactor)
            worstCondensation = m;
    }
    // With no month assessed the verdict stays empty, and passes() then doesn't count it.
    if (worstMould >= 0) a.mould = verdictOf(factor, *a.months[size_t(worstMould)].mouldFactor, worstMould);
    if (worstCondensation >= 0)
        a.condensation = verdictOf(factor, *a.months[size_t(worstCondensation)].condensationFactor, worstCondensation);
    return a;
}

}  // namespace velda
