#pragma once
// The table views' host: the open document's store, history and titles, and the main window's
// 3D view. The main window makes one and gives it to every table it creates.
#include <functional>

#include "views/tables/table_host.h"

namespace velda {

struct AppContext;
class VeldaDocument;

class DocumentTableHost : public TableHost {
    Q_OBJECT
public:
    DocumentTableHost(AppContext& app, VeldaDocument& document, std::function<GraphView*()> graph,
                      QObject* parent = nullptr);

    ModelStore& store() override;
    GraphView* graphView() override { return m_graph(); }
    void recordState(int kind, int row, int column) override;
    void afterModelEdit(int kind, int row, int column) override;
    void afterDefinitionEdit(int kind, int row, int column) override;
    bool setCutBox(const CutBox& box, int row, int column) override;
    MessageSink* messageSink() override;

private:
    AppContext& m_app;
    VeldaDocument& m_document;
    std::function<GraphView*()> m_graph;
};

}  // namespace velda
