#include "core/document/model_document.h"

#include <algorithm>

#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/new_model.h"
#include "core/solver/calculation_end.h"
#include "core/solver/calculation_readiness.h"
#include "core/solver/results_file.h"
#include "core/solver/thermal_quantities.h"

namespace velda {

ModelDocument::ModelDocument(ModelStore& store, const ParameterSet& params, MessageSink& sink, UndoHistory* history,
                             ResultList* quantities)
    : m_store(store), m_params(params), m_sink(sink), m_history(history), m_quantities(quantities)
{
}

const std::string& ModelDocument::path() const { return m_store.documentPath; }

std::string ModelDocument::resultsPath() const { return resultsFilePath(m_store.documentPath); }

FileResult ModelDocument::open(const std::string& path, OpenScope scope)
{
    close();
    FileResult read = readModelFile(m_store, m_params, path, false);
    m_store.documentPath = path;  // kept after a failure, so that Open Next and Open Previous go on from it
    if (read.ok() && !m_store.usable()) {
        // A file without cells on an axis, or with blocks beyond the grid, cannot be shown or solved.
        read = FileResult::formatError(path, 1);
        m_store.resetModel(m_params);
    }
    if (!read.ok()) {
        m_sink.showResult(read);
        return read;
    }
    m_store.modified = false;
    if (scope == OpenScope::WithResults) {
        // A results file that does not fit is only a lost starting point, but one of another
        // model beside this one would pass for its results, and one of this model whose
        // coupling coefficients are damaged loses them: the user is told why none are shown.
        const FileResult results = readResultsFile(m_store, path);
        const bool couplingDamaged = std::any_of(results.messages.begin(), results.messages.end(),
                                                 [](const Message& m) { return m.id == MsgResultsCouplingDamaged; });
        if (results.messageId() == MsgResultsNotOfModel || couplingDamaged) m_sink.showResult(results);
    }
    m_open = true;
    recomputeQuantities();
    startHistory();
    return read;
}

bool ModelDocument::openNew(const NewModelSize& size)
{
    close();
    if (!makeNewModel(m_store, m_params, size, m_sink)) return false;
    m_open = true;
    recomputeQuantities();
    startHistory();
    return true;
}

void ModelDocument::close()
{
    m_store.documentPath.clear();
    if (!m_open) return;
    if (m_history) m_history->clearHistory();
    m_store.summary = ResultSummary{};
    m_store.releaseSolverArrays();
    m_store.fieldPresent = false;
    m_store.modified = false;
    if (m_quantities) *m_quantities = ResultList{};
    m_open = false;
    m_fieldUnsaved = false;
}

void ModelDocument::keepPath(const std::string& path)
{
    if (!m_open) m_store.documentPath = path;
}

bool ModelDocument::isModified() const { return m_open && m_store.modified; }

bool ModelDocument::hasUnsavedField() const { return m_open && m_fieldUnsaved && m_store.fieldPresent; }

bool ModelDocument::setModified(bool modified)
{
    if (m_store.modified == modified) return false;
    m_store.modified = modified;
    if (modified) m_store.fieldPresent = false;
    return true;
}

SaveOutcome ModelDocument::save()
{
    if (!m_open || m_store.documentPath.empty()) return {};
    const SaveOutcome saved = saveModelFiles(m_store, m_store.documentPath);
    if (!saved.succeeded()) m_sink.show(saved.result.messageId(), saved.message());
    // A failed write keeps the model marked as modified, so that its changes are not lost unasked.
    if (saved.modelWritten) {
        m_store.modified = false;
        startHistory();
    }
    if (saved.resultsWritten) m_fieldUnsaved = false;
    return saved;
}

SaveOutcome ModelDocument::saveAs(const std::string& path)
{
    if (!m_open || path.empty()) return {};
    std::string previous = std::move(m_store.documentPath);
    m_store.documentPath = path;
    const SaveOutcome saved = save();
    // A model whose file was not written still belongs to the file it came from.
    if (!saved.modelWritten) m_store.documentPath = std::move(previous);
    return saved;
}

std::string ModelDocument::calculationRefusal() const
{
    return m_open ? velda::calculationRefusal(m_store) : std::string();
}

bool ModelDocument::canCalculate() const { return m_open && velda::canCalculate(m_store); }

std::optional<CalculationResult> ModelDocument::calculate(const std::function<CalculationResult()>& run)
{
    if (!canCalculate() || m_store.documentPath.empty()) return std::nullopt;
    if (m_history) m_history->clearHistory();
    CalculationResult r = run();
    if (r.interrupted) {
        // An interrupted calculation is no result: its partial field (all zeros when the set-up
        // was interrupted) is neither shown nor saved, as when there is no field.
        m_store.releaseSolverArrays();
        m_store.fieldPresent = false;
        m_store.summary = ResultSummary{};
        recomputeQuantities();
    } else if (r.outcome == Outcome::Success) {
        recomputeQuantities();
        m_fieldUnsaved = m_store.fieldPresent;
    } else {
        const Message shown = failureMessage(r);
        m_sink.show(shown.id, shown.text);
    }
    startHistory();
    return r;
}

void ModelDocument::recomputeQuantities()
{
    if (m_quantities) *m_quantities = buildResultList(m_store);
}

void ModelDocument::recordState(int kind, int row, int column)
{
    if (m_history) m_history->recordState(m_store, kind, row, column, m_sink);
}

void ModelDocument::afterEdit(int kind, int row, int column)
{
    if (!m_open) return;
    recordState(kind, row, column);
    // Also a model that was modified before may hold a field since: it no longer fits.
    m_store.modified = true;
    m_store.fieldPresent = false;
    recomputeQuantities();
}

void ModelDocument::afterDefinitionEdit(int kind, int row, int column)
{
    if (!m_open) return;
    recordState(kind, row, column);
    m_store.modified = true;
    recomputeQuantities();
}

bool ModelDocument::setTitle(const std::string& title)
{
    if (!m_open || title == m_store.title) return false;
    m_store.title = title;
    recordState(HistoryTitle, 0, 0);
    setModified(true);
    return true;
}

bool ModelDocument::setCutBox(const CutBox& box, int row, int column)
{
    if (!m_open || box == m_store.cutBox) return false;
    if (box.xmin >= box.xmax || box.xmax > m_store.nx() || box.ymin >= box.ymax || box.ymax > m_store.ny() ||
        box.zmin >= box.zmax || box.zmax > m_store.nz())
        return false;
    m_store.cutBox = box;
    m_store.recomputeCoordinatesAndExtents();
    recordState(HistoryCutBox, row, column);
    return true;
}

bool ModelDocument::canUndo() const { return m_open && m_history && m_history->canUndo(); }
bool ModelDocument::canRedo() const { return m_open && m_history && m_history->canRedo(); }

std::optional<HistoryEdit> ModelDocument::undo()
{
    if (!canUndo()) return std::nullopt;
    const bool was = m_store.modified;
    return afterRestore(m_history->undo(m_store), was);
}

std::optional<HistoryEdit> ModelDocument::redo()
{
    if (!canRedo()) return std::nullopt;
    const bool was = m_store.modified;
    return afterRestore(m_history->redo(m_store), was);
}

std::optional<HistoryEdit> ModelDocument::afterRestore(const std::optional<HistoryEdit>& edit, bool wasModified)
{
    if (!edit) return edit;
    // The restored state sets the flag itself; the field goes as when an edit sets it.
    // Flanking elements and report options leave the field as it was calculated.
    if (!wasModified && m_store.modified && !keepsField(edit->kind)) m_store.fieldPresent = false;
    recomputeQuantities();
    return edit;
}

void ModelDocument::startHistory()
{
    if (!m_history) return;
    m_history->clearHistory();
    m_history->recordState(m_store, HistoryBase, 0, 0, m_sink);
}

}  // namespace velda
