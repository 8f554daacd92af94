#include "app/velda_document.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/app_context.h"
#include "app/calculation_state.h"
#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/solver/calculation_readiness.h"
#include "core/solver/convergence.h"
#include "core/solver/model_save.h"
#include "core/solver/results_file.h"

namespace velda {

VeldaDocument::VeldaDocument(AppContext& app, DocumentUi& ui, QObject* parent) : QObject(parent), m_app(app), m_ui(ui)
{
}

QString VeldaDocument::path() const { return QString::fromStdString(m_app.store->documentPath); }

QString VeldaDocument::documentTitle() const
{
    const QString p = path();
    if (p.isEmpty()) return {};
    return QFileInfo(p).completeBaseName() + QStringLiteral(".vdt");
}

QString VeldaDocument::mainTitle() const
{
    if (m_open && path().isEmpty())
        return QStringLiteral("VELDA - Naamloos") + (isModified() ? QStringLiteral(" *") : QString());
    if (!m_open || path().isEmpty()) return QStringLiteral("VELDA");
    return QStringLiteral("VELDA - ") + documentTitle() + (isModified() ? QStringLiteral(" *") : QString());
}

bool VeldaDocument::isModified() const { return m_open && m_app.store->modified; }

void VeldaDocument::setModified(bool modified)
{
    ModelStore& s = *m_app.store;
    if (s.modified == modified) return;
    s.modified = modified;
    if (modified) {
        s.fieldPresent = false;
        setCalculationState({});  // an edit leaves no calculation to speak of
    }
    emit titlesChanged();
}

bool VeldaDocument::confirmDiscard()
{
    if (!isModified()) return true;
    switch (m_ui.askSaveChanges(documentTitle())) {
    case DocumentUi::SaveChoice::Save: return save();
    case DocumentUi::SaveChoice::Discard: return true;
    case DocumentUi::SaveChoice::Cancel: break;
    }
    return false;
}

bool VeldaDocument::openFile(const QString& filePath)
{
    ModelStore& s = *m_app.store;
    const std::string p = filePath.toStdString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = readModelFile(s, m_app.params, p, false, *m_app.sink);
    QApplication::restoreOverrideCursor();
    s.documentPath = p;  // kept after a failure, so that Open Next and Open Previous go on from it
    if (!ok) {
        if (!QFileInfo(filePath).isReadable()) m_app.sink->show(formatMessage(MsgOpenFileFailed, {p}));
        return false;
    }
    if (!s.usable()) {
        // A file without cells on an axis, or with blocks beyond the grid, cannot be shown or solved.
        m_app.sink->show(formatMessage(MsgFileLineError, {p, 1}));
        s.resetModel(m_app.params);
        return false;
    }
    s.modified = false;
    readResultsFile(s, p);
    m_open = true;
    // Stored results of a calculation that stopped at its iteration limit are still shown as such.
    setCalculationState(fieldUnconverged(s) ? velda::calculationStateText(CalculationState::NotConverged) : QString());
    recomputeQuantities();
    m_app.history.clearHistory();
    m_app.history.recordState(s, HistoryBase, 0, 0, *m_app.sink);
    emit opened();
    emit titlesChanged();
    return true;
}

bool VeldaDocument::newModel(const NewModelSize& size)
{
    if (m_open) return false;
    ModelStore& s = *m_app.store;
    if (!makeNewModel(s, m_app.params, size, *m_app.sink)) return false;
    m_open = true;
    setCalculationState({});
    recomputeQuantities();
    m_app.history.clearHistory();
    m_app.history.recordState(s, HistoryBase, 0, 0, *m_app.sink);
    emit opened();
    emit titlesChanged();
    return true;
}

void VeldaDocument::afterModelEdit(int kind, int row, int column)
{
    if (!m_open) return;
    recordState(kind, row, column);
    m_app.store->modified = false;  // let setModified see the change and refresh the titles
    setModified(true);
    recomputeQuantities();
    emit modelChanged();
}

void VeldaDocument::closeModel()
{
    if (!m_open) {
        m_app.store->documentPath.clear();
        return;
    }
    emit aboutToClose();
    ModelStore& s = *m_app.store;
    m_app.history.clearHistory();
    s.summary = ResultSummary{};
    s.releaseSolverArrays();
    s.fieldPresent = false;
    s.modified = false;
    s.documentPath.clear();
    m_app.results = ResultList{};
    m_open = false;
    setCalculationState({});
    emit closed();
    emit titlesChanged();
}

void VeldaDocument::keepPath(const QString& filePath)
{
    if (!m_open) m_app.store->documentPath = filePath.toStdString();
    emit titlesChanged();
}

bool VeldaDocument::writeFiles()
{
    ModelStore& s = *m_app.store;
    const SaveOutcome saved = saveModelFiles(s, s.documentPath);
    if (!saved.message.empty()) m_app.sink->show(saved.message);
    return saved.modelWritten;
}

bool VeldaDocument::save()
{
    if (!m_open) return false;
    if (path().isEmpty()) return saveAs();
    // A failed write keeps the model marked as modified, so that its changes are not lost unasked.
    if (!writeFiles()) return false;
    m_app.store->modified = false;
    m_app.history.clearHistory();
    m_app.history.recordState(*m_app.store, HistoryBase, 0, 0, *m_app.sink);
    emit titlesChanged();
    return true;
}

bool VeldaDocument::saveAs()
{
    if (!m_open) return false;
    const auto chosen = m_ui.askSavePath(path());
    if (!chosen || chosen->isEmpty()) return false;
    const std::string previous = m_app.store->documentPath;
    m_app.store->documentPath = chosen->toStdString();
    emit titlesChanged();
    if (!save()) {
        // The model still belongs to the file it came from.
        m_app.store->documentPath = previous;
        emit titlesChanged();
        return false;
    }
    emit savedAs(*chosen);
    return true;
}

QString VeldaDocument::neighbourFile(const QString& filePath, bool next)
{
    const QFileInfo info(filePath);
    QDir dir = info.absoluteDir();
    const QString name = info.fileName();  // as opened, also with an upper-case .VDT
    dir.setNameFilters({QStringLiteral("*.vdt")});
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Name);
    const QStringList names = dir.entryList();
    const qsizetype i = names.indexOf(name);  // exact, with case
    if (i < 0) return filePath;
    const qsizetype n = names.size();
    const qsizetype j = next ? (i + 1) % n : (i + n - 1) % n;
    return dir.filePath(names[j]);
}

