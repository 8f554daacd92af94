#pragma once
// The document window layer: the open model's file commands with their questions, message boxes
// and titles, undo and redo, and the calculation in its window, over the document of the core,
// which holds the rules. The model itself lives in the store; at most one model is open at a time.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "core/document/model_document.h"
#include "core/model/new_model.h"
#include "core/model/undo_history.h"
#include "core/solver/solve_driver.h"

namespace velda {

struct AppContext;

/// The questions and windows that the document's commands need from the user interface.
class DocumentUi {
public:
    enum class SaveChoice { Save, Discard, Cancel };
    /// What would be lost: edits of the model, or only the temperature field of a calculation.
    enum class UnsavedWork { Changes, Results };
    virtual ~DocumentUi() = default;
    /// The file name to save under, starting from `current`; nothing when cancelled.
    virtual std::optional<QString> askSavePath(const QString& current) = 0;
    /// "Wijzigingen opslaan?" (or the question for unsaved results) with Ja, Nee and Annuleren.
    virtual SaveChoice askSaveChanges(const QString& documentName, UnsavedWork what) = 0;
    /// Runs the calculation in the modal progress window and returns its result.
    virtual CalculationResult runCalculation() = 0;
};

class VeldaDocument : public QObject {
    Q_OBJECT
public:
    VeldaDocument(AppContext& app, DocumentUi& ui, QObject* parent = nullptr);

    bool isOpen() const { return m_model.isOpen(); }
    /// The document path: the open model's file, or the last file that failed to open.
    QString path() const;
    /// The file name with extension, as the document's title shows it.
    QString documentTitle() const;
    /// "VELDA - name.vdt", with " *" while modified; "VELDA" without a document path.
    QString mainTitle() const;

    bool isModified() const;
    /// Stores the flag and refreshes the titles; going from clear to set clears the field.
    void setModified(bool modified);

    /// Asks whether to save a modified model, or a calculated field not saved yet: true to go on
    /// (saved or discarded), false when the user cancelled or saving failed.
    bool confirmDiscard();
    /// Reads a model file as the open document (the open model must be closed first).
    bool openFile(const QString& path);
    /// Makes a new untitled model of one cell per axis (the open model must be closed first);
    /// refused sizes are shown and nothing opens.
    bool newModel(const NewModelSize& size);
    /// After an edit that building a model made in the store: records one undo state, marks the
    /// document modified, recomputes the quantities and lets every view refresh.
    void afterModelEdit(int kind, int row, int column);
    /// After an edit of the flanking elements or the report options: one undo state, the model
    /// modified with its field kept, the quantities recomputed and every view refreshed.
    void afterDefinitionEdit(int kind, int row, int column);
    /// Closes the model: history, results and solver arrays go; the document path is emptied.
    void closeModel();
    /// With no model open, keeps `path` as the document path (the file Open Next and Open
    /// Previous go on from).
    void keepPath(const QString& path);
    /// Saves under the document path, or asks for one. False when cancelled or the write failed.
    bool save();
    bool saveAs();

    /// The file that Open Next (or Open Previous) goes to from `path`: the next (previous) name in
    /// its folder's list of "*.vdt" files, cyclically; `path` itself when it is not listed.
    static QString neighbourFile(const QString& path, bool next);

    /// Edits: the title dialog's change (records kind 4).
    void setTitle(const std::string& cp1252Title);
    /// A new cut box (records kind 3 at the table's `row` and `column`); the model stays unmodified.
    /// False when it changes nothing or is refused.
    bool setCutBox(const CutBox& box, int row = 1, int column = 1);
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;

    /// Solve is possible: the used colours hold a material kind and an environment kind.
    bool canSolve() const;
    /// Why an open model cannot be solved (a Dutch sentence); empty when it can or none is open.
    QString solveRefusal() const;
    /// The solve command; true when it ran a calculation.
    bool solve();

    /// What the status bar says about the last calculation ("Berekening onderbroken", ...);
    /// empty after a finished one, and after opening, closing or an edit.
    QString calculationStateText() const { return m_calculationState; }

    /// Records a state after an edit through the history, with the message on failure.
    void recordState(int kind, int row, int column);
    /// Recomputes the list of thermal quantities (after an edit or a calculation).
    void recomputeQuantities();

signals:
    void opened();
    /// Saved under a new name (Save As): the recent files take it.
    void savedAs(const QString& path);
    void aboutToClose();
    void closed();
    void titlesChanged();
    /// The model changed (undo, redo): every view refreshes from the store.
    void modelChanged();
    /// The cut box changed by `setCutBox`: the 3D view and the cut-object table follow it.
    void cutBoxChanged();
    /// An undo or redo brought back this edit: the views bring it into view.
    void bringIntoView(const velda::HistoryEdit& edit);
    /// A calculation starts in its window: the history has been cleared.
    void calculationStarted();
    /// A calculation ended with a temperature field: show temperatures.
    void calculated(bool fieldPresent);
    /// The result list was recomputed.
    void resultsChanged();
    void calculationStateChanged(const QString& text);

private:
    void afterRestore(const std::optional<HistoryEdit>& edit);
    void setCalculationState(const QString& text);

    AppContext& m_app;
    DocumentUi& m_ui;
    ModelDocument m_model;
    QString m_calculationState;
};

}  // namespace velda
