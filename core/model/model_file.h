#pragma once
// The model data file (.vdt): key-and-value lines with a checksum as the last line.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/file_result.h"

namespace velda {

class ModelStore;
struct ParameterSet;

/// The checksum of the model now in the store.
int32_t modelChecksum(const ModelStore& store);

/// Whether the model can be written as a file that reads back the same: done when it can, else
/// cannot write with the message that says what the file cannot hold. (A title may not hold a
/// grave accent or a tilde: the file uses them for its line breaks.)
FileResult modelWritable(const ModelStore& store);

/// The bytes of the model file, CR LF line ends. Changes a pattern 0 into 1 in the store.
std::string modelFileText(ModelStore& store);

/// Writes the model to `path` through a temporary file beside it. Cannot write, with the
/// message of `modelWritable` or the reason of the failed write, when that fails; the existing
/// file is then left as it was.
FileResult writeModelFile(ModelStore& store, const std::string& path);

/// Reads a model file into the store (after resetModel). In preview mode only the keys up to
/// `vwpt` are read and the checksum is not tested. The result is cannot open when the file
/// cannot be opened (message 292 with the reason) or read after opening (message 1006); a format
/// error (message 293 with the line) when a line breaks its rule, or when it holds more cells or
/// blocks than the capacities allow (message 340 or 341 and one naming the limit of Kerno.prm);
/// bad checksum (message 302) when the checksum fails. A format error before the checksum line
/// shows 302 after 293.
FileResult readModelFile(ModelStore& store, const ParameterSet& params, const std::string& path, bool preview);

/// Reads model file bytes; `displayPath` is the path shown in messages.
FileResult readModelText(ModelStore& store, const ParameterSet& params, std::string_view bytes,
                         const std::string& displayPath, bool preview);

/// Greatest length in bytes of a colour name or `naue` that a file line can hold.
constexpr size_t kMaxTextValueLength = 249;

}  // namespace velda
