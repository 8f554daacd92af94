#pragma once
// The settings behind the result list that a script changes: the flanking elements' boxes and
// lines, and the report options (which quantities the list holds, the name of the own U-value,
// the assessment's required temperature factor and humidity class). Each refuses with a
// numbered Dutch message and then changes nothing; none touches the calculated field, since the
// quantities follow from it and these settings alone.
#include <array>
#include <optional>
#include <string>

#include "core/model/flanking_edits.h"
#include "core/model/messages.h"

namespace velda {

class ModelStore;

/// Sets the area box or the U line of flanking element `element` (0..2) to `indices` (x1, x2,
/// y1, y2, z1, z2, plane indices). All six 0 undefine the part. Refused: an index beyond its
/// axis. A box that measures no area or a line that gives no U is kept, as the flanking table
/// keeps it: A or U is then 0 (`checkArea`, `checkULine` say why).
std::optional<Message> setFlankingBox(ModelStore& store, int element, FlankingPart part,
                                      const std::array<int, 6>& indices);

/// The name of the own U-value of the result list (`naue`, UTF-8): as the report options dialog
/// takes it, a non-empty line of Windows-1252 characters, at most as long as a file value.
std::optional<Message> setOwnValueName(ModelStore& store, const std::string& utf8);

/// The required lowest temperature factor of the assessment (`freq`): above 0, at most 1.
std::optional<Message> setRequiredFactor(ModelStore& store, double factor);

/// The inner humidity class of the surface-humidity assessment (`vkls`): 1 to 5.
std::optional<Message> setHumidityClass(ModelStore& store, int humidityClass);

}  // namespace velda
