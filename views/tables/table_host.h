#pragma once
// What a table view needs from the application around it: the model, the 3D view and the
// document's steps after an edit. The application gives every table one host; the host also
// tells the tables when the model changed under them (undo, redo), so that they refill.
#include <QObject>

namespace velda {

class GraphView;
class MessageSink;
class ModelStore;
struct CutBox;

class TableHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual ModelStore& store() = 0;
    /// The 3D view, or null when there is none.
    virtual GraphView* graphView() = 0;
    /// Records an undo state of `kind` (HistoryKind) with its two numbers.
    virtual void recordState(int kind, int row, int column) = 0;
    /// After an edit of the geometry, the blocks or the colours, which the store has followed
    /// by the core's rule (`markModelChanged`: results cleared, extents and flanking elements
    /// recomputed): records one undo state of `kind`, marks the model modified, recomputes the
    /// quantities and has every view refresh, the tables by `modelChanged`. The application's
    /// host does what the document does after every other edit of the model.
    virtual void afterModelEdit(int kind, int row, int column) = 0;
    /// After an edit of the flanking elements or the report options: as afterModelEdit, but the
    /// calculated field stays (only what is derived from it changes).
    virtual void afterDefinitionEdit(int kind, int row, int column) = 0;
    /// A cut box chosen in a table at (`row`, `column`): an undo state of kind cut box that
    /// leaves the model unmodified, and the views follow. The application's host makes it the
    /// document's edit, as the other windows' cut boxes are. False when nothing changed.
    virtual bool setCutBox(const CutBox& box, int row, int column) = 0;
    /// Where a table's refusals are shown (message boxes); null drops them.
    virtual MessageSink* messageSink() { return nullptr; }

signals:
    /// The store changed under the tables (undo, redo): each refills.
    void modelChanged();
};

}  // namespace velda
