#pragma once
// The document: the one model open in a store, with the file it came from. It holds the rules of
// opening (the model file, its results file, the quantities, a base undo state), closing, saving,
// the modified flag and the calculation's steps around running it; the program's document
// window layer and velda-cli both work through it. Questions to the user and windows are theirs.
#include <functional>
#include <optional>
#include <string>

#include "core/model/cut_box.h"
#include "core/model/file_result.h"
#include "core/model/undo_history.h"
#include "core/solver/model_save.h"
#include "core/solver/solve_driver.h"

namespace velda {

class MessageSink;
class ModelStore;
struct NewModelSize;
struct ParameterSet;
struct ResultList;

/// What an open reads besides the model file.
enum class OpenScope {
    WithResults,  ///< also the results file beside it, as opening a model in the program does
    ModelOnly,    ///< only the model file (a conversion, a summary, a calculation that reads it itself)
};

class ModelDocument {
public:
    /// A document over `store`. The program passes its undo history and its list of quantities,
    /// which the document keeps up to date; without them (velda-cli) there is neither.
    ModelDocument(ModelStore& store, const ParameterSet& params, MessageSink& sink, UndoHistory* history = nullptr,
                  ResultList* quantities = nullptr);
    ModelDocument(const ModelDocument&) = delete;
    ModelDocument& operator=(const ModelDocument&) = delete;

    bool isOpen() const { return m_open; }
    /// The document path: the open model's file, or the file that last failed to open (so that
    /// Open Next and Open Previous go on from it); empty for a new, unsaved model.
    const std::string& path() const;
    /// The results file of the document path.
    std::string resultsPath() const;

    /// Opens the model file at `path`, closing an open model first. On success the model is not
    /// modified, its results file is read when it fits (with `OpenScope::WithResults`), the
    /// quantities are recomputed and the history holds the model as its base state. On failure
    /// no model is open, the document path is `path`, and the messages of the result (the
    /// reader's, or a format error on line 1 for a model without cells on an axis or with a block
    /// beyond the grid) have been shown.
    FileResult open(const std::string& path, OpenScope scope = OpenScope::WithResults);
    /// Makes a new untitled model of one cell per axis, closing an open model first; refused
    /// sizes are shown and nothing opens.
    bool openNew(const NewModelSize& size);
    /// Closes the model: the history, the results and the solver's arrays go and the document
    /// path is emptied (also when no model is open).
    void close();
    /// With no model open, keeps `path` as the document path.
    void keepPath(const std::string& path);

    bool isModified() const;
    /// A calculation left a temperature field that no save has written yet: unsaved work as much
    /// as an edit is, though the model itself is not modified.
    bool hasUnsavedField() const;
    /// Stores the modified flag; going from clear to set drops the field, which no longer
    /// belongs to the model. Returns whether the flag changed.
    bool setModified(bool modified);

    /// Writes the model file under the document path and, with a field, the results file
    /// (`saveModelFiles`), showing what failed. Once the model file is written the model is no
    /// longer modified and the history starts again from it; a failed write keeps it modified.
    /// Nothing is written without an open model or a document path.
    SaveOutcome save();
    /// Save under a new path, which becomes the document path; when the model file cannot be
    /// written the document path stays what it was.
    SaveOutcome saveAs(const std::string& path);

    /// Why the open model cannot be calculated (a Dutch sentence); empty when it can or when no
    /// model is open.
    std::string calculationRefusal() const;
    /// A model is open and its used colours hold a material kind and an environment kind.
    bool canCalculate() const;
    /// The calculation's steps around `run`, which calculates the store (in the progress window,
    /// or on a terminal): the history is cleared; an interrupted calculation's partial field is
    /// dropped, as it is no result; after a finished one the quantities are recomputed; a failure
    /// shows its message; the model is then the history's base state. Nothing runs, and nothing
    /// is returned, without an open model that can be calculated and has a document path.
    std::optional<CalculationResult> calculate(const std::function<CalculationResult()>& run);

    /// Recomputes the list of quantities (after an edit or a calculation).
    void recomputeQuantities();
    /// Records the store in the history after an edit, with the message when memory runs out.
    void recordState(int kind, int row, int column);
    /// After an edit that building a model made in the store: records one undo state of `kind`,
    /// marks the model modified, drops the field and recomputes the quantities.
    void afterEdit(int kind, int row, int column);
    /// After an edit of what is derived from a calculation (flanking elements, report options):
    /// records one undo state of `kind`, marks the model modified and recomputes the quantities;
    /// the calculated field stays.
    void afterDefinitionEdit(int kind, int row, int column);
    /// The title dialog's change (Windows-1252 bytes): an undo state of kind title, and the model
    /// is modified. False when no model is open or the title stays the same.
    bool setTitle(const std::string& title);
    /// A new cut box, chosen in the cut-object table, by "Niet Snijden" or in an output window:
    /// an undo state of kind cut box at (`row`, `column`) of the table; the model stays
    /// unmodified and keeps its field, since the box only chooses what is shown. False when no
    /// model is open, the box is the same, or it is no box of the grid (each minimum below its
    /// maximum, each maximum at most the axis's cell count).
    bool setCutBox(const CutBox& box, int row = 1, int column = 1);

    bool canUndo() const;
    bool canRedo() const;
    /// Brings back the older (newer) state of the history and recomputes the quantities; a model
    /// that becomes modified by it loses its field. Returns the edit brought back, or nothing
    /// when there is none (or no history).
    std::optional<HistoryEdit> undo();
    std::optional<HistoryEdit> redo();

private:
    void startHistory();
    std::optional<HistoryEdit> afterRestore(const std::optional<HistoryEdit>& edit, bool wasModified);

    ModelStore& m_store;
    const ParameterSet& m_params;
    MessageSink& m_sink;
    UndoHistory* m_history;
    ResultList* m_quantities;
    bool m_open = false;
    bool m_fieldUnsaved = false;  ///< set by a finished calculation, cleared once its results are written
};

}  // namespace velda