void VeldaDocument::setTitle(const std::string& title)
{
    if (!m_open || title == m_app.store->title) return;
    m_app.store->title = title;
    recordState(HistoryTitle, 0, 0);
    setModified(true);
}

void VeldaDocument::recordState(int kind, int row, int column)
{
    m_app.history.recordState(*m_app.store, kind, row, column, *m_app.sink);
}

bool VeldaDocument::canUndo() const { return m_open && m_app.history.canUndo(); }
bool VeldaDocument::canRedo() const { return m_open && m_app.history.canRedo(); }

void VeldaDocument::afterRestore(const std::optional<HistoryEdit>& edit, bool wasModified)
{
    if (!edit) return;
    ModelStore& s = *m_app.store;
    if (!wasModified && s.modified) s.fieldPresent = false;
    recomputeQuantities();
    emit modelChanged();
    emit titlesChanged();
    emit bringIntoView(*edit);
}

void VeldaDocument::undo()
{
    if (!canUndo()) return;
    const bool was = m_app.store->modified;
    afterRestore(m_app.history.undo(*m_app.store), was);
}

void VeldaDocument::redo()
{
    if (!canRedo()) return;
    const bool was = m_app.store->modified;
    afterRestore(m_app.history.redo(*m_app.store), was);
}

void VeldaDocument::recomputeQuantities()
{
    m_app.results = buildResultList(*m_app.store);
    emit resultsChanged();
}

bool VeldaDocument::canSolve() const { return m_open && canCalculate(*m_app.store); }

QString VeldaDocument::solveRefusal() const
{
    if (!m_open) return {};
    return QString::fromStdString(calculationRefusal(*m_app.store));
}

bool VeldaDocument::solve()
{
    if (!canSolve()) return false;
    if (path().isEmpty() && !save()) return false;
    if (path().isEmpty()) return false;
    ModelStore& s = *m_app.store;
    m_app.history.clearHistory();
    const CalculationResult r = m_ui.runCalculation();
    const CalculationState state = calculationState(r);
    if (state == CalculationState::Interrupted) {
        // An interrupted calculation is no result: its partial field (all zeros when the set-up
        // was interrupted) is neither shown nor saved, as when there is no field.
        s.releaseSolverArrays();
        s.fieldPresent = false;
        s.summary = ResultSummary{};
        emit calculated(false);
        recomputeQuantities();
    } else if (r.outcome == Outcome::Success) {
        emit calculated(s.field != nullptr && s.fieldPresent);
        recomputeQuantities();
    } else if (!r.message.empty()) {
        m_app.sink->show(r.message);
    } else {
        m_app.sink->show(formatMessage(MsgOutOfMemory));
    }
    m_app.history.recordState(s, HistoryBase, 0, 0, *m_app.sink);
    setCalculationState(velda::calculationStateText(state));
    emit titlesChanged();
    return true;
}

void VeldaDocument::setCalculationState(const QString& text)
{
    if (text == m_calculationState) return;
    m_calculationState = text;
    emit calculationStateChanged(text);
}

}  // namespace velda
