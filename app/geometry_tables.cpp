/*
 * Describes the geometry and result tables to the main window and carries out what concerns them
 * there. The templates hold functions that create a view and give its status text or title when
 * called, so they can be made before any document data is needed. The other functions find an open
 * table through the window's frame for its kind and cast it to its class. Changes of the cut box
 * go through the document, and the table and the 3D view are brought up to date separately.
 */
#include "app/geometry_tables.h"

#include <QMdiSubWindow>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/velda_document.h"
#include "core/model/grid_unit.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "views/scene/graph_view.h"
#include "views/tables/cut_object_table_view.h"
#include "views/tables/dimensions_table_view.h"
#include "views/tables/plane_table_view.h"
#include "views/tables/results_table_view.h"

namespace velda {

namespace {

/// "Eenheid = %g m": the grid unit, shown while a geometry table is active.
QString unitText(QWidget*, ViewServices& s)
{
    return QStringLiteral("Eenheid = %1 m").arg(QString::fromStdString(formatG(s.app.store->grun)));
}

// Null both for a missing frame and for a frame with another kind of widget, so callers need a
// single test.
template <class View>
View* viewIn(QMdiSubWindow* frame)
{
    return frame ? qobject_cast<View*>(frame->widget()) : nullptr;
}

}  // namespace

std::vector<ViewTemplate> geometryTableTemplates()
{
    return {
        {ViewKind::Raster, QStringLiteral("Raster"),
         [](ViewServices& s, QWidget* parent) -> QWidget* {
             return new PlaneTableView(*s.tables, PlaneTableView::Kind::Raster, parent);
         },
         unitText},
        {ViewKind::Coordinates, QStringLiteral("Coördinaten"),
         [](ViewServices& s, QWidget* parent) -> QWidget* {
             return new PlaneTableView(*s.tables, PlaneTableView::Kind::Coordinates, parent);
         },
         unitText},
        {ViewKind::Dimensions, QStringLiteral("Afmetingen"),
         [](ViewServices& s, QWidget* parent) -> QWidget* { return new DimensionsTableView(*s.tables, parent); },
         unitText, true,
         [](ViewServices& s) {
             // The widths are shown in model units: the title names that unit.
             return QStringLiteral("Afmetingen (%1)").arg(QString::fromStdString(gridUnitName(s.app.store->grun)));
         }},
        {ViewKind::Clip, QStringLiteral("Snij Object"),
         [](ViewServices& s, QWidget* parent) -> QWidget* { return new CutObjectTableView(*s.tables, parent); },
         [](QWidget*, ViewServices&) { return QString(); }},
        {ViewKind::Results, QStringLiteral("Rekenresultaten"),
         [](ViewServices& s, QWidget* parent) -> QWidget* {
             auto* v = new ResultsTableView(*s.tables, s.app.results, parent);
             // With the view as receiver the connection ends when the table is destroyed, and a
             // table opened later makes its own.
             QObject::connect(&s.document, &VeldaDocument::resultsChanged, v, &ResultsTableView::refillResults);
             // The status function below casts without a check, so it may be given only the view
             // made here.
             return v;
         },
         [](QWidget* view, ViewServices&) { return static_cast<ResultsTableView*>(view)->statusText(); }},
    };
}

void connectGeometryTable(MainWindow& window, QWidget* view)
{
    // Other tables pass through without effect. The results table's status text comes from the
    // view itself, so the status bar must be refreshed when its current cell changes.
    if (auto* r = qobject_cast<ResultsTableView*>(view))
        QObject::connect(r, &ResultsTableView::currentChanged, &window, [&window] { window.refreshStatus(); });
}

// True means that the edit was of a kind handled here, even if no view was found to select a cell
// in; false leaves the edit to others.
bool bringGeometryEditIntoView(MainWindow& window, const HistoryEdit& edit)
{
    if (edit.kind == HistoryDimensions) {
        // As the command does: the dimensions table takes the place of the raster and coordinates tables.
        window.action(CmdShowDimensions)->trigger();
        // Looked up after the trigger, since the command may only just have opened the table.
        if (auto* d = viewIn<DimensionsTableView>(window.frame(ViewKind::Dimensions)))
            d->selectRecordedCell(edit.row, edit.column);
        return true;
    }
    if (edit.kind == HistoryCutBox) {
        if (auto* c = viewIn<CutObjectTableView>(window.showView(ViewKind::Clip))) c->selectCell(edit.row, edit.column);
        return true;
    }
    return false;
}

void resetCutBoxCommand(MainWindow& window)
{
    // The full range in each direction: with nx() = 12 the box runs from 0 to 12 along x.
    const ModelStore& s = *window.appContext().store;
    // Recorded like an edit of the table, so that undo steps back over it rather than past it.
    window.document().setCutBox(CutBox{0, s.nx(), 0, s.ny(), 0, s.nz()});
}

// Called once the box has changed. It uses frame() rather than showView(), so a closed table stays
// closed, and the 3D view is rebuilt whether or not the table is open.
void followCutBox(MainWindow& window)
{
    if (auto* c = viewIn<CutObjectTableView>(window.frame(ViewKind::Clip))) c->refill();
    if (GraphView* g = window.graphView()) g->rebuild();
}

void geometryTableClosed(GraphView& graph, ViewKind kind)
{
    // Each table clears only its own focus, so closing one leaves the mark of another in place;
    // kinds without a focus of their own take the default branch.
    switch (kind) {
    case ViewKind::Raster: graph.clearTableFocus(TableFocus::Raster); break;
    case ViewKind::Coordinates: graph.clearTableFocus(TableFocus::Coordinates); break;
    case ViewKind::Dimensions: graph.clearTableFocus(TableFocus::Dimensions); break;
    case ViewKind::Results: graph.clearTableFocus(TableFocus::Results); break;
    case ViewKind::Blocks: graph.clearTableFocus(TableFocus::Blocks); break;
    case ViewKind::Flanking: graph.clearTableFocus(TableFocus::Flanking); break;
    default: break;
    }
    // The cut-object table has no focus to clear, so closing it asks for no repaint from here.
    if (kind != ViewKind::Clip) graph.update();
}

}  // namespace velda
