/*
 * Validates one setting at a time and writes it to the store. Each setter finishes its checks
 * before the first write, so a returned message means that nothing changed. On success it sets
 * `modified` and returns an empty optional.
 */
#include "study/quantity_settings.h"

#include <cmath>

#include "core/model/grid_planes.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "core/model/text_codec.h"

namespace velda {

std::optional<Message> setFlankingBox(ModelStore& store, int element, FlankingPart part,
                                      const std::array<int, 6>& indices)
{
    // The empty result equals that of success although nothing is stored, so a caller cannot
    // detect a wrong number from it.
    if (element < 0 || element >= kFlankingCount) return std::nullopt;  // the caller checks the number
    std::array<uint16_t, 6> box{};
    for (int k = 0; k < 6; ++k) {
        // Indices come in pairs per axis: k 0 and 1 give X, 2 and 3 Y, 4 and 5 Z. An axis of n
        // cells has planes 0 to n, so v equal to n is valid.
        const int n = store.axis(k / 2).n, v = indices[size_t(k)];
        if (v < 0 || v > n)
            return Message{MsgFlankingPlaneOutside,
                           formatMessage(MsgFlankingPlaneOutside, {element + 1, v, axisName(k / 2), n})};
        box[size_t(k)] = uint16_t(v);
    }
    setFlankingPart(store, element, part, box);
    store.modified = true;
    return std::nullopt;
}

std::optional<Message> setOwnValueName(ModelStore& store, const std::string& utf8)
{
    std::string trimmed = utf8;
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    // For a name of blanks only, the search finds nothing and npos + 1 wraps to 0, which leaves
    // the string empty.
    trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
    if (trimmed.empty()) return Message{MsgOwnValueNameEmpty, formatMessage(MsgOwnValueNameEmpty)};
    std::string bad;
    const auto bytes = utf8ToCp1252(trimmed, &bad);
    if (!bytes || bytes->find_first_of("\r\n") != std::string::npos) {
        // A line break converts without trouble and leaves `bad` empty, so the message shows a
        // visible \n instead.
        if (bad.empty()) bad = "\\n";
        return Message{MsgOwnValueNameCharacter, formatMessage(MsgOwnValueNameCharacter, {bad})};
    }
    // Counts converted bytes, so an é is one, not the two of UTF-8.
    if (bytes->size() > kMaxTextValueLength)
        return Message{MsgOwnValueNameTooLong, formatMessage(MsgOwnValueNameTooLong)};
    store.report.naue = *bytes;
    store.modified = true;
    return std::nullopt;
}

std::optional<Message> setRequiredFactor(ModelStore& store, double factor)
{
    // The range is tested on the value as stored: 1e-50 becomes 0 and is refused, 1.00000001
    // becomes 1 and is taken.
    const float f = float(factor);
    if (!(std::isfinite(factor) && f > 0 && f <= 1))
        return Message{MsgRequiredFactorRange, formatMessage(MsgRequiredFactorRange, {formatG(factor)})};
    store.report.freq = f;
    store.modified = true;
    return std::nullopt;
}

std::optional<Message> setHumidityClass(ModelStore& store, int humidityClass)
{
    if (humidityClass < 1 || humidityClass > 5)
        return Message{MsgHumidityClassRange, formatMessage(MsgHumidityClassRange, {std::to_string(humidityClass)})};
    store.report.vkls = humidityClass;
    store.modified = true;
    return std::nullopt;
}

}  // namespace velda
