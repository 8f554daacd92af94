/*
 * Saves a model and its results as a pair that must agree: the model text keeps its result summary
 * only if the results file beside it could be written. Both texts go to pending files before the
 * commits put them in place. At both stages the results go first, because their outcome decides
 * the model's text. Failures are gathered into the one outcome that the caller shows.
 */
#include "core/solver/model_save.h"

#include "core/model/atomic_file.h"
#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/save_signal_guard.h"
#include "core/solver/results_file.h"

namespace velda {

namespace {

/// Adds the failure of one file's write to what the save reports, naming that file as `path`.
void addFailure(FileResult& result, const std::string& path, const FileResult& failed)
{
    result.status = FileStatus::CannotWrite;
    // Path and reason keep the first failure; a later one only adds its message.
    if (result.path.empty()) result.path = path;
    if (result.reason.empty()) result.reason = failed.reason;
    result.add(MsgSaveFileFailed, {path, failed.reason});
}

/// The model file's bytes, without the result summary when the results are not saved with it.
std::string modelBytes(ModelStore& store, bool withSummary)
{
    if (withSummary) return modelFileText(store);
    // modelFileText takes the summary from the store itself, so it is blanked there for the call
    // and then put back: the open model keeps its results.
    const ResultSummary kept = store.summary;
    store.summary = ResultSummary{};
    std::string bytes = modelFileText(store);
    store.summary = kept;
    return bytes;
}

}  // namespace

std::string SaveOutcome::message() const
{
    std::string text;
    for (const Message& m : result.messages) {
        if (!text.empty()) text += '\n';
        text += m.text;
    }
    return text;
}

SaveOutcome saveModelFiles(ModelStore& store, const std::string& modelPath)
{
    SaveOutcome out;
    if (FileResult writable = modelWritable(store); !writable.ok()) {
        out.result = std::move(writable);
        out.result.path = modelPath;
        return out;
    }
    FileResult& r = out.result;
    // Declared before the pending files and so destroyed after them: signals are still held back
    // while the temporary files are cleaned up.
    SaveSignalGuard signals;
    PendingFile results, model;
    bool resultsReady = false;
    if (store.fieldPresent) {
        const std::string path = resultsFilePath(modelPath);
        const FileResult written = results.write(path, resultsFileText(store));
        resultsReady = written.ok();
        if (!resultsReady) addFailure(r, path, written);
    }
    // Without a field there is no results file to disagree with, so the summary stays.
    const bool withSummary = !store.fieldPresent || resultsReady;
    if (const FileResult written = model.write(modelPath, modelBytes(store, withSummary)); !written.ok()) {
        addFailure(r, modelPath, written);
        return out;  // both temporary files go; the old files stay as they were
    }
    if (resultsReady) {
        // The results are committed while the model is still pending, so that a failure here can
        // still change the model's text. In the other order the model in place would already claim
        // the results.
        if (const FileResult committed = results.commit(); !committed.ok()) {
            addFailure(r, results.target(), committed);
            resultsReady = false;
            if (const FileResult rewritten = model.write(modelPath, modelBytes(store, false)); !rewritten.ok()) {
                addFailure(r, modelPath, rewritten);
                return out;
            }
        }
    }
    out.resultsWritten = resultsReady;
    if (const FileResult committed = model.commit(); !committed.ok()) {
        addFailure(r, modelPath, committed);
        return out;
    }
    out.modelWritten = true;
    if (store.fieldPresent && !out.resultsWritten) {
        r.status = FileStatus::CannotWrite;
        r.add(MsgResultsNotSaved);
    }
    return out;
}

}  // namespace velda
