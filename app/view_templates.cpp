/*
 * Builds the list that ties each kind of view to its title, its factory and its status text, and
 * finds entries in it by kind. The list is made once, from the entries here and those of the
 * geometry tables, and then sorted by kind. A frame creates its widget through an entry and must
 * hand that same widget back for the status text, as the casts there are unchecked.
 */
#include "app/view_templates.h"

#include <algorithm>

#include "app/app_context.h"
#include "app/geometry_tables.h"
#include "views/scene/graph_view.h"
#include "views/section/section_view.h"
#include "views/tables/blocks_table_view.h"
#include "views/tables/colour_view.h"
#include "views/tables/flanking_table_view.h"

namespace velda {

const std::vector<ViewTemplate>& documentTemplates()
{
    // Built on the first call and constant afterwards, so pointers from findTemplate() stay valid
    // until the program ends.
    static const std::vector<ViewTemplate> templates = [] {
        std::vector<ViewTemplate> t = {
            {ViewKind::Graph, QStringLiteral("Afbeelding"),
             [](ViewServices& s, QWidget* parent) -> QWidget* {
                 return new GraphView(SceneContext{*s.app.store, *s.app.faces, s.app.scale, s.app.params, *s.app.sink},
                                      parent);
             },
             [](QWidget* view, ViewServices&) { return static_cast<GraphView*>(view)->statusText(); }, false},
            {ViewKind::Colours, QStringLiteral("Kleuren"),
             [](ViewServices& s, QWidget* parent) -> QWidget* {
                 // Both pointers are dereferenced, so this view needs the tables and the colour
                 // dialogs to be set. The block and section views below need only the tables.
                 return new ColourView(*s.tables, s.app.patterns, *s.colourDialogs, parent);
             },
             [](QWidget* view, ViewServices&) { return static_cast<ColourView*>(view)->statusText(); }},
            {ViewKind::Blocks, QStringLiteral("Blokken"),
             [](ViewServices& s, QWidget* parent) -> QWidget* {
                 auto* v = new BlocksTableView(*s.tables, parent);
                 // Without colour dialogs the view keeps its own `chooseMaterial`.
                 if (s.colourDialogs) v->chooseMaterial = s.colourDialogs->chooseMaterial;
                 return v;
             },
             [](QWidget* view, ViewServices&) { return static_cast<BlocksTableView*>(view)->statusText(); }},
            {ViewKind::Section, QStringLiteral("Tekenen"),
             [](ViewServices& s, QWidget* parent) -> QWidget* {
                 auto* v = new SectionView(*s.tables, s.app.patterns, parent);
                 if (s.colourDialogs) v->chooseMaterial = s.colourDialogs->chooseMaterial;
                 return v;
             },
             [](QWidget* view, ViewServices&) { return static_cast<SectionView*>(view)->statusText(); }},
            {ViewKind::Flanking, QStringLiteral("Flankerende elementen"),
             [](ViewServices& s, QWidget* parent) -> QWidget* { return new FlankingTableView(*s.tables, parent); },
             [](QWidget* view, ViewServices&) { return static_cast<FlankingTableView*>(view)->statusText(); }},
        };
        for (ViewTemplate& g : geometryTableTemplates()) t.push_back(std::move(g));
        // The geometry tables were appended at the end, so sorting puts them in the order of
        // ViewKind: a Raster entry (1) would move from behind Flanking (9) to just after Graph
        // (0). Graph has the lowest value and so stays first.
        std::stable_sort(t.begin(), t.end(),
                         [](const ViewTemplate& a, const ViewTemplate& b) { return a.kind < b.kind; });
        return t;
    }();
    return templates;
}

const ViewTemplate* findTemplate(ViewKind kind)
{
    for (const ViewTemplate& t : documentTemplates())
        if (t.kind == kind) return &t;
    return nullptr;
}

}  // namespace velda
