#include "core/solver/model_save.h"

#include <sys/stat.h>
#include <unistd.h>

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

/// Removes a results file that no longer belongs to the model beside it, when it is a regular
/// file; if that fails, the checksum it holds still keeps it from being shown with the model.
void removeStaleResults(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) (void)::unlink(path.c_str());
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
    // A model written to a device or pipe (/dev/stdout) has no folder to keep results beside it.
    const bool modelIsStream = outputKind(modelPath) == OutputKind::Stream;
    const bool withResults = store.fieldPresent && !modelIsStream;
    if (withResults) {
        const std::string path = resultsFilePath(modelPath);
        if (FileResult storable = resultsStorable(store); !storable.ok()) {
            r.status = FileStatus::CannotWrite;
            if (r.path.empty()) r.path = path;
            for (const Message& m : storable.messages) r.addText(m.id, m.text);
        } else {
            const FileResult written = results.write(path, resultsFileText(store));
            resultsReady = written.ok();
            if (!resultsReady) addFailure(r, path, written);
        }
    }
    const bool withSummary = !withResults || resultsReady;
    if (const FileResult written = model.write(modelPath, modelBytes(store, withSummary)); !written.ok()) {
        addFailure(r, modelPath, written);
        return out;  // both temporary files go; the old files stay as they were
    }
    if (resultsReady) {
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
        // The new results are in place beside the old model, which they do not belong to.
        if (out.resultsWritten) removeStaleResults(results.target());
        out.resultsWritten = false;
        return out;
    }
    out.modelWritten = true;
    if (withResults && !out.resultsWritten) {
        // The results file of the model's older state must not stay beside its new state.
        removeStaleResults(resultsFilePath(modelPath));
        r.status = FileStatus::CannotWrite;
        r.add(MsgResultsNotSaved);
    }
    return out;
}

}  // namespace velda
