/*
 * Stands between the tables and the document: edits, undo states and the cut box go on to the
 * document, while the store and the message sink come from the application. Changes of the model
 * travel back as a signal.
 */
#include "app/document_table_host.h"

#include "app/app_context.h"
#include "app/velda_document.h"

namespace velda {

DocumentTableHost::DocumentTableHost(AppContext& app, VeldaDocument& document, std::function<GraphView*()> graph,
                                     QObject* parent)
    : TableHost(parent), m_app(app), m_document(document), m_graph(std::move(graph))
{
    // Signal to signal, so a table listens to its host and needs no knowledge of the document.
    connect(&document, &VeldaDocument::modelChanged, this, &TableHost::modelChanged);
}

ModelStore& DocumentTableHost::store() { return *m_app.store; }

void DocumentTableHost::recordState(int kind, int row, int column) { m_document.recordState(kind, row, column); }

void DocumentTableHost::afterModelEdit(int kind, int row, int column) { m_document.afterModelEdit(kind, row, column); }

void DocumentTableHost::afterDefinitionEdit(int kind, int row, int column)
{
    m_document.afterDefinitionEdit(kind, row, column);
}

bool DocumentTableHost::setCutBox(const CutBox& box, int row, int column)
{
    return m_document.setCutBox(box, row, column);
}

MessageSink* DocumentTableHost::messageSink() { return m_app.sink; }

}  // namespace velda
