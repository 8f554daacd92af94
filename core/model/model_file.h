#pragma once
// The model data file (.vdt): key-and-value lines with a checksum as the last line.
#include <cstdint>
#include <string>
#include <string_view>

namespace velda {

class MessageSink;
class ModelStore;
struct ParameterSet;

/// The checksum of the model now in the store.
int32_t modelChecksum(const ModelStore& store);

/// Why a model cannot be written as a file that reads back the same; empty when it can.
/// (A title may not hold a grave accent or a tilde: the file uses them for its line breaks.)
std::string modelWriteProblem(const ModelStore& store);

/// The bytes of the model file, CR LF line ends. Changes a pattern 0 into 1 in the store.
std::string modelFileText(ModelStore& store);

/// Writes the model to `path` through a temporary file beside it. On failure shows that saving
/// failed and why (or the write problem) and returns false; the existing file is then left as it
/// was.
bool writeModelFile(ModelStore& store, const std::string& path, MessageSink& sink);

/// Reads a model file into the store (after resetModel). In preview mode only the keys up to
/// `vwpt` are read and the checksum is not tested. Returns false when the file cannot be opened
/// (no message; `openProblem`, when given, says why), cannot be read after opening (a message
/// naming the cause), has a format error (message 293), holds more cells or blocks than the
/// capacities allow (message 340 or 341 and one naming the limit of Kerno.prm) or fails the
/// checksum (message 302).
bool readModelFile(ModelStore& store, const ParameterSet& params, const std::string& path, bool preview,
                   MessageSink& sink, std::string* openProblem = nullptr);

/// Reads model file bytes; `displayPath` is the path shown in messages.
bool readModelText(ModelStore& store, const ParameterSet& params, std::string_view bytes,
                   const std::string& displayPath, bool preview, MessageSink& sink);

/// Greatest length in bytes of a colour name or `naue` that a file line can hold.
constexpr size_t kMaxTextValueLength = 249;

}  // namespace velda
