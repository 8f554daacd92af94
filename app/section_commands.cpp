#include "app/section_commands.h"

#include <QAction>
#include <QMdiSubWindow>
#include <algorithm>

#include "app/app_context.h"
#include "app/main_window.h"
#include "views/section/section_view.h"
#include "views/tables/blocks_table_model.h"
#include "views/tables/blocks_table_view.h"

namespace velda {

SectionCommands::SectionCommands(MainWindow& window, AppContext& app) : QObject(&window), m_window(window), m_app(app)
{
    connect(window.action(CmdShowSection), &QAction::triggered, this, [this] { m_window.showView(ViewKind::Section); });
}

SectionView* SectionCommands::view() const
{
    QMdiSubWindow* f = m_window.frame(ViewKind::Section);
    return f ? qobject_cast<SectionView*>(f->widget()) : nullptr;
}

void SectionCommands::viewCreated(QWidget* widget)
{
    auto* v = qobject_cast<SectionView*>(widget);
    if (!v) return;
    connect(v, &SectionView::statusChanged, &m_window, &MainWindow::refreshStatus);
    connect(v, &SectionView::blockSelected, this, [this](int block) {
        // An open blocks table follows the selection; the 3D view has it from the editor.
        QMdiSubWindow* f = m_window.frame(ViewKind::Blocks);
        auto* table = f ? qobject_cast<BlocksTableView*>(f->widget()) : nullptr;
        if (table && block >= 0 && block + BlocksTableModel::kFixedRows < table->grid().rowCount())
            table->selectCell(block + BlocksTableModel::kFixedRows, std::max(table->grid().focusColumn(), 1));
        m_window.updateCommands();
    });
}

void SectionCommands::update() { m_window.action(CmdShowSection)->setEnabled(m_window.document().isOpen()); }

void SectionCommands::bringIntoView(const HistoryEdit& edit)
{
    if (edit.kind != HistoryDrawing) return;
    m_window.showView(ViewKind::Section);
    if (SectionView* v = view()) {
        v->setPlane({edit.column % 3, edit.column / 3});
        v->selectBlock(edit.row);
    }
}

}  // namespace velda
