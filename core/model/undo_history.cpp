/*
 * Keeps whole snapshots of the model in a list and moves an iterator along it. Recording copies
 * the store into a new last state; undo and redo step the iterator and copy that state back into
 * the store. A caller must therefore record after each edit, and once at the start, so that the
 * first edit has a state to return to.
 */
#include "core/model/undo_history.h"

#include <algorithm>
#include <new>

#include "core/model/messages.h"
#include "core/model/model_store.h"

namespace velda {

HistoryState UndoHistory::captureState(const ModelStore& store, int32_t kind, int32_t row, int32_t column) const
{
    HistoryState s;
    s.kind = kind;
    s.row = row;
    s.column = column;
    s.grun = store.grun;
    for (size_t a = 0; a < 3; ++a) {
        const Axis& axis = store.axes[a];
        // The count is limited to the stored widths, so the copy cannot run past the array.
        const size_t n = std::min<size_t>(axis.n, axis.w.size());
        s.counts[a] = axis.n;
        s.widths[a].assign(axis.w.begin(), axis.w.begin() + std::ptrdiff_t(n));
    }
    s.colours = store.colours;
    const size_t nb = std::min<size_t>(store.blockCount, store.blocks.size());
    s.blocks.assign(store.blocks.begin(), store.blocks.begin() + std::ptrdiff_t(nb));
    s.flanking = store.flanking;
    s.report = store.report;
    s.cutBox = store.cutBox;
    s.title = store.title;
    s.summary = store.summary;
    return s;
}

bool UndoHistory::recordState(const ModelStore& store, int32_t kind, int32_t row, int32_t column, MessageSink& sink)
{
    // Everything that allocates happens before the list changes, so that running out of memory
    // leaves the history as it was.
    std::list<HistoryState> added;
    try {
        added.push_back(captureState(store, kind, row, column));
    } catch (const std::bad_alloc&) {
        sink.showMessage(MsgUndoOutOfMemory);
        return false;
    }
    const bool before = m_current != m_states.end() && m_current->modified;
    // After an unmodified base state a cut box stays unmodified; after a colour edit it is
    // recorded as modified. A base state is never modified.
    added.back().modified = kind >= 0 && (kind != HistoryCutBox || before);
    if (m_current != m_states.end()) m_states.erase(std::next(m_current), m_states.end());
    // Splicing moves the finished list node without allocating, so nothing can fail from here on.
    m_states.splice(m_states.end(), added);
    // The new state is last, so trimming from the front never removes the current one.
    m_current = std::prev(m_states.end());
    while (m_states.size() > kMaxStates) m_states.pop_front();
    return true;
}

void UndoHistory::clearHistory()
{
    m_states.clear();
    m_current = m_states.end();
}

std::optional<HistoryEdit> UndoHistory::undo(ModelStore& store)
{
    if (!canUndo()) return std::nullopt;
    // Read before stepping back, because the edit belongs to the state being left; redo reads it
    // after its step.
    const HistoryEdit undone{m_current->kind, m_current->row, m_current->column};
    --m_current;
    restoreCurrent(store);
    return undone;
}

std::optional<HistoryEdit> UndoHistory::redo(ModelStore& store)
{
    if (!canRedo()) return std::nullopt;
    ++m_current;
    restoreCurrent(store);
    return HistoryEdit{m_current->kind, m_current->row, m_current->column};
}

void UndoHistory::restoreCurrent(ModelStore& store) const
{
    const HistoryState& s = *m_current;
    bool countsChanged = false;
    for (size_t a = 0; a < 3; ++a) countsChanged |= store.axes[a].n != s.counts[a];
    const bool blocksChanged = !std::equal(s.blocks.begin(), s.blocks.end(), store.blockBegin(), store.blockEnd());
    // The comparison needs the store's old counts and blocks, so it comes before they are
    // overwritten. An undone title edit changes neither and keeps the solver's arrays.
    if (countsChanged || blocksChanged) store.releaseSolverArrays();
    store.grun = s.grun;
    for (size_t a = 0; a < 3; ++a) {
        Axis& axis = store.axes[a];
        const std::vector<float>& w = s.widths[a];
        // Arrays only grow here: going back from 3 cells to 2 leaves the third entry in place,
        // beyond the count.
        if (axis.w.size() < w.size()) axis.w.resize(w.size(), 0.0f);
        if (axis.c.size() < w.size()) axis.c.resize(w.size(), 0.0f);
        std::copy(w.begin(), w.end(), axis.w.begin());
        axis.n = uint16_t(w.size());
    }
    store.colours = s.colours;
    if (store.blocks.size() < s.blocks.size()) store.blocks.resize(s.blocks.size());
    std::copy(s.blocks.begin(), s.blocks.end(), store.blocks.begin());
    store.blockCount = uint16_t(s.blocks.size());
    store.flanking = s.flanking;
    store.report = s.report;
    store.cutBox = s.cutBox;
    store.title = s.title;
    store.summary = s.summary;
    // Coordinates and extents are not in the snapshot and have to follow from the restored widths.
    store.recomputeCoordinatesAndExtents();
    store.modified = s.modified;
}

}  // namespace velda
