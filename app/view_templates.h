#pragma once
// The document templates: for each kind of view, its frame title and how it is made. Adding a
// kind of view is one class and one entry in documentTemplates().
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/view_kind.h"

namespace velda {

struct AppContext;
struct ColourDialogs;
class TableHost;
class VeldaDocument;

struct ViewServices {
    AppContext& app;
    VeldaDocument& document;
    /// What the table views use of the document and the 3D view.
    TableHost* tables = nullptr;
    /// The dialogs of the colours table.
    ColourDialogs* colourDialogs = nullptr;
};

struct ViewTemplate {
    ViewKind kind;
    QString title;
    /// Makes the view of a newly opened frame.
    std::function<QWidget*(ViewServices&, QWidget* parent)> create;
    /// The text of status pane 0 while the view is active.
    std::function<QString(QWidget* view, ViewServices&)> statusText;
    /// The user may close the frame (the 3D view lives as long as the document).
    bool closable = true;
    /// A title that depends on the model (the unit a table shows); `title` when not set.
    std::function<QString(ViewServices&)> titleOf = nullptr;
};

/// The templates in the order of the view kinds that exist; the first is the view a file opens with.
const std::vector<ViewTemplate>& documentTemplates();
/// The template of a kind, or null when that view does not exist yet.
const ViewTemplate* findTemplate(ViewKind kind);

}  // namespace velda
