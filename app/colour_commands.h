#pragma once
// The colours table's commands in the main window ("Inladen Materiaal...", "Kopieer Rij",
// "Plak Rij"), its dialogs (the material browser and the pattern chooser, created once and
// reused), and bringing a colour edit into view after undo or redo.
#include <QObject>

#include "core/model/undo_history.h"
#include "views/tables/colour_view.h"

namespace velda {

struct AppContext;
class MainWindow;
class MaterialBrowser;
class PatternChooser;

class ColourCommands : public QObject {
    Q_OBJECT
public:
    ColourCommands(MainWindow& window, AppContext& app);

    /// What the colours table opens; tests replace the functions to answer.
    ColourDialogs& dialogs() { return m_dialogs; }

    /// The open colours table, or null.
    ColourView* colourView() const;
    /// Enables and disables the three commands for the active view.
    void update();
    /// Opens the colours table when it is closed and selects the edit's colour and column.
    void bringIntoView(const HistoryEdit& edit);
    /// Selects a colour's name cell, as picking in the 3D view does (only when the table is open).
    void selectColour(int colour);

private:
    ColourView* activeColourView() const;

    MainWindow& m_window;
    AppContext& m_app;
    ColourDialogs m_dialogs;
    MaterialBrowser* m_browser;
    PatternChooser* m_chooser;
};

}  // namespace velda
