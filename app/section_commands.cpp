/*
 * Carries out the section editor's menu commands and keeps the editor in step with the blocks and
 * flanking-elements tables. Each command checks that a document is open, asks for what it needs
 * through a replaceable function, changes the store or the editor, and reports by its return value
 * whether it did anything. The two grid commands call afterModelEdit() only after the store has
 * really changed, so a cancelled or empty command adds no undo state. Views are looked up in the
 * main window at each use, since the user may open and close them at any time; viewCreated() must
 * be called for each new one to connect it. The flag m_following stops the editor and the blocks
 * table from answering each other's selection.
 */
#include "app/section_commands.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMdiSubWindow>
#include <algorithm>

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/number_form_dialog.h"
#include "core/model/grid_planes.h"
#include "core/model/model_store.h"
#include "core/model/unused_planes.h"
#include "views/section/section_view.h"
#include "views/tables/blocks_table_view.h"
#include "views/tables/flanking_table_view.h"
#include "views/tables_model/blocks_table_model.h"

namespace velda {

// The window must have made its actions by now. The ask functions get their dialogs here and can
// be replaced afterwards, as the commands call them through the members.
SectionCommands::SectionCommands(MainWindow& window, AppContext& app) : QObject(&window), m_window(window), m_app(app)
{
    connect(window.action(CmdShowSection), &QAction::triggered, this, [this] { m_window.showView(ViewKind::Section); });
    connect(window.action(CmdGradeGrid), &QAction::triggered, this, [this] { gradeGrid(); });
    connect(window.action(CmdRemoveUnusedPlanes), &QAction::triggered, this, [this] { removeUnusedPlanes(); });
    connect(window.action(CmdDxfUnderlay), &QAction::triggered, this, [this] { loadDxfUnderlay(); });
    // An empty path means that the dialog was cancelled. m_dxfFolder is empty at first and later
    // holds the folder of the last file chosen.
    askDxfPath = [this]() -> std::optional<QString> {
        const QString path =
            QFileDialog::getOpenFileName(&m_window, QStringLiteral("DXF onderlegger"), m_dxfFolder,
                                         QStringLiteral("DXF-tekeningen (*.dxf *.DXF);;Alle bestanden (*)"));
        if (path.isEmpty()) return std::nullopt;
        return path;
    };
    askDxfUnit = [this]() -> std::optional<DxfUnit> {
        // The first entry is the one preselected in the list below, so the unit from the drawing
        // itself has to stay in front.
        static const std::pair<const char*, DxfUnit> kUnits[] = {
            {"Uit de tekening ($INSUNITS; zonder: mm)", DxfUnit::FromFile},
            {"mm", DxfUnit::Millimetre},
            {"cm", DxfUnit::Centimetre},
            {"dm", DxfUnit::Decimetre},
            {"m", DxfUnit::Metre},
            {"inch", DxfUnit::Inch},
            {"voet", DxfUnit::Foot}};
        QStringList items;
        for (const auto& u : kUnits) items << QString::fromUtf8(u.first);
        bool ok = false;
        const QString chosen = QInputDialog::getItem(&m_window, QStringLiteral("DXF onderlegger"),
                                                     QStringLiteral("Eenheid van de tekening:"), items, 0, false, &ok);
        if (!ok) return std::nullopt;
        // The dialog returns the text, which is looked up again to find its unit. A text that is
        // not found gives -1, which the maximum turns into the first entry.
        return kUnits[std::max<qsizetype>(items.indexOf(chosen), 0)].second;
    };
    askGrading = [this]() -> std::optional<GridGrading> {
        // The dialog speaks metres; the grading takes model units.
        const double mpu = m_app.store->grun > 0 ? m_app.store->grun : 1.0;
        NumberFormDialog d(QStringLiteral("Raster verfijnen"), &m_window);
        const int cell = d.addField(QStringLiteral("Grootste cel (m)"), m_lastGrading.maxCell * mpu, 1e-6, 1e6);
        const int ratio = d.addField(QStringLiteral("Groeifactor"), m_lastGrading.ratio, 1.01, 100);
        const int boundary =
            d.addField(QStringLiteral("Cel aan materiaalgrens (m, 0: vrij)"), m_lastGrading.boundaryCell * mpu, 0, 1e6);
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        // Lengths go back to model units while the growth factor has none: with grun 0.001, a
        // typed 0.05 m becomes 0.05 / 0.001 = 50 units. The answers are kept as the next proposal.
        m_lastGrading = {d.value(cell) / mpu, d.value(ratio), d.value(boundary) / mpu};
        return m_lastGrading;
    };
}

bool SectionCommands::gradeGrid()
{
    VeldaDocument& doc = m_window.document();
    if (!doc.isOpen()) return false;
    if (m_lastGrading.maxCell <= 0) {
        // The first proposal: cells of a twentieth of the object's largest side, at most 5 cm.
        const ModelStore& s = *m_app.store;
        const double largest = std::max({s.extents.X, s.extents.Y, s.extents.Z});
        const double fiveCm = 0.05 / (s.grun > 0 ? s.grun : 1.0);
        // In a model in millimetres (grun 0.001) fiveCm is 50. An object of 400 gets min(20, 50) =
        // 20, one of 3000 gets min(150, 50) = 50.
        m_lastGrading.maxCell = std::min(largest / 20, fiveCm);
    }
    const std::optional<GridGrading> g = askGrading();
    if (!g) return false;
    int added = 0;
    // The axes with more than one cell, and the two that the section editor draws when it is open:
    // a drawn section one cell thick stays so.
    std::array<bool, 3> axes = defaultRefineAxes(*m_app.store);
    if (const SectionView* v = view())
        axes[size_t(sectionU(v->plane().normal))] = axes[size_t(sectionV(v->plane().normal))] = true;
    // The qualified name is needed, as the member function of the same name hides the free one.
    if (!velda::gradeGrid(*m_app.store, *g, axes, *m_app.sink, &added)) return false;
    if (added == 0) return false;  // the grid follows the rule already: nothing to undo
    doc.afterModelEdit(HistoryGrid, 0, 0);
    return true;
}

// The editor is opened only after the file has been read, so cancelling either question or failing
// to read leaves the windows and an underlay already shown as they were.
bool SectionCommands::loadDxfUnderlay()
{
    if (!m_window.document().isOpen()) return false;
    const std::optional<QString> path = askDxfPath();
    if (!path) return false;
    // Remembered before the unit is asked, so the folder is kept even when that second question is
    // cancelled.
    m_dxfFolder = QFileInfo(*path).absolutePath();
    const std::optional<DxfUnit> unit = askDxfUnit();
    if (!unit) return false;
    DxfReadOptions options;
    options.unit = *unit;
    DxfUnderlay dxf;
    const FileResult r = readDxfUnderlay(path->toStdString(), options, dxf);
    if (!r.ok()) {
        m_app.sink->showResult(r);
        return false;
    }
    // view() finds only an editor that is open, so it has to be shown before it is looked up.
    m_window.showView(ViewKind::Section);
    SectionView* v = view();
    if (!v) return false;
    v->setDxfUnderlay(std::move(dxf));
    return true;
}

// The removal happens inside the condition: the test for an open document must stay in front of
// it, so that the store is not touched without one. A count of 0 means nothing changed and no undo
// state is made.
bool SectionCommands::removeUnusedPlanes()
{
    VeldaDocument& doc = m_window.document();
    if (!doc.isOpen() || velda::removeUnusedPlanes(*m_app.store) == 0) return false;
    doc.afterModelEdit(HistoryGrid, 0, 0);
    return true;
}

// Asks the window each time instead of keeping a pointer, which would dangle once the editor is
// closed. The two table lookups below work the same way.
SectionView* SectionCommands::view() const
{
    QMdiSubWindow* f = m_window.frame(ViewKind::Section);
    return f ? qobject_cast<SectionView*>(f->widget()) : nullptr;
}

BlocksTableView* SectionCommands::blocksTable() const
{
    QMdiSubWindow* f = m_window.frame(ViewKind::Blocks);
    return f ? qobject_cast<BlocksTableView*>(f->widget()) : nullptr;
}

FlankingTableView* SectionCommands::flankingTable() const
{
    QMdiSubWindow* f = m_window.frame(ViewKind::Flanking);
    return f ? qobject_cast<FlankingTableView*>(f->widget()) : nullptr;
}

// Block b stands in row b + kFixedRows, below the table's fixed rows. A negative block (no
// selection) or one past the last row leaves the table alone. The column in focus is kept, but is
// at least 1.
void SectionCommands::tableFollows(int block)
{
    BlocksTableView* table = blocksTable();
    if (m_following || !table || block < 0 || block + BlocksTableModel::kFixedRows >= table->grid().rowCount()) return;
    // Selecting the cell can make the table send currentBlockChanged at once, which calls
    // editorFollows(); the flag makes that call return. It works because the signals are delivered
    // directly, within this call.
    m_following = true;
    table->selectCell(block + BlocksTableModel::kFixedRows, std::max(table->grid().focusColumn(), 1));
    m_following = false;
}

void SectionCommands::editorFollows(int block)
{
    SectionView* v = view();
    if (m_following || !v) return;
    m_following = true;
    v->showBlock(block);
    m_following = false;
}

// Call this once for each new view: a second call for the same widget would connect its signals
// twice.
void SectionCommands::viewCreated(QWidget* widget)
{
    if (auto* table = qobject_cast<BlocksTableView*>(widget)) {
        // Made after the editor: the table starts at the editor's selection, the editor at the
        // table's first row when it has none.
        const SectionView* v = view();
        // Without an editor the selection counts as -1, the same as an editor with nothing
        // selected.
        if (const int selected = v ? v->selectedBlock() : -1; selected >= 0) {
            table->ensureCreated();  // not yet connected: its first row goes nowhere
            tableFollows(selected);
        }
        connect(table, &BlocksTableView::currentBlockChanged, this, &SectionCommands::editorFollows);
        return;
    }
    if (auto* table = qobject_cast<FlankingTableView*>(widget)) {
        // The editor draws the table's current element until the table closes.
        connect(table, &FlankingTableView::currentElementChanged, this, [this](int element) {
            if (SectionView* v = view()) v->setFlankingElement(element);
        });
        // By the time destroyed() is sent the table is no longer a FlankingTableView, so this uses
        // only the editor and not the table.
        connect(table, &QObject::destroyed, this, [this] {
            if (SectionView* v = view()) v->setFlankingElement(-1);
        });
        return;
    }
    auto* v = qobject_cast<SectionView*>(widget);
    if (!v) return;
    connect(v, &SectionView::statusChanged, &m_window, &MainWindow::refreshStatus);
    // The 3D view has the selection from the editor.
    connect(v, &SectionView::blockSelected, this, &SectionCommands::tableFollows);
    // The editor's blockSelected is already connected here; m_following in editorFollows() keeps
    // its answer from moving the table.
    if (const BlocksTableView* table = blocksTable()) editorFollows(table->currentBlock());
    if (const FlankingTableView* table = flankingTable()) v->setFlankingElement(table->currentElement());
}

void SectionCommands::update()
{
    const bool open = m_window.document().isOpen();
    for (Command c : {CmdShowSection, CmdGradeGrid, CmdRemoveUnusedPlanes, CmdDxfUnderlay})
        m_window.action(c)->setEnabled(open);
}

void SectionCommands::bringIntoView(const HistoryEdit& edit)
{
    // Edits of other kinds do not carry a section plane in their column.
    if (edit.kind != HistoryDrawing) return;
    m_window.showView(ViewKind::Section);
    if (SectionView* v = view()) {
        // The column packs the two numbers of the plane: 7 gives 7 % 3 = 1 and 7 / 3 = 2. The
        // plane is set before the block is selected, so the selection is made in the section the
        // edit belongs to.
        v->setPlane({edit.column % 3, edit.column / 3});
        v->selectBlock(edit.row);
    }
}

}  // namespace velda
