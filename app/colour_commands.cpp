/*
 * Ties three actions of the main window to the colours table and fills in the functions that table
 * calls for its dialogs. An action finds its table through the window's frames at the moment it
 * runs, so no pointer to a view is kept that could outlive it. The actions need the table to be
 * the active frame, while selecting a colour only needs it to be open.
 */
#include "app/colour_commands.h"

#include <QAction>
#include <QColorDialog>
#include <QMdiArea>
#include <QMessageBox>

#include "app/app_context.h"
#include "app/main_window.h"
#include "views/materials/material_browser.h"
#include "views/materials/pattern_chooser.h"
#include "views/tables_model/colour_table_model.h"

namespace velda {

ColourCommands::ColourCommands(MainWindow& window, AppContext& app)
    : QObject(&window), m_window(window), m_app(app),
      m_browser(new MaterialBrowser(app.databases, app.patterns, &window)),
      m_chooser(new PatternChooser(app.patterns, &window))
{
    m_dialogs.chooseColour = [this](const QColor& initial) -> std::optional<QColor> {
        // Cancelling gives an invalid QColor, which becomes an empty optional so that the caller
        // can tell it from a chosen colour.
        const QColor c = QColorDialog::getColor(initial, &m_window, QString());
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    m_dialogs.choosePattern = [this](int start) { return m_chooser->choose(start); };
    m_dialogs.chooseMaterial = [this] { return m_browser->choose(); };
    // Any answer but Yes counts as no.
    m_dialogs.askYesNo = [this](const QString& q) {
        return QMessageBox::question(&m_window, QStringLiteral("VELDA"), q, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };

    QAction* load = window.action(CmdLoadMaterial);
    QAction* copy = window.action(CmdCopyRow);
    QAction* paste = window.action(CmdPasteRow);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    // Takes a member function so that the three commands share one lookup and one null test; with
    // another frame active the command does nothing.
    auto run = [this](void (ColourView::*fn)()) {
        if (ColourView* v = activeColourView()) (v->*fn)();
    };
    connect(load, &QAction::triggered, this, [run] { run(&ColourView::loadMaterial); });
    connect(copy, &QAction::triggered, this, [run] { run(&ColourView::copyRow); });
    connect(paste, &QAction::triggered, this, [run] { run(&ColourView::pasteRow); });
}

ColourView* ColourCommands::colourView() const
{
    QMdiSubWindow* f = m_window.frame(ViewKind::Colours);
    return f ? qobject_cast<ColourView*>(f->widget()) : nullptr;
}

ColourView* ColourCommands::activeColourView() const
{
    QMdiSubWindow* f = m_window.frame(ViewKind::Colours);
    return f && m_window.mdiArea()->activeSubWindow() == f ? qobject_cast<ColourView*>(f->widget()) : nullptr;
}

void ColourCommands::update()
{
    // Copying needs just the active table; loading and pasting also depend on what the view itself
    // allows at this moment.
    const ColourView* v = activeColourView();
    m_window.action(CmdLoadMaterial)->setEnabled(v && v->canLoadMaterial());
    m_window.action(CmdCopyRow)->setEnabled(v != nullptr);
    m_window.action(CmdPasteRow)->setEnabled(v && v->canPasteRow());
}

void ColourCommands::bringIntoView(const HistoryEdit& edit)
{
    if (edit.kind != HistoryColours) return;
    // Must come before colourView(), which gives null while the table is closed.
    m_window.showView(ViewKind::Colours);
    if (ColourView* v = colourView()) v->selectColour(edit.row, edit.column);
}

void ColourCommands::selectColour(int colour)
{
    if (ColourView* v = colourView()) v->selectColour(colour, ColourNameColumn);
}

}  // namespace velda
