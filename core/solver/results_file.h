#pragma once
// The results file beside a model (detail.vdt → detail.sol): the temperature field with the
// measures of its iteration and the per-colour results, as text lines.
#include <string>

#include "core/model/file_result.h"

namespace velda {

class ModelStore;

/// The results file of a model: beside the file the model path leads to (symbolic links
/// followed), with the model's extension replaced by ".sol", or ".sol" appended when the name has
/// none. Never the model's own path: the results of x.sol go to x.sol.sol.
std::string resultsFilePath(const std::string& modelPath);

/// The bytes of the results file for the store's field (CR LF line ends).
std::string resultsFileText(const ModelStore& store);

/// Done when the store's field and per-colour results lie within what the results reader
/// accepts for the model (temperatures within the environments' band widened by its width and at
/// least 1000 K, heat flows not negative); otherwise cannot write with message 1351, so that no
/// file is saved that its own reader would refuse as damaged.
FileResult resultsStorable(const ModelStore& store);

/// Writes the results file beside `modelPath` through a temporary file. On failure the result
/// is cannot write with the reason (message 1004); an existing file is left as it was.
FileResult writeResultsFile(const ModelStore& store, const std::string& modelPath);

/// What a stored field is read for.
enum class StoredResultsUse {
    /// To show as the model's results: a file that holds the checksum of another model
    /// (`calculationChecksum`) is refused with message 1350. A file of an older version without
    /// the checksum is read as before.
    Results,
    /// As the starting point of a calculation, where a field of the same size serves whatever
    /// model it came from: the checksum is not compared.
    StartingPoint,
};

/// Reads the results file beside `modelPath` as a stored solution. Without a field in the store
/// (opening a model) the cell grid is painted and the nodes numbered when needed, and a field of
/// Nc temperatures is created. Sets fieldPresent and is done when the file holds a complete
/// solution for the model (same block count, same number of corner nodes, every temperature).
/// Otherwise the temperatures are 0 and fieldPresent is false, and the result says why: cannot
/// open (no results file), a format error with the line of the first record that does not fit
/// (or the last line when records are missing), or message 1108 for a model that cannot hold a
/// field. Nobody is told: a results file that does not fit is only a lost starting point. A
/// file of another model than the store's (its checksum record K) comes back as a format
/// error with message 1350 when read as results.
FileResult readResultsFile(ModelStore& store, const std::string& modelPath,
                           StoredResultsUse use = StoredResultsUse::Results);

/// The same from file bytes; `displayPath` names the file in the result.
FileResult readResultsText(ModelStore& store, const std::string& bytes, const std::string& displayPath = {},
                           StoredResultsUse use = StoredResultsUse::Results);

}  // namespace velda
