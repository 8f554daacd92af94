#pragma once
// The raster, coordinates, dimensions, cut-object and results tables in the main window: their
// templates, how a new one is wired to the status bar and the commands, how undo and redo bring
// their edits into view, and what closing one does to the 3D view.
#include <vector>

#include "app/view_templates.h"
#include "core/model/undo_history.h"

namespace velda {

class GraphView;
class MainWindow;

/// The templates of the five tables.
std::vector<ViewTemplate> geometryTableTemplates();

/// Connects a newly made view of one of the five tables to the main window.
void connectGeometryTable(MainWindow& window, QWidget* view);

/// Undo or redo of a width (kind 1) or cut-box edit (kind 3): shows its table and selects the
/// recorded cell. False for other kinds.
bool bringGeometryEditIntoView(MainWindow& window, const HistoryEdit& edit);

/// "Niet Snijden": the cut box becomes the whole grid through the document, recorded as a
/// cut-box edit.
void resetCutBoxCommand(MainWindow& window);

/// The document's cut box changed: the cut-object table shows it and the 3D view is rebuilt.
void followCutBox(MainWindow& window);

/// A table's frame has closed: its highlight leaves the 3D view, which is repainted (the
/// cut-object table changes nothing there).
void geometryTableClosed(GraphView& graph, ViewKind kind);

}  // namespace velda
