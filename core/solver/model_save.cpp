#include "core/solver/model_save.h"

#include "core/model/atomic_file.h"
#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/save_signal_guard.h"
#include "core/solver/results_file.h"

namespace velda {

namespace {

void addLine(std::string& message, const std::string& line)
{
    if (!message.empty()) message += '\n';
    message += line;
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

SaveOutcome saveModelFiles(ModelStore& store, const std::string& modelPath)
{
    SaveOutcome out;
    if (const std::string problem = modelWriteProblem(store); !problem.empty()) {
        out.message = problem;
        return out;
    }
    SaveSignalGuard signals;
    PendingFile results, model;
    bool resultsReady = false;
    if (store.fieldPresent) {
        const std::string path = resultsFilePath(modelPath);
        resultsReady = results.write(path, resultsFileText(store));
        if (!resultsReady) addLine(out.message, formatMessage(MsgSaveFileFailed, {path, results.reason()}));
    }
    const bool withSummary = !store.fieldPresent || resultsReady;
    if (!model.write(modelPath, modelBytes(store, withSummary))) {
        addLine(out.message, formatMessage(MsgSaveFileFailed, {modelPath, model.reason()}));
        return out;  // both temporary files go; the old files stay as they were
    }
    if (resultsReady && !results.commit()) {
        addLine(out.message, formatMessage(MsgSaveFileFailed, {results.target(), results.reason()}));
        resultsReady = false;
        if (!model.write(modelPath, modelBytes(store, false))) {
            addLine(out.message, formatMessage(MsgSaveFileFailed, {modelPath, model.reason()}));
            return out;
        }
    }
    out.resultsWritten = resultsReady;
    if (!model.commit()) {
        addLine(out.message, formatMessage(MsgSaveFileFailed, {modelPath, model.reason()}));
        return out;
    }
    out.modelWritten = true;
    if (store.fieldPresent && !out.resultsWritten) addLine(out.message, std::string(messageText(MsgResultsNotSaved)));
    return out;
}

}  // namespace velda
