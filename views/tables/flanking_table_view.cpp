/*
 * Lets the user define flanking elements, each with an area and a U-line, by typing indices, by
 * clicking two grid points in the 3D view or by accepting a proposal. All these ways change the
 * store first and then meet in edited(), which has the host refresh the views and restores the
 * current cell. The current row decides which element is changed, so a pick selects its row again
 * before it sets anything. What went wrong in a pick or proposal is kept in m_note and shown in
 * the status text.
 */
#include "views/tables/flanking_table_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>

#include "core/model/flanking_proposal.h"
#include "core/model/model_store.h"
#include "core/model/undo_history.h"
#include "views/scene/graph_view.h"
#include "views/scene_model/scene_overlay.h"
#include "views/tables/sheet_cell_writer.h"
#include "views/tables/table_host.h"
#include "views/tables_model/flanking_table_model.h"

namespace velda {

using Model = FlankingTableModel;

namespace {

// The six indices are pairs per axis, lower and upper in turn: {0, 4, 2, 2, 0, 1} reads "x 0-4, y
// 2-2, z 0-1".
QString indices(const std::array<uint16_t, 6>& a)
{
    return QStringLiteral("x %1-%2, y %3-%4, z %5-%6").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]).arg(a[4]).arg(a[5]);
}

}  // namespace

// One line per element, numbered from 1 as the user sees them, with A and U to three decimals: a U
// of 0.25 reads 0.250.
QString proposalText(const std::vector<FlankingElement>& elements)
{
    QString t;
    for (size_t e = 0; e < elements.size(); ++e) {
        const FlankingElement& f = elements[e];
        t += QStringLiteral("Element %1: vlak %2 (A = %3 m²), U-lijn %4 (U = %5 W/(m².K))\n")
                 .arg(e + 1)
                 .arg(indices(f.area))
                 .arg(f.A, 0, 'f', 3)
                 .arg(indices(f.uline))
                 .arg(f.U, 0, 'f', 3);
    }
    return t;
}

