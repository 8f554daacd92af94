#include "core/solver/model_save.h"

#include "core/model/atomic_file.h"
#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/save_signal_guard.h"
#include "core/solver/results_file.h"

namespace velda {

namespace {

/// Adds the message of a failed write to what the save reports.
void addFailure(FileResult& result, const std::string& path, const std::string& reason)
{
    result.status = FileStatus::CannotWrite;
    if (result.path.empty()) result.path = path;
    if (result.reason.empty()) result.reason = reason;
    result.add(MsgSaveFileFailed, {path, reason});
}

/// The model file's bytes, without the result summary when the results are not saved with it.
std::string modelBytes(ModelStore& store, bool withSummary)
{
    if (withSummary) return modelFileText(store);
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
    SaveSignalGuard signals;
    PendingFile results, model;
    bool resultsReady = false;
    if (store.fieldPresent) {
        const std::string path = resultsFilePath(modelPath);
        resultsReady = results.write(path, resultsFileText(store));
        if (!resultsReady) addFailure(r, path, results.reason());
    }
    const bool withSummary = !store.fieldPresent || resultsReady;
    if (!model.write(modelPath, modelBytes(store, withSummary))) {
        addFailure(r, modelPath, model.reason());
        return out;  // both temporary files go; the old files stay as they were
    }
    if (resultsReady && !results.commit()) {
        addFailure(r, results.target(), results.reason());
        resultsReady = false;
        if (!model.write(modelPath, modelBytes(store, false))) {
            addFailure(r, modelPath, model.reason());
            return out;
        }
    }
    out.resultsWritten = resultsReady;
    if (!model.commit()) {
        addFailure(r, modelPath, model.reason());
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
