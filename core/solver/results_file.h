#pragma once
// The results file beside a model (detail.vdt → detail.sol): the temperature field with the
// measures of its iteration and the per-colour results, as text lines.
#include <string>

namespace velda {

class MessageSink;
class ModelStore;

/// The results file of a model: beside the file the model path leads to (symbolic links
/// followed), with the model's extension replaced by ".sol", or ".sol" appended when the name has
/// none. Never the model's own path: the results of x.sol go to x.sol.sol.
std::string resultsFilePath(const std::string& modelPath);

/// The bytes of the results file for the store's field (CR LF line ends).
std::string resultsFileText(const ModelStore& store);

/// Writes the results file beside `modelPath` through a temporary file. On failure shows that
/// saving the results file failed and why, and returns false; an existing file is left as it was.
bool writeResultsFile(const ModelStore& store, const std::string& modelPath, MessageSink& sink);

/// Reads the results file beside `modelPath` as a stored solution. Without a field in the store
/// (opening a model) the cell grid is painted and the nodes numbered when needed, and a field of
/// Nc temperatures is created. Sets fieldPresent and returns true when the file holds a complete
/// solution for the model (same block count, same number of corner nodes, every temperature);
/// otherwise the temperatures are 0, fieldPresent is false and false is returned.
bool readResultsFile(ModelStore& store, const std::string& modelPath);

/// The same from file bytes.
bool readResultsText(ModelStore& store, const std::string& bytes);

}  // namespace velda