FlankingTableView::FlankingTableView(TableHost& host, QWidget* parent)
    : TableView(host, Model::kGridId, TableFocus::Flanking, parent)
{
    // The default answer comes from a message box; as a replaceable function it can also be
    // answered without one.
    confirmProposal = [this](const std::vector<FlankingElement>& p) {
        return QMessageBox::question(this, QStringLiteral("Voorstel flankerende elementen"),
                                     QStringLiteral("De flankerende elementen vervangen door (vlaknummers):\n\n") +
                                         proposalText(p)) == QMessageBox::Yes;
    };
    // The shortcut context includes child widgets, because the keyboard focus is normally in the
    // grid inside this view. The same keys stay free for other windows.
    auto add = [this](const QString& text, const QKeySequence& key, std::function<void()> run) {
        auto* a = new QAction(text, this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, std::move(run));
        addAction(a);
        return a;
    };
    m_clear =
        add(QStringLiteral("Element &wissen"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { clearElement(); });
    m_pickLine = add(QStringLiteral("&U-lijn aanwijzen in de afbeelding"), QKeySequence(Qt::CTRL | Qt::Key_L),
                     [this] { pickInGraphView(FlankingPart::ULine); });
    m_pickArea = add(QStringLiteral("&Vlak aanwijzen in de afbeelding"), QKeySequence(Qt::CTRL | Qt::Key_K),
                     [this] { pickInGraphView(FlankingPart::Area); });
    m_propose = add(QStringLiteral("V&oorstel..."), {}, [this] { propose(); });
    // Indices and coordinates get longer as elements are defined: the columns widen with them.
    for (int c = 1; c < Model::kColumns; ++c) grid().setColumnFollowsContents(c);
}

void FlankingTableView::setUpGrid()
{
    grid().setColumnCount(Model::kColumns);
    grid().setFixedRowCount(Model::kFixedRows);
    grid().setFixedColumnCount(Model::kFixedColumns);
    grid().setRowCount(Model::rowCount());
}

void FlankingTableView::fill()
{
    const ModelStore& s = host().store();
    SheetCellWriter w(grid());
    for (int r = 0; r < Model::rowCount(); ++r)
        for (int c = 0; c < Model::kColumns; ++c) w.write(r, c, Model::cell(s, r, c));
    highlight();
}

int FlankingTableView::currentElement() const { return Model::elementOf(grid().focusRow()); }

// The common end of every change, called after the store has been changed. An old note no longer
// applies and goes first. The host's refresh also covers this table, so the cell is selected only
// afterwards, and column 0 becomes 1 to keep the selection off the first column.
void FlankingTableView::edited(int row, int column)
{
    m_note.clear();
    host().afterDefinitionEdit(HistoryFlanking, row, column);  // every view refreshes, this table too
    if (row >= Model::kFixedRows && row < grid().rowCount()) selectCell(row, std::max(column, 1));
    highlight();
    emit stateChanged();
}

void FlankingTableView::onEndEdit(int row, int column, const QString& text, int key)
{
    // A refused index never reaches the store; the refill removes the typed text before the reason
    // is reported.
    if (grid().isModified() && key != Qt::Key_Escape) {
        if (const auto why = Model::indexRefusal(column, text.toStdString())) {
            refill();
            return refuseEdit(*why);
        }
    }
    if (!grid().isModified() || !Model::commitEdit(host().store(), row, column, text.toStdString())) {
        refill();  // the stored value again
        return;
    }
    edited(row, column);
}

// Returns false, without an undo state, when no element is current or clearFlankingElement reports
// that it did nothing.
bool FlankingTableView::clearElement()
{
    const int e = currentElement();
    if (e < 0 || !clearFlankingElement(host().store(), e)) return false;
    edited(e + Model::kFixedRows, grid().focusColumn());
    return true;
}

// Sets one part of the current element. Indices equal to the stored ones return false early, so
// picking the same part twice adds no undo state.
bool FlankingTableView::setPart(FlankingPart part, const std::array<uint16_t, 6>& indices)
{
    const int e = currentElement();
    if (e < 0) return false;
    const FlankingElement& f = host().store().flanking[size_t(e)];
    if ((part == FlankingPart::Area ? f.area : f.uline) == indices) return false;
    if (!setFlankingPart(host().store(), e, part, indices)) return false;
    edited(e + Model::kFixedRows, part == FlankingPart::Area ? Model::kFirstAreaColumn : Model::kFirstLineColumn);
    return true;
}

bool FlankingTableView::setPartFromPoints(FlankingPart part, GridPoint p, GridPoint q)
{
    // In a model one cell thick either face of the section will do: the points go to its front.
    const ModelStore& s = host().store();
    // The first axis with a single cell is flattened, tested in the order z, y, x. With nz = 1 the
    // points (3, 2, 1) and (7, 2, 0) become (3, 2, 0) and (7, 2, 0), which lie on one grid line.
    // −1 means no axis is that thin, and the points stay as picked.
    const int thin = s.nz() == 1 ? 2 : s.ny() == 1 ? 1 : s.nx() == 1 ? 0 : -1;
    if (thin >= 0) p[size_t(thin)] = q[size_t(thin)] = 0;
    const auto box = part == FlankingPart::Area ? areaBetween(host().store(), p, q) : ulineBetween(p, q);
    // Without a box the element keeps its part; the note names the points as they were used, after
    // any flattening.
    if (!box) {
        const QString points =
            QStringLiteral("(%1, %2, %3) en (%4, %5, %6)").arg(p[0]).arg(p[1]).arg(p[2]).arg(q[0]).arg(q[1]).arg(q[2]);
        m_note = part == FlankingPart::Area
                     ? QStringLiteral("De punten %1 geven geen rechthoek in één rastervlak: geen vlak ingesteld.")
                           .arg(points)
                     : QStringLiteral("De punten %1 liggen niet op één rasterlijn: geen U-lijn ingesteld.").arg(points);
        emit stateChanged();
        return false;
    }
    return setPart(part, *box);
}

// Only starts the pick: true means that the 3D view is waiting for clicks, not that a part was
// set. The element is fixed now, so moving to another row in the meantime does not redirect the
// result.
bool FlankingTableView::pickInGraphView(FlankingPart part)
{
    GraphView* g = host().graphView();
    const int e = currentElement();
    if (!g || e < 0) return false;
    const QString prompt =
        part == FlankingPart::ULine
            ? QStringLiteral("Element %1: klik bij twee rasterpunten op één rasterlijn voor de U-lijn (Esc breekt af).")
                  .arg(e + 1)
            : QStringLiteral("Element %1: klik bij twee rasterpunten, de hoeken van het vlak (Esc breekt af).")
                  .arg(e + 1);
    // The table may be closed before the second click: the pick then sets nothing.
    QPointer<FlankingTableView> self(this);
    g->pickGridPoints(2, prompt, [self, this, part, e](const std::vector<GridPoint>& points) {
        // This test must stay ahead of any use of the view's members, since `this` may be gone by
        // then. Anything but two points also changes nothing.
        if (!self || points.size() != 2) return;
        // Back to the table, which shows the element and, in the status bar, what came of it.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
                if (frame->mdiArea()) frame->mdiArea()->setActiveSubWindow(frame);
                break;
            }
        // Needed before setPartFromPoints, which works on the current element: the selection may
        // have moved since the pick began.
        selectCell(e + Model::kFixedRows, std::max(grid().focusColumn(), 1));
        grid().setFocus();
        setPartFromPoints(part, points[0], points[1]);
    });
    return true;
}

// Nothing is changed until the user agrees. With no proposal the note explains why; without a
// confirmation function the proposal counts as declined.
bool FlankingTableView::propose()
{
    ModelStore& s = host().store();
    const std::vector<FlankingElement> p = proposeFlankingElements(s);
    if (p.empty()) {
        m_note = QStringLiteral(
            "Geen voorstel: geen vlakke constructie tussen twee randvoorwaarden aan de einden van een 2D-detail.");
        emit stateChanged();
        return false;
    }
    if (!confirmProposal || !confirmProposal(p)) return false;
    applyFlankingProposal(s, p);
    edited(1, grid().focusColumn());
    return true;
}

// The note goes in front of the element's own text and stays there until an edit clears it or
// another note replaces it.
QString FlankingTableView::statusText() const
{
    const QString t = QString::fromStdString(flankingStatusText(host().store(), currentElement()));
    return m_note.isEmpty() ? t : m_note + QLatin1Char(' ') + t;
}

// Does nothing while another table has the 3D view's attention, so a refill of this table cannot
// replace that table's highlight.
void FlankingTableView::highlight()
{
    GraphView* g = host().graphView();
    if (!g || g->tableFocus() != TableFocus::Flanking) return;
    TableHighlight h;
    h.focus = TableFocus::Flanking;
    h.element = currentElement();
    g->setHighlight(h);
}

void FlankingTableView::onFocusCell(int, int)
{
    highlight();
    emit currentElementChanged(currentElement());
    emit stateChanged();
}

void FlankingTableView::tellGraphView()
{
    if (GraphView* g = host().graphView()) {
        // The focus must be set first: highlight() returns at once while it belongs to another
        // table.
        g->setTableFocus(TableFocus::Flanking);
        highlight();
    }
}

void FlankingTableView::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    menu.addActions({m_pickLine, m_pickArea, m_clear});
    menu.addSeparator();
    menu.addAction(m_propose);
    menu.exec(e->globalPos());
}

}  // namespace velda
