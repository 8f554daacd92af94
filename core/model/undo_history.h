#pragma once
// The undo and redo history of the open model: whole copies of the editable part of the store,
// one per edit, with a current position.
#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "core/model/block.h"
#include "core/model/colour_entry.h"
#include "core/model/cut_box.h"
#include "core/model/flanking_element.h"
#include "core/model/messages.h"
#include "core/model/model_settings.h"

namespace velda {

class ModelStore;

/// What an edit changed; kinds 0 and above are edits, the base state is −1.
enum HistoryKind : int32_t {
    HistoryBase = -1,       ///< the model as opened, saved or calculated
    HistoryDimensions = 1,  ///< dimensions table: row and column of the edited cell
    HistoryColours = 2,     ///< colours table: row holds the colour number
    HistoryCutBox = 3,      ///< cut-object table
    HistoryTitle = 4,       ///< title dialog
    HistoryBlocks = 5,      ///< blocks table: row and column of the edited cell
    HistoryGrid = 6,        ///< grid-plane edits: row holds the axis, column the plane
    HistoryDrawing = 7,     ///< section editor: row holds the block, column normal + 3 · depth
    HistoryFlanking = 8,    ///< flanking elements: row and column of the edited cell (0 0: several)
    HistoryReport = 9,      ///< report options and the name of the user-named U-value
};

/// Kinds of edit that change what is derived from a calculation, not the calculated field.
constexpr bool keepsField(int32_t kind) { return kind == HistoryFlanking || kind == HistoryReport; }

/// The editable part of the store after one edit.
struct HistoryState {
    int32_t kind = HistoryBase;
    int32_t row = 0, column = 0;
    /// The model counts as modified in this state: after any edit but a cut box, which only
    /// chooses what is shown and takes the flag of the state before it.
    bool modified = false;
    float grun = 1.0f;
    std::array<uint16_t, 3> counts{};
    std::array<std::vector<float>, 3> widths;              ///< counts[a] widths of each axis, model units
    std::array<ColourEntry, kColourCount> colours;         ///< including their run-time fields
    std::vector<Block> blocks;                             ///< the model's blocks in list order
    std::array<FlankingElement, kFlankingCount> flanking;  ///< their plane indices follow the grid
    ReportOptions report;
    CutBox cutBox;
    std::string title;
    ResultSummary summary;
};

/// The edit that an undo or redo brought back, for the views to bring into view.
struct HistoryEdit {
    int32_t kind = HistoryBase;
    int32_t row = 0, column = 0;
    bool operator==(const HistoryEdit&) const = default;
};

class UndoHistory {
public:
    /// The current state and 100 older ones.
    static constexpr size_t kMaxStates = 101;

    UndoHistory() = default;
    virtual ~UndoHistory() = default;
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    /// Records the store after an edit (or, with kind −1, a base state) as the new current
    /// state, dropping the redo branch and the states beyond the 101st. When memory runs out the
    /// history stays as it was, "Cannot undo last action\n(Not enough memory)" goes to `sink`
    /// and false is returned.
    bool recordState(const ModelStore& store, int32_t kind, int32_t row, int32_t column, MessageSink& sink);

    /// Frees every state; afterwards there is no current state.
    void clearHistory();

    /// Makes the older state current and restores it into the store. Returns the edit that was
    /// undone (the kind, row and column of the state left), or nothing when there is no older state.
    std::optional<HistoryEdit> undo(ModelStore& store);
    /// Makes the newer state current and restores it. Returns the edit of the new current state.
    std::optional<HistoryEdit> redo(ModelStore& store);

    bool canUndo() const { return m_current != m_states.end() && m_current != m_states.begin(); }
    bool canRedo() const { return m_current != m_states.end() && std::next(m_current) != m_states.end(); }

    /// The current state, or null while there is none.
    const HistoryState* current() const { return m_current == m_states.end() ? nullptr : &*m_current; }
    size_t size() const { return m_states.size(); }

protected:
    /// A copy of the store's editable part; may throw std::bad_alloc.
    virtual HistoryState captureState(const ModelStore& store, int32_t kind, int32_t row, int32_t column) const;

private:
    /// Copies the current state back into the store.
    void restoreCurrent(ModelStore& store) const;

    std::list<HistoryState> m_states;  ///< oldest first
    std::list<HistoryState>::iterator m_current = m_states.end();
};

}  // namespace velda
