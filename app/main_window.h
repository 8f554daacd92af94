#pragma once
// The main window: a multiple-document area with the child frames of the open model, the menus,
// the toolbar and the status bar, and the commands that act on the document and its 3D view.
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <array>
#include <map>
#include <memory>

#include "app/child_arrangement.h"
#include "app/recent_files.h"
#include "app/status_panes.h"
#include "app/velda_document.h"
#include "app/view_templates.h"
#include "app/window_hooks.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace velda {

struct AppContext;
class ColourCommands;
class FlankingCommands;
class ModelBuildCommands;
class SectionCommands;
class DocumentTableHost;
class GraphView;
class OutputWindows;
class SolveProgressDialog;
class ConvergenceCommands;

/// The command numbers of the menus and the toolbar.
enum Command : int {
    CmdOpen = 57601,
    CmdClose = 57602,
    CmdSave = 57603,
    CmdSaveAs = 57604,
    CmdOpenNext = 32967,
    CmdOpenPrevious = 32968,
    CmdPrinterSetup = 57606,
    CmdExit = 57665,
    CmdUndo = 57643,
    CmdRedo = 57644,
    CmdSolve = 32826,
    CmdShowGraph = 32771,
    CmdShowDimensions = 32919,
    CmdShowColours = 32793,
    CmdShowResults = 32964,
    CmdShowCoordinates = 32925,
    CmdShowRaster = 32775,
    CmdShowClip = 32808,
    CmdTitle = 32813,
    CmdRotate = 32798,
    CmdMove = 32805,
    CmdZoomWindow = 32800,
    CmdZoomIn = 32801,
    CmdZoomOut = 32802,
    CmdZoomTotal = 32803,
    CmdPreviousView = 32804,
    CmdShowMaterials = 32829,
    CmdShowBoundaries = 32811,
    CmdShowTemperatures = 32832,
    CmdTemperatureRange = 32837,
    CmdHideOutline = 32922,
    CmdNoCut = 32809,
    CmdZoomNumbers = 32915,
    CmdLoadMaterial = 32913,
    CmdCopyRow = 32978,
    CmdPasteRow = 32979,
    CmdGraphicalOutput = 32820,
    CmdTextOutput = 32821,
    CmdCascade = 57650,
    CmdTile = 57651,
    CmdDragMode = 32932,
    CmdToolbar = 59392,
    CmdStatusBar = 59393,
    CmdNew = 57600,
    CmdGridPlanes = 33001,
    CmdShowBlocks = 33002,
    CmdShowSection = 33550,
    CmdGradeGrid = 33551,
    CmdRemoveUnusedPlanes = 33552,
    CmdDxfUnderlay = 33553,
    CmdShowFlanking = 33020,
    CmdReportOptions = 33021,
    CmdHelpGuide = 33850,
    CmdAccuracy = 33700,
};

class MainWindow : public QMainWindow, private DocumentUi {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    VeldaDocument& document() { return *m_doc; }
    ModelBuildCommands& modelBuildCommands() { return *m_modelBuild; }
    SectionCommands& sectionCommands() { return *m_sectionCommands; }
    FlankingCommands& flankingCommands() { return *m_flanking; }
    ConvergenceCommands& convergenceCommands() { return *m_convergence; }
    QAction* action(Command c) const { return m_actions.at(c); }
    GraphView* graphView() const;
    QMdiSubWindow* frame(ViewKind kind) const { return m_frames[size_t(kind)]; }
    QMdiArea* mdiArea() const { return m_mdi; }
    QLabel* statusPane() const;
    StatusPanes& statusPanes() const { return *m_panes; }
    RecentFiles& recentFiles() { return m_recent; }
    ColourCommands& colourCommands() { return *m_colourCommands; }
    OutputWindows& outputWindows() { return *m_output; }

    /// Opens a model as the command line, the desktop and the recent files do: asks about unsaved
    /// changes, closes the open model and opens the file. False when cancelled or unreadable.
    bool openPath(const QString& path);
    /// Shows a view of the kind (activating an open one); null when the kind does not exist yet.
    QMdiSubWindow* showView(ViewKind kind);
    /// Moves the child frames to their fractions of the client area; `restore` first brings
    /// minimised and maximised frames back to normal, otherwise they are left as they are.
    void arrangeChildren(bool restore = true);
    /// Writes the active view's text into status pane 0.
    void refreshStatus();
    AppContext& appContext() { return m_app; }

    /// Where tests answer the window's questions and dialogs.
    MainWindowHooks& hooks() { return m_hooks; }
    /// The text of the last save question, asked or answered by a test.
    QString lastSaveQuestion() const { return m_lastSaveQuestion; }

public slots:
    void fileOpen();
    void fileClose();
    bool fileSave();
    bool fileSaveAs();
    void openNeighbour(bool next);
    void editTitle();
    void editDragMode();
    void solve();
    void zoomNumbers();
    void temperatureRange();
    void printerSetup();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // DocumentUi
    std::optional<QString> askSavePath(const QString& current) override;
    SaveChoice askSaveChanges(const QString& documentName, UnsavedWork what) override;
    CalculationResult runCalculation() override;

    /// Brings every command's enabled and checked state up to date; runs on the signals of the
    /// state the rules read, never by hand.
    void updateCommands();
    /// Connects the document's and the child area's change signals to updateCommands.
    void connectCommandState();
    /// Connects a new view's change signals, and the closing of its frame, to updateCommands.
    void watchCommandState(QMdiSubWindow* frame, QWidget* view);
    void createActions();
    void createFileActions();
    void createEditActions();
    void createViewActions();
    void createGraphActions();
    void createOutputActions();
    void createWindowActions();
    void createHelpActions();
    void openGuide();
    /// Shows a table; the geometry tables close the one they take the place of.
    void showTable(ViewKind kind);
    void createMenus();
    void createToolBar();
    void createStatusBar();
    QAction* addCommand(Command id, const QString& text, const QKeySequence& key, const char* icon,
                        const char* themeIcon, void (MainWindow::*slot)());
    void refreshTitles();
    void refreshRecentMenu();
    void documentOpened();
    void documentClosed();
    void closeAllFrames();
    void frameClosed(ViewKind kind);
    void bringIntoView(const HistoryEdit& edit);
    void withGraph(const std::function<void(GraphView&)>& fn);
    void writeParametersAtExit();
    int execTitleDialog(QDialog& d);

    AppContext& m_app;
    std::unique_ptr<VeldaDocument> m_doc;
    DocumentTableHost* m_tableHost = nullptr;
    ColourCommands* m_colourCommands = nullptr;
    ModelBuildCommands* m_modelBuild = nullptr;
    SectionCommands* m_sectionCommands = nullptr;
    FlankingCommands* m_flanking = nullptr;
    ConvergenceCommands* m_convergence = nullptr;
    std::unique_ptr<ViewServices> m_services;
    QMdiArea* m_mdi = nullptr;
    std::array<QPointer<QMdiSubWindow>, kViewKindCount> m_frames{};
    std::map<Command, QAction*> m_actions;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentSeparator = nullptr;
    QAction* m_exitSeparator = nullptr;
    std::vector<QAction*> m_recentActions;
    QToolBar* m_toolBar = nullptr;
    StatusPanes* m_panes = nullptr;
    MainWindowHooks m_hooks;
    QString m_lastSaveQuestion;
    RecentFiles m_recent;
    OutputWindows* m_output = nullptr;
    bool m_closing = false;
};

}  // namespace velda
