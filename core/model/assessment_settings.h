#pragma once
// The settings of a model's assessment as a user types them: the required lowest temperature
// factor (key freq) and the inner humidity class of the ISO 13788 check (key vkls).
#include <optional>
#include <string_view>

#include "core/model/messages.h"
#include "core/model/model_settings.h"

namespace velda {

/// The required factor from its text ("0.65", "0,65", blanks around it): a number above 0 and at
/// most 1. Otherwise message 1603 naming the text, and `out` is left as it was.
std::optional<Message> readRequiredFactor(std::string_view text, float& out);

/// The humidity class from its text: a whole number 1 to 5. Otherwise message 1602 naming the
/// text, and `out` is left as it was.
std::optional<Message> readHumidityClass(std::string_view text, int32_t& out);

/// Both into the report options; on a refusal (the factor's first) the options are unchanged.
std::optional<Message> setAssessmentSettings(ReportOptions& options, std::string_view requiredFactor,
                                             std::string_view humidityClass);

}  // namespace velda
