/*
 * Carries out the document commands of the window by calling the core document, then tells the
 * views through signals what to refresh. Most commands stop without a signal when the core refuses
 * or changes nothing. The views take no data from most signals, so the model and the calculation
 * text are updated before the signals that announce them. Questions to the user go through
 * DocumentUi, and a cancelled answer comes back to the caller as false.
 */
#include "app/velda_document.h"

#include <QApplication>
#include <QFileInfo>

#include "app/app_context.h"
#include "app/calculation_state.h"
#include "core/document/neighbour_file.h"
#include "core/model/messages.h"
#include "core/solver/convergence.h"

namespace velda {

// The document keeps references to `app` and `ui`, so both must outlive it. The store and the sink
// are dereferenced here and must already exist.
VeldaDocument::VeldaDocument(AppContext& app, DocumentUi& ui, QObject* parent)
    : QObject(parent), m_app(app), m_ui(ui), m_model(*app.store, app.params, *app.sink, &app.history, &app.results)
{
}

QString VeldaDocument::path() const { return QString::fromStdString(m_model.path()); }

QString VeldaDocument::documentTitle() const
{
    const QString p = path();
    // The extension is put on afresh, whatever the file has: "huis.VDT" gives "huis.vdt", and
    // "huis.v2.vdt" keeps its inner dot as "huis.v2.vdt".
    if (p.isEmpty()) return {};
    return QFileInfo(p).completeBaseName() + QStringLiteral(".vdt");
}

QString VeldaDocument::mainTitle() const
{
    // An open model without a path must be caught first, since the next test would give it the
    // bare program name. That test also covers a file that failed to open: it has a path but no
    // model.
    if (isOpen() && path().isEmpty())
        return QStringLiteral("VELDA - Naamloos") + (isModified() ? QStringLiteral(" *") : QString());
    if (!isOpen() || path().isEmpty()) return QStringLiteral("VELDA");
    return QStringLiteral("VELDA - ") + documentTitle() + (isModified() ? QStringLiteral(" *") : QString());
}

bool VeldaDocument::isModified() const { return m_model.isModified(); }

void VeldaDocument::setModified(bool modified)
{
    if (!m_model.setModified(modified)) return;
    if (modified) setCalculationState({});  // an edit leaves no calculation to speak of
    emit titlesChanged();
}

bool VeldaDocument::confirmDiscard()
{
    using Work = DocumentUi::UnsavedWork;
    // A calculation changes no input, yet its field may have taken minutes: unsaved work too.
    if (!isModified() && !m_model.hasUnsavedField()) return true;
    // Edits take precedence: with both edits and an unsaved field, the question is about the
    // changes. Choosing Save passes on the result of save(), so a cancelled file dialog stops the
    // caller too.
    switch (m_ui.askSaveChanges(documentTitle(), isModified() ? Work::Changes : Work::Results)) {
    case DocumentUi::SaveChoice::Save: return save();
    case DocumentUi::SaveChoice::Discard: return true;
    case DocumentUi::SaveChoice::Cancel: break;
    }
    return false;
}

bool VeldaDocument::openFile(const QString& filePath)
{
    const std::string p = filePath.toStdString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = m_model.open(p).ok();
    // Override cursors stack, so this undoes the one set above, and it comes before the failure
    // branch so that both ways out have the normal cursor.
    QApplication::restoreOverrideCursor();
    if (!read) {
        emit titlesChanged();  // the document path is the file that failed: Open Next goes on from it
        return false;
    }
    // Stored results of a calculation that stopped at its iteration limit are still shown as such.
    setCalculationState(fieldUnconverged(*m_app.store) ? velda::calculationStateText(CalculationState::NotConverged)
                                                       : QString());
    emit resultsChanged();
    emit opened();
    emit titlesChanged();
    return true;
}

bool VeldaDocument::newModel(const NewModelSize& size)
{
    if (isOpen() || !m_model.openNew(size)) return false;
    setCalculationState({});
    emit resultsChanged();
    emit opened();
    emit titlesChanged();
    return true;
}

void VeldaDocument::afterModelEdit(int kind, int row, int column)
{
    if (!isOpen()) return;
    m_model.afterEdit(kind, row, column);
    setCalculationState({});  // an edit leaves no calculation to speak of
    emit titlesChanged();
    emit resultsChanged();
    emit modelChanged();
}

void VeldaDocument::afterDefinitionEdit(int kind, int row, int column)
{
    if (!isOpen()) return;
    // Unlike afterModelEdit(), the calculation text stays, because the field it speaks of is kept.
    m_model.afterDefinitionEdit(kind, row, column);
    emit titlesChanged();
    emit resultsChanged();
    emit modelChanged();
}

void VeldaDocument::closeModel()
{
    if (!isOpen()) {
        // Even with no model open there may be a path left by a failed open, which closing
        // empties. No signals go out, since no model is closing.
        m_model.close();
        return;
    }
    // Sent while the model is still open, so that slots can read it a last time; `closed` follows
    // once it is gone.
    emit aboutToClose();
    m_model.close();
    setCalculationState({});
    emit closed();
    emit titlesChanged();
}

void VeldaDocument::keepPath(const QString& filePath)
{
    m_model.keepPath(filePath.toStdString());
    emit titlesChanged();
}

bool VeldaDocument::save()
{
    if (!isOpen()) return false;
    if (path().isEmpty()) return saveAs();
    // Success is judged by the model file alone; the titles are refreshed only then, as the
    // modified mark may have changed.
    const bool written = m_model.save().modelWritten;
    if (written) emit titlesChanged();
    return written;
}

bool VeldaDocument::saveAs()
{
    if (!isOpen()) return false;
    const auto chosen = m_ui.askSavePath(path());
    // No answer and an empty name both count as cancelling, and nothing is written.
    if (!chosen || chosen->isEmpty()) return false;
    const bool written = m_model.saveAs(chosen->toStdString()).modelWritten;
    // The titles are refreshed even after a failed write, but only a written file is announced as
    // saved.
    emit titlesChanged();
    if (written) emit savedAs(*chosen);
    return written;
}

QString VeldaDocument::neighbourFile(const QString& filePath, bool next)
{
    return QString::fromStdString(neighbourModelFile(filePath.toStdString(), next));
}

void VeldaDocument::setTitle(const std::string& title)
{
    if (!m_model.setTitle(title)) return;
    setCalculationState({});
    emit titlesChanged();
}

bool VeldaDocument::setCutBox(const CutBox& box, int row, int column)
{
    if (!m_model.setCutBox(box, row, column)) return false;
    emit cutBoxChanged();
    return true;
}

void VeldaDocument::recordState(int kind, int row, int column) { m_model.recordState(kind, row, column); }

bool VeldaDocument::canUndo() const { return m_model.canUndo(); }
bool VeldaDocument::canRedo() const { return m_model.canRedo(); }

void VeldaDocument::afterRestore(const std::optional<HistoryEdit>& edit)
{
    // Nothing was restored, so no view needs to refresh.
    if (!edit) return;
    emit resultsChanged();
    emit modelChanged();
    emit titlesChanged();
    // Comes last, so that directly connected views have refreshed before they look up the row and
    // column of the edit.
    emit bringIntoView(*edit);
}

void VeldaDocument::undo() { afterRestore(m_model.undo()); }

void VeldaDocument::redo() { afterRestore(m_model.redo()); }

void VeldaDocument::recomputeQuantities()
{
    m_model.recomputeQuantities();
    emit resultsChanged();
}

bool VeldaDocument::canSolve() const { return m_model.canCalculate(); }

QString VeldaDocument::solveRefusal() const { return QString::fromStdString(m_model.calculationRefusal()); }

bool VeldaDocument::solve()
{
    if (!canSolve()) return false;
    // An untitled model must get a file first; cancelling that question also cancels the
    // calculation.
    if (path().isEmpty() && !save()) return false;
    // The start signal is sent from inside the callback, so it goes out only when the core really
    // gets to running the calculation. An empty result leaves the calculation text as it was.
    const std::optional<CalculationResult> r = m_model.calculate([this] {
        emit calculationStarted();
        return m_ui.runCalculation();
    });
    if (!r) return false;
    const CalculationState state = calculationState(*r);
    if (state == CalculationState::Interrupted) {
        emit calculated(false);
        emit resultsChanged();
    } else if (r->outcome == Outcome::Success) {
        const ModelStore& s = *m_app.store;
        // Success alone does not promise temperatures: the store must hold a field and mark it
        // present.
        emit calculated(s.field != nullptr && s.fieldPresent);
        emit resultsChanged();
    }
    // Reached for every outcome, also one that is neither interrupted nor successful and sent no
    // signal above. The true below means that a calculation ran, not that it succeeded.
    setCalculationState(velda::calculationStateText(state));
    emit titlesChanged();
    return true;
}

void VeldaDocument::setCalculationState(const QString& text)
{
    // An unchanged text sends no signal, so callers may clear the state repeatedly at no cost to
    // the listeners.
    if (text == m_calculationState) return;
    m_calculationState = text;
    emit calculationStateChanged(text);
}

}  // namespace velda
