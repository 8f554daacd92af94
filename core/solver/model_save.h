#pragma once
// Saving a model with its results file, as Save does.
#include <string>

#include "core/model/file_result.h"

namespace velda {

class ModelStore;

/// What a save did. `result` is done when everything was written; otherwise it is cannot write,
/// with one message per file that could not be saved and why, and message 1005 when the model was
/// saved without its results.
struct SaveOutcome {
    bool modelWritten = false;    ///< the model file is in place
    bool resultsWritten = false;  ///< the results file is in place (only tried while a field is present)
    FileResult result;
    bool succeeded() const { return result.ok(); }
    /// The texts of the messages, one per line: the program shows them in one box.
    std::string message() const;
};

/// Writes the model file to `modelPath` and, while the store holds a field, the results file
/// beside it (`resultsFilePath`). Both are written completely to temporary files before either
/// replaces the old one, and signals that would end the program wait until both are in place.
/// When the results file cannot be written, the model file is written without its result
/// summary, so that it does not claim results that are not there; when the model file cannot be
/// written, neither file is replaced. Symbolic links are followed for both files. A results file
/// left beside a model whose results could not be saved (or new results beside a model that
/// could not be replaced) is removed, since it no longer belongs to the model; a field beyond
/// what the results reader accepts is not saved (message 1351). A model written to a device or
/// pipe gets no results file.
SaveOutcome saveModelFiles(ModelStore& store, const std::string& modelPath);

}  // namespace velda
