/*
 * Turns the text typed for the required factor and the humidity class into numbers, or into a
 * message quoting the trimmed text. Both readers share one strict number parser and write their
 * output only on success.
 */
#include "core/model/assessment_settings.h"

#include <cmath>
#include <string>

#include "core/model/number_format.h"

namespace velda {

namespace {

std::string_view trimmed(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

/// The whole text as one number; a decimal comma is taken as a point.
std::optional<double> wholeNumber(std::string_view text)
{
    // Only the first comma changes, and only without a point: "0,8" becomes 0.8, but "1,2,3"
    // leaves ",3" over and is refused.
    std::string t(trimmed(text));
    if (t.find(',') != std::string::npos && t.find('.') == std::string::npos) t[t.find(',')] = '.';
    std::string_view rest = t;
    const std::optional<double> v = scanReal(rest);
    if (!v || !rest.empty()) return std::nullopt;
    return v;
}

Message refusal(int id, std::string_view text) { return Message{id, formatMessage(id, {std::string(trimmed(text))})}; }

}  // namespace

// Accepts above 0 up to 1. A tiny value such as 1e-60 is refused too, since it becomes 0 as a
// float.
std::optional<Message> readRequiredFactor(std::string_view text, float& out)
{
    const std::optional<double> v = wholeNumber(text);
    // A float, as the model file keeps it: a value just above 1 that rounds to 1 is still refused.
    if (!v || !(*v > 0) || *v > 1 || !(float(*v) > 0)) return refusal(MsgRequiredFactorRange, text);
    out = float(*v);
    return std::nullopt;
}

// Whole numbers 1 to 5; "2,5" is refused, not rounded.
std::optional<Message> readHumidityClass(std::string_view text, int32_t& out)
{
    const std::optional<double> v = wholeNumber(text);
    if (!v || *v != std::trunc(*v) || *v < 1 || *v > 5) return refusal(MsgHumidityClassRange, text);
    out = int32_t(*v);
    return std::nullopt;
}

std::optional<Message> setAssessmentSettings(ReportOptions& options, std::string_view requiredFactor,
                                             std::string_view humidityClass)
{
    // Work on copies, so a bad class does not leave a new factor behind.
    float f = options.freq;
    int32_t k = options.vkls;
    if (auto why = readRequiredFactor(requiredFactor, f)) return why;
    if (auto why = readHumidityClass(humidityClass, k)) return why;
    options.freq = f;
    options.vkls = k;
    return std::nullopt;
}

}  // namespace velda
