#pragma once
// A checksum of what a calculation's field depends on, so that a results file can be tied to
// the model it was calculated for.
#include <cstdint>
#include <string>

namespace velda {

class ModelStore;

/// A 64-bit checksum (FNV-1a) of the data of the store that decide the temperature field: the
/// cell widths and the grid unit, the blocks, the used colours' types, rules and physical
/// values, and the cycle settings of the cavity rules. Reals count as the model file writes
/// them, so that the checksum of a model read back from its file is that of the model saved.
/// The title, display settings, viewpoint, report options and stop criteria do not count.
uint64_t calculationChecksum(const ModelStore& store);

/// The checksum as the results file holds it: 16 lower-case hexadecimal digits.
std::string checksumText(uint64_t checksum);

}  // namespace velda
