/*
 * Builds the main window and ties one open document to its child views, menus, tool bar and status
 * bar. Commands are actions kept in one map: they are made first, then placed by identifier, and
 * updateCommands sets their states when the document, the MDI area or a view signals a change.
 * showView keeps at most one frame per view kind in m_frames, which the layout and the status text
 * read. Replacing the document has a fixed order: ask about unsaved work, close the model, open
 * the next. m_closing silences the frame callbacks while the frames are deleted together.
 */
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QUrl>

#include "app/app_context.h"
#include "app/camera_numbers_dialog.h"
#include "app/colour_commands.h"
#include "app/convergence_commands.h"
#include "app/document_table_host.h"
#include "app/drag_mode_dialog.h"
#include "app/flanking_commands.h"
#include "app/geometry_tables.h"
#include "app/menu_style.h"
#include "app/model_build_commands.h"
#include "app/open_model_dialog.h"
#include "app/output_windows.h"
#include "app/section_commands.h"
#include "app/solve_progress_dialog.h"
#include "app/temperature_range_dialog.h"
#include "app/title_dialog.h"
#include "app/window_action.h"
#include "core/model/parameter_file.h"
#include "core/model/program_folder.h"
#include "core/solver/solve_driver.h"
#include "core/solver/thread_choice.h"
#include "views/scene/graph_view.h"
#include "views/tables/table_view.h"

/// The icons live in the static GUI library: register them before the first use.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace velda {

namespace {

/// A child frame that only the program closes (the 3D view lives as long as the document).
class FixedSubWindow : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;
    // showView copies this from the view's template; closeAllFrames sets it just before it deletes
    // the frame.
    bool allowClose = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // An ignored close event leaves the frame open, whichever way the close was asked for: the
        // system menu, a key or a call of close().
        if (!allowClose) {
            e->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(e);
    }
};

/// One pixel of OpenGL in the window's own colour.
class PlainGlWidget : public QOpenGLWidget {
public:
    explicit PlainGlWidget(QWidget* parent) : QOpenGLWidget(parent) { setFixedSize(1, 1); }

protected:
    void paintGL() override
    {
        // The colour is read from the palette at each paint, so the pixel goes on blending in when
        // the palette changes.
        const QColor c = palette().color(QPalette::Window);
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(float(c.redF()), float(c.greenF()), float(c.blueF()), 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
    }
};

/// Hands the store to a calculation for as long as it lives.
class StoreHandover {
public:
    StoreHandover(QMdiArea& area, GraphView* graph) : m_area(area), m_graph(graph)
    {
        // The view is told first, before the area stops repainting; the destructor undoes the two
        // steps in the reverse order. As both are tied to the object's life, an early exit from
        // the scope gives the store back as well.
        if (m_graph) m_graph->setStoreBusy(true);
        m_area.setUpdatesEnabled(false);
    }
    ~StoreHandover()
    {
        m_area.setUpdatesEnabled(true);
        if (m_graph) m_graph->setStoreBusy(false);
    }
    StoreHandover(const StoreHandover&) = delete;
    StoreHandover& operator=(const StoreHandover&) = delete;

private:
    QMdiArea& m_area;
    // A guarded pointer: it may be null from the start, when no 3D view is open, and it turns null
    // if the view is destroyed during the calculation. The destructor then skips the view.
    QPointer<GraphView> m_graph;
};

}  // namespace

// The order of construction matters. The icons are registered before the first one is loaded, the
// actions exist before the menus and the tool bar look them up, and the status panes exist before
// a document signal is connected to them. The command states are connected last, so that
// updateCommands runs after the window's own handlers of the same signal.
MainWindow::MainWindow(AppContext& app, QWidget* parent) : QMainWindow(parent), m_app(app)
{
    DocumentUi& ui = *this;
    m_doc.reset(new VeldaDocument(app, ui));
    initIconResources();
    m_tableHost = new DocumentTableHost(
        app, *m_doc, [this] { return graphView(); }, this);
    // The colour dialogs are still missing from these services, because the object that owns them
    // is made further down. They are filled in there, before showView can hand the services to a
    // view.
    m_services = std::make_unique<ViewServices>(ViewServices{app, *m_doc, m_tableHost});
    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // The viewport is watched rather than the area itself, as it is the viewport's size that
    // arrangeChildren divides among the frames.
    m_mdi->viewport()->installEventFilter(this);
    setWindowIcon(QIcon(QStringLiteral(":/icons/velda.svg")));
    createActions();
    m_colourCommands = new ColourCommands(*this, app);
    m_modelBuild = new ModelBuildCommands(*this, app);
    m_sectionCommands = new SectionCommands(*this, app);
    m_flanking = new FlankingCommands(*this, app);
    m_convergence = new ConvergenceCommands(*this, app);
    m_services->colourDialogs = &m_colourCommands->dialogs();
    createMenus();
    createToolBar();
    createStatusBar();
    m_recent.load();
    refreshRecentMenu();

    connect(m_doc.get(), &VeldaDocument::titlesChanged, this, &MainWindow::refreshTitles);
    // This connection is made before the one to updateCommands, and Qt calls slots in the order of
    // connection: the frames of the new document exist by the time the commands are judged.
    connect(m_doc.get(), &VeldaDocument::opened, this, &MainWindow::documentOpened);
    connect(m_doc.get(), &VeldaDocument::savedAs, this, [this](const QString& path) {
        m_recent.add(path);
        refreshRecentMenu();
    });
    // The frames go at this signal, ahead of closed, so that no view is left to read the model
    // once it has gone.
    connect(m_doc.get(), &VeldaDocument::aboutToClose, this, &MainWindow::closeAllFrames);
    connect(m_doc.get(), &VeldaDocument::closed, this, &MainWindow::documentClosed);
    connect(m_doc.get(), &VeldaDocument::modelChanged, this, [this] {
        withGraph([this](GraphView& g) {
            // An edit leaves no field: a temperature display turns back to the materials.
            if (g.displayMode() == DisplayMode::Temperatures && !m_app.store->fieldPresent)
                g.setDisplayMode(DisplayMode::Materials);
            g.rebuild();
        });
    });
    connect(m_doc.get(), &VeldaDocument::cutBoxChanged, this, [this] { followCutBox(*this); });
    connect(m_doc.get(), &VeldaDocument::bringIntoView, this, &MainWindow::bringIntoView);
    // A calculation that gives a field switches the 3D view to temperatures, whatever it showed
    // before. Without a field the display mode is kept, unless it was the temperatures.
    connect(m_doc.get(), &VeldaDocument::calculated, this, [this](bool field) {
        withGraph([field](GraphView& g) {
            if (field)
                g.setDisplayMode(DisplayMode::Temperatures);
            else if (g.displayMode() == DisplayMode::Temperatures)
                g.setDisplayMode(DisplayMode::Materials);  // no field, no temperatures to show
            else
                g.rebuild();
        });
    });
    // createStatusBar has made m_panes by now; connecting earlier would pass a receiver that does
    // not exist.
    connect(m_doc.get(), &VeldaDocument::calculationStateChanged, m_panes, &StatusPanes::setCalculationState);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::refreshStatus);
    refreshTitles();
    connectCommandState();
}

void MainWindow::connectCommandState()
{
    // Every enable rule of updateCommands reads the document, the active child or the 3D view:
    // each change of them is announced by one of these signals (and the views' own, which
    // watchCommandState connects), so that no command has to bring the states up to date.
    VeldaDocument* d = m_doc.get();
    // One loop can connect these signals because they share one signature. The calculated signal
    // carries a bool, so its pointer has another type and it is connected separately below.
    for (auto signal :
         {&VeldaDocument::opened, &VeldaDocument::closed, &VeldaDocument::titlesChanged, &VeldaDocument::modelChanged,
          &VeldaDocument::cutBoxChanged, &VeldaDocument::resultsChanged, &VeldaDocument::calculationStarted})
        connect(d, signal, this, &MainWindow::updateCommands);
    connect(d, &VeldaDocument::calculated, this, &MainWindow::updateCommands);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::updateCommands);
    updateCommands();
}

void MainWindow::watchCommandState(QMdiSubWindow* frame, QWidget* view)
{
    // Connected after the view's own wiring, so that the commands see the state it leaves.
    if (auto* g = qobject_cast<GraphView*>(view))
        connect(g, &GraphView::viewChanged, this, &MainWindow::updateCommands);
    if (auto* t = qobject_cast<TableView*>(view))
        connect(t, &TableView::stateChanged, this, &MainWindow::updateCommands);
    // showView connected frameClosed to the same signal earlier, so the entry in m_frames is
    // already cleared when the commands are updated. While the frames are deleted together the
    // update is skipped, as the views it reads are then disappearing one by one.
    connect(frame, &QObject::destroyed, this, [this] {
        if (!m_closing) updateCommands();
    });
}

MainWindow::~MainWindow()
{
    // The frames go first, while the actions and the document they report to still exist.
    m_closing = true;
    // Deleting the active frame makes the area activate another one. Without this disconnection
    // that signal would still reach refreshStatus and updateCommands in a window that is being
    // destroyed.
    m_mdi->disconnect(this);
    closeAllFrames();
}

// Makes one action and files it under its identifier, where the menus, the tool bar and
// updateCommands find it. The part of the text after the tab is only shown; the key works through
// the separate key argument. With a null slot nothing is connected here, and the caller can
// connect the returned action itself.
QAction* MainWindow::addCommand(Command id, const QString& text, const QKeySequence& key, const char* icon,
                                const char* themeIcon, void (MainWindow::*slot)())
{
    auto* a = new QAction(text, this);
    if (!key.isEmpty()) a->setShortcut(key);
    if (icon) {
        const QIcon own(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(icon)));
        // The desktop theme's icon is preferred; the program's own one is the fallback for a theme
        // that lacks it.
        a->setIcon(themeIcon ? QIcon::fromTheme(QString::fromLatin1(themeIcon), own) : own);
    }
    a->setToolTip(menuTextTip(text));
    a->setStatusTip(menuTextTip(text));
    if (slot) connect(a, &QAction::triggered, this, slot);
    m_actions[id] = a;
    addAction(a);  // the shortcuts work wherever the focus is
    return a;
}

void MainWindow::createActions()
{
    // The output step also creates m_output, which the printer set-up and both output commands
    // use, so it has to run before any command can be triggered.
    createFileActions();
    createEditActions();
    createViewActions();
    createGraphActions();
    createOutputActions();
    createWindowActions();
    createHelpActions();
}

void MainWindow::createFileActions()
{
    using K = QKeySequence;
    addCommand(CmdNew, QStringLiteral("&Nieuw...\tCtrl+N"), K(Qt::CTRL | Qt::Key_N), nullptr, "document-new", nullptr);
    addCommand(CmdGridPlanes, QStringLiteral("&Rastervlakken..."), {}, nullptr, nullptr, nullptr);
    addCommand(CmdGradeGrid, QStringLiteral("Raster ver&fijnen..."), {}, nullptr, nullptr, nullptr);
    addCommand(CmdDxfUnderlay, QStringLiteral("DXF &onderlegger..."), {}, nullptr, nullptr, nullptr);
    addCommand(CmdRemoveUnusedPlanes, QStringLiteral("Ongebruikte vlakken ver&wijderen"), {}, nullptr, nullptr,
               nullptr);
    addCommand(CmdOpen, QStringLiteral("&Open...\tCtrl+O"), K(Qt::CTRL | Qt::Key_O), "open", "document-open",
               &MainWindow::fileOpen);
    addCommand(CmdClose, QStringLiteral("Sl&uiten"), {}, nullptr, nullptr, &MainWindow::fileClose);
    // fileSave and fileSaveAs return a bool, which does not fit addCommand's slot type of void
    // without arguments. A lambda that drops the result is connected instead.
    connect(addCommand(CmdSave, QStringLiteral("Op&slaan\tCtrl+S"), K(Qt::CTRL | Qt::Key_S), "save", "document-save",
                       nullptr),
            &QAction::triggered, this, [this] { fileSave(); });
    connect(addCommand(CmdSaveAs, QStringLiteral("Opslaan &Als..."), {}, nullptr, nullptr, nullptr),
            &QAction::triggered, this, [this] { fileSaveAs(); });
    connect(addCommand(CmdOpenNext, QStringLiteral("Open &Volgende\tCtrl+Pg Dn"), K(Qt::CTRL | Qt::Key_PageDown),
                       "open-next", "go-next", nullptr),
            &QAction::triggered, this, [this] { openNeighbour(true); });
    connect(addCommand(CmdOpenPrevious, QStringLiteral("Open Vo&rige\tCtrl+Pg Up"), K(Qt::CTRL | Qt::Key_PageUp),
                       "open-previous", "go-previous", nullptr),
            &QAction::triggered, this, [this] { openNeighbour(false); });
    connect(addCommand(CmdPrinterSetup, QStringLiteral("&Printerinstelling..."), {}, nullptr, nullptr, nullptr),
            &QAction::triggered, this, [this] { printerSetup(); });
    // Exit goes through close(), so closeEvent asks about unsaved work just as it does for the
    // window's own close button.
    connect(addCommand(CmdExit, QStringLiteral("A&fsluiten"), {}, nullptr, nullptr, nullptr), &QAction::triggered, this,
            &QWidget::close);
}

/// Undo, redo and the calculation.
void MainWindow::createEditActions()
{
    using K = QKeySequence;
    connect(addCommand(CmdUndo, QStringLiteral("Onge&daan maken\tCtrl+Z"), K(Qt::CTRL | Qt::Key_Z), nullptr, nullptr,
                       nullptr),
            &QAction::triggered, this, [this] { m_doc->undo(); });
    connect(addCommand(CmdRedo, QStringLiteral("Op&nieuw\tCtrl+Y"), K(Qt::CTRL | Qt::Key_Y), nullptr, nullptr, nullptr),
            &QAction::triggered, this, [this] { m_doc->redo(); });
    addCommand(CmdSolve, QStringLiteral("Oplossen &Stelsel"), {}, "solve", nullptr, &MainWindow::solve);
    addCommand(CmdReportOptions, QStringLiteral("Rapporta&ge..."), {}, nullptr, nullptr, nullptr);
    addCommand(CmdAccuracy, QStringLiteral("&Nauwkeurigheid..."), {}, nullptr, nullptr, nullptr);
}

/// The 3D view and the tables.
void MainWindow::createViewActions()
{
    using K = QKeySequence;
    connect(addCommand(CmdShowGraph, QStringLiteral("&Afbeelding\tCtrl+Alt+I"), K(Qt::CTRL | Qt::ALT | Qt::Key_I),
                       "view-3d", nullptr, nullptr),
            &QAction::triggered, this, [this] { showView(ViewKind::Graph); });
    addCommand(CmdShowSection, QStringLiteral("&Tekenen\tCtrl+Alt+E"), K(Qt::CTRL | Qt::ALT | Qt::Key_E), nullptr,
               nullptr, nullptr);
    struct TableCommand {
        Command id;
        const char* text;
        QKeySequence key;
        const char* icon;
        ViewKind kind;
    };
    const TableCommand tables[] = {
        {CmdShowDimensions, "Af&metingen\tCtrl+Alt+D", K(Qt::CTRL | Qt::ALT | Qt::Key_D), "view-dimensions",
         ViewKind::Dimensions},
        {CmdShowColours, "&Kleuren\tCtrl+Alt+C", K(Qt::CTRL | Qt::ALT | Qt::Key_C), "view-colours", ViewKind::Colours},
        {CmdShowResults, "&Resultaten\tCtrl+Alt+R", K(Qt::CTRL | Qt::ALT | Qt::Key_R), "view-results",
         ViewKind::Results},
        {CmdShowCoordinates, "Co&ördinaten\tCtrl+Alt+O", K(Qt::CTRL | Qt::ALT | Qt::Key_O), nullptr,
         ViewKind::Coordinates},
        {CmdShowRaster, "&Raster\tCtrl+Alt+G", K(Qt::CTRL | Qt::ALT | Qt::Key_G), nullptr, ViewKind::Raster},
        {CmdShowClip, "&Snij Object\tCtrl+Alt+L", K(Qt::CTRL | Qt::ALT | Qt::Key_L), "view-cut", ViewKind::Clip},
        {CmdShowBlocks, "&Blokken\tCtrl+Alt+B", K(Qt::CTRL | Qt::ALT | Qt::Key_B), nullptr, ViewKind::Blocks},
        {CmdShowFlanking, "&Flankerende elementen\tCtrl+Alt+F", K(Qt::CTRL | Qt::ALT | Qt::Key_F), nullptr,
         ViewKind::Flanking},
    };
    for (const TableCommand& t : tables) {
        // The kind is copied for the lambda, since t refers to a local array that is gone when the
        // action is triggered.
        const ViewKind kind = t.kind;
        connect(addCommand(t.id, QString::fromUtf8(t.text), t.key, t.icon, nullptr, nullptr), &QAction::triggered, this,
                [this, kind] { showTable(kind); });
    }
}

// Opens a table after closing the ones it cannot stand beside. Blocks excludes Raster, Coordinates
// and Dimensions; each of those three excludes Blocks and the other two. Colours, Results, Clip
// and Flanking close nothing.
void MainWindow::showTable(ViewKind kind)
{
    // The geometry tables take turns in the same place.
    auto closeKind = [this](ViewKind k) {
        // close() deletes the frame only once the event loop runs again, through its
        // delete-on-close attribute. The entry in m_frames is therefore cleared, and the layout
        // redone by frameClosed, after the new table has been shown.
        if (m_frames[size_t(k)]) m_frames[size_t(k)]->close();
    };
    if (kind == ViewKind::Blocks)
        closeKind(ViewKind::Raster), closeKind(ViewKind::Coordinates), closeKind(ViewKind::Dimensions);
    if (kind != ViewKind::Blocks &&
        (kind == ViewKind::Dimensions || kind == ViewKind::Coordinates || kind == ViewKind::Raster))
        closeKind(ViewKind::Blocks);
    if (kind == ViewKind::Dimensions) closeKind(ViewKind::Raster), closeKind(ViewKind::Coordinates);
    if (kind == ViewKind::Coordinates) closeKind(ViewKind::Raster), closeKind(ViewKind::Dimensions);
    if (kind == ViewKind::Raster) closeKind(ViewKind::Dimensions), closeKind(ViewKind::Coordinates);
    showView(kind);
}

/// The title and the commands of the 3D view: navigation, display mode, outline and cut.
void MainWindow::createGraphActions()
{
    using K = QKeySequence;
    addCommand(CmdTitle, QStringLiteral("&Titel..."), {}, nullptr, nullptr, &MainWindow::editTitle);

    // Registers a command that acts on the 3D view. The view is looked up at each trigger rather
    // than captured, because the frame is made anew for each document; without a view the command
    // does nothing.
    auto graphCommand = [this](Command id, const char* text, QKeySequence key, const char* icon, const char* theme,
                               std::function<void(GraphView&)> fn) {
        QAction* a = addCommand(id, QString::fromUtf8(text), key, icon, theme, nullptr);
        connect(a, &QAction::triggered, this, [this, fn] { withGraph(fn); });
        return a;
    };
    // A checkable action flips its own tick when it is clicked. updateCommands sets the tick from
    // the view's real mode, which keeps the four navigation commands exclusive without an action
    // group.
    graphCommand(CmdRotate, "&Rotatie\tCtrl+R", K(Qt::CTRL | Qt::Key_R), "rotate", nullptr, [](GraphView& g) {
        g.setNavigation(NavigationMode::Rotate);
    })->setCheckable(true);
    graphCommand(CmdMove, "Verschui&f\tCtrl+M", K(Qt::CTRL | Qt::Key_M), "move", nullptr, [](GraphView& g) {
        g.setNavigation(NavigationMode::Move);
    })->setCheckable(true);
    graphCommand(CmdZoomWindow, "Zoom &Venster\tCtrl+W", K(Qt::CTRL | Qt::Key_W), "zoom-window", nullptr,
                 [](GraphView& g) { g.setNavigation(NavigationMode::ZoomWindow); })
        ->setCheckable(true);
    graphCommand(CmdZoomIn, "&Zoom In", {}, "zoom-in", "zoom-in", [](GraphView& g) {
        g.setNavigation(NavigationMode::ZoomIn);
    })->setCheckable(true);
    graphCommand(CmdZoomOut, "Zoom &Uit\tCtrl+U", K(Qt::CTRL | Qt::Key_U), "zoom-out", "zoom-out",
                 [](GraphView& g) { g.zoomOut(); });
    // The menu names Ctrl+T for the whole object, so Ctrl+T does that.
    graphCommand(CmdZoomTotal, "Zoom Tot&aal\tCtrl+T", K(Qt::CTRL | Qt::Key_T), "zoom-total", "zoom-fit-best",
                 [](GraphView& g) { g.zoomTotal(); });
    graphCommand(CmdPreviousView, "Vorig Zi&cht\tCtrl+E", K(Qt::CTRL | Qt::Key_E), "previous-view", nullptr,
                 [](GraphView& g) { g.previousView(); });
    graphCommand(CmdShowMaterials, "Toon &Materialen", {}, "show-materials", nullptr, [](GraphView& g) {
        g.setDisplayMode(DisplayMode::Materials);
    })->setCheckable(true);
    graphCommand(CmdShowBoundaries, "Toon Randvoor&waarden", {}, "show-boundaries", nullptr, [](GraphView& g) {
        g.setDisplayMode(DisplayMode::BoundaryConditions);
    })->setCheckable(true);
    graphCommand(CmdShowTemperatures, "Toon &Temperaturen", {}, "show-temperatures", nullptr, [](GraphView& g) {
        g.setDisplayMode(DisplayMode::Temperatures);
    })->setCheckable(true);
    addCommand(CmdTemperatureRange, QStringLiteral("Temperatuur&bereik..."), {}, "temperature-range", nullptr,
               &MainWindow::temperatureRange);
    graphCommand(CmdHideOutline, "Verberg &Omtrek Selectie\tCtrl+H", K(Qt::CTRL | Qt::Key_H), "hide-outline", nullptr,
                 [](GraphView& g) { g.setOutlineHidden(!g.outlineHidden()); })
        ->setCheckable(true);
    // The function does not use the view it is given, but through withGraph the cut is reset only
    // while a 3D view exists.
    graphCommand(CmdNoCut, "&Niet Snijden", {}, "no-cut", nullptr, [this](GraphView&) {
        resetCutBoxCommand(*this);
    })->setCheckable(true);
    addCommand(CmdZoomNumbers, QStringLiteral("Zoom&getallen..."), {}, nullptr, nullptr, &MainWindow::zoomNumbers);
}

void MainWindow::createOutputActions()
{
    // Commands of the colours table and of the output windows, which come with those windows.
    addCommand(CmdLoadMaterial, QStringLiteral("Inladen &Materiaal..."), {}, "load-material", nullptr, nullptr);
    // The texts name Ctrl+C and Ctrl+V, but no shortcut is registered with these two actions here;
    // the key argument is empty.
    addCommand(CmdCopyRow, QStringLiteral("&Kopieer Rij\tCtrl+C"), {}, "copy-row", "edit-copy", nullptr);
    addCommand(CmdPasteRow, QStringLiteral("&Plak Rij\tCtrl+V"), {}, "paste-row", "edit-paste", nullptr);
    // The output windows are made before the actions that call them. The lambdas read m_toolBar
    // only when triggered, which is why it is no problem that the tool bar is created later than
    // this.
    m_output = new OutputWindows(m_app, *m_doc, *this);
    connect(
        addCommand(CmdGraphicalOutput, QStringLiteral("&Grafische Uitvoer"), {}, "graphical-output", nullptr, nullptr),
        &QAction::triggered, this, [this] {
            // The output window is told whether the main tool bar is showing at this moment, so
            // that it can open with or without one of its own.
            if (GraphView* g = graphView()) m_output->openGraphicalOutput(*g, m_toolBar->isVisible());
        });
    connect(addCommand(CmdTextOutput, QStringLiteral("&Tekstuitvoer"), {}, "text-output", nullptr, nullptr),
            &QAction::triggered, this, [this] { m_output->openTextOutput(m_toolBar->isVisible()); });
}

/// Arrangement of the child windows, the drag mode, the tool bar and the status bar.
void MainWindow::createWindowActions()
{
    connect(addCommand(CmdCascade, QStringLiteral("&Trapsgewijs"), {}, nullptr, nullptr, nullptr), &QAction::triggered,
            this, [this] {
                // Qt cascades only the frames that are not minimised: the others come back first.
                for (QMdiSubWindow* f : m_mdi->subWindowList())
                    if (f->isMinimized()) f->showNormal();
                m_mdi->cascadeSubWindows();
            });
    connect(addCommand(CmdTile, QStringLiteral("&Naast Elkaar"), {}, nullptr, nullptr, nullptr), &QAction::triggered,
            this, [this] {
                // Minimised frames are restored first, as for cascading, so that they get a tile
                // too.
                for (QMdiSubWindow* f : m_mdi->subWindowList())
                    if (f->isMinimized()) f->showNormal();
                m_mdi->tileSubWindows();
            });
    addCommand(CmdDragMode, QStringLiteral("&Sleepmodus..."), {}, nullptr, nullptr, &MainWindow::editDragMode);
    QAction* toolbar = addCommand(CmdToolbar, QStringLiteral("&Werkbalk"), {}, nullptr, nullptr, nullptr);
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    // Connected after setChecked(true), because m_toolBar does not exist yet at that point and the
    // handler would use it. The signal is toggled rather than triggered, so a tick set by the
    // program also shows or hides the bar.
    connect(toolbar, &QAction::toggled, this, [this](bool on) {
        m_toolBar->setVisible(on);
        arrangeChildren();
    });
    QAction* status = addCommand(CmdStatusBar, QStringLiteral("&Statusbalk"), {}, nullptr, nullptr, nullptr);
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, this, [this](bool on) {
        statusBar()->setVisible(on);
        // Showing or hiding a bar changes the room for the frames, so they are laid out again.
        arrangeChildren();
    });
}

/// The user guide, opened in the desktop's web browser.
void MainWindow::createHelpActions()
{
    addCommand(CmdHelpGuide, QStringLiteral("&Handleiding\tF1"), QKeySequence(Qt::Key_F1), nullptr, "help-contents",
               &MainWindow::openGuide);
}

void MainWindow::openGuide()
{
    // Two failures are told apart: the guide is not on disk, or it is there but the desktop could
    // not open it. Both messages name the path.
    const std::string path = guideFile(m_app.programFolder);
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        m_app.sink->showMessage(MsgGuideNotFound, {path});
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))))
        m_app.sink->showMessage(MsgGuideNotOpened, {path});
}

void MainWindow::createMenus()
{
    // An identifier of 0 in the list stands for a separator. Looking up an identifier that
    // createActions did not register throws, so a forgotten command shows at start-up and not as a
    // gap in a menu.
    auto add = [this](QMenu* m, std::initializer_list<int> ids) {
        m->setStyle(menuStyle());  // a disabled command under the mouse shows its status tip
        for (int id : ids) {
            if (id == 0)
                m->addSeparator();
            else
                m->addAction(m_actions.at(Command(id)));
        }
    };
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&Bestand"));
    add(m_fileMenu,
        {CmdNew, CmdOpen, CmdClose, CmdSave, CmdSaveAs, 0, CmdOpenNext, CmdOpenPrevious, 0, CmdPrinterSetup});
    m_recentSeparator = m_fileMenu->addSeparator();
    // A fixed number of entries is made once and stays in the menu; refreshRecentMenu only changes
    // their texts and hides the unused ones. Each action knows its position, not its path, so the
    // path is looked up at the moment of the click.
    for (int i = 0; i < RecentFiles::kMaxEntries; ++i) {
        auto* a = m_fileMenu->addAction(QString());
        connect(a, &QAction::triggered, this, [this, i] {
            if (i < m_recent.entries().size()) {
                // A copy, because opening a file reorders the list that the entry comes from.
                const QString p = m_recent.entries()[i];
                // An entry is dropped only when opening failed and the file no longer exists. A
                // file that is there but could not be read, or that was not opened because the
                // user cancelled, keeps its place.
                if (!openPath(p) && !QFileInfo::exists(p)) {
                    m_recent.remove(p);
                    refreshRecentMenu();
                }
            }
        });
        m_recentActions.push_back(a);
    }
    m_exitSeparator = m_fileMenu->addSeparator();
    add(m_fileMenu, {CmdExit});
    add(menuBar()->addMenu(QStringLiteral("Be&werken")),
        {CmdUndo, CmdRedo, 0, CmdTitle, CmdGridPlanes, CmdGradeGrid, CmdRemoveUnusedPlanes, CmdDxfUnderlay, 0,
         CmdLoadMaterial, CmdCopyRow, CmdPasteRow, 0, CmdDragMode});
    add(menuBar()->addMenu(QStringLiteral("Beel&d")),
        {CmdToolbar, CmdStatusBar, 0, CmdShowGraph, CmdShowSection, CmdShowDimensions, CmdShowColours, CmdShowResults,
         CmdShowCoordinates, CmdShowRaster, CmdShowClip, CmdShowBlocks, CmdShowFlanking});
    add(menuBar()->addMenu(QStringLiteral("&Afbeelding")),
        {CmdRotate, CmdMove, CmdZoomWindow, CmdZoomIn, 0, CmdZoomOut, CmdZoomTotal, CmdPreviousView, 0,
         CmdShowMaterials, CmdShowBoundaries, CmdShowTemperatures, CmdTemperatureRange, 0, CmdHideOutline, CmdNoCut, 0,
         CmdZoomNumbers});
    add(menuBar()->addMenu(QStringLiteral("Be&rekening")), {CmdSolve, CmdAccuracy, 0, CmdReportOptions});
    add(menuBar()->addMenu(QStringLiteral("&Uitvoer")), {CmdGraphicalOutput, CmdTextOutput});
    add(menuBar()->addMenu(QStringLiteral("&Venster")), {CmdCascade, CmdTile});
    add(menuBar()->addMenu(QStringLiteral("&Help")), {CmdHelpGuide});
}

void MainWindow::createToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Werkbalk"));
    m_toolBar->setObjectName(QStringLiteral("toolbar"));
    m_toolBar->setIconSize(QSize(24, 24));
    // The same identifiers as in the menus, with 0 again for a separator. The buttons share the
    // menus' actions, so one change of state by updateCommands shows in both places.
    const int buttons[] = {CmdOpen,
                           CmdSave,
                           CmdOpenNext,
                           CmdOpenPrevious,
                           0,
                           CmdShowGraph,
                           CmdShowDimensions,
                           CmdShowColours,
                           CmdShowResults,
                           CmdShowClip,
                           CmdNoCut,
                           0,
                           CmdRotate,
                           CmdMove,
                           CmdZoomWindow,
                           CmdZoomIn,
                           CmdZoomOut,
                           CmdZoomTotal,
                           CmdPreviousView,
                           0,
                           CmdShowMaterials,
                           CmdShowBoundaries,
                           CmdShowTemperatures,
                           CmdTemperatureRange,
                           CmdHideOutline,
                           0,
                           CmdLoadMaterial,
                           CmdCopyRow,
                           CmdPasteRow,
                           0,
                           CmdSolve,
                           0,
                           CmdGraphicalOutput,
                           CmdTextOutput};
    for (int id : buttons) {
        if (id == 0)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(m_actions.at(Command(id)));
    }
}

void MainWindow::createStatusBar()
{
    m_panes = new StatusPanes(statusBar());
    m_panes->setText(QStringLiteral("Klaar"));
    // The 3D view composes the whole window with OpenGL. A window that gets its first OpenGL
    // child only when a model opens is created anew then, and loses its maximised state: this
    // one-pixel child makes it an OpenGL window from the start.
    statusBar()->addPermanentWidget(new PlainGlWidget(statusBar()));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e)
{
    // The child windows follow the client area (the main window's size, the toolbar and the
    // status bar shown or hidden).
    if (watched == m_mdi->viewport() && e->type() == QEvent::Resize && !m_closing) arrangeChildren(false);
    // The event is only observed here and goes on to the viewport as usual.
    return QMainWindow::eventFilter(watched, e);
}

QLabel* MainWindow::statusPane() const { return m_panes->pane0(); }

bool MainWindow::event(QEvent* e)
{
    // Status tips go to pane 0 for as long as they are shown, not to a temporary message that
    // would hide the panes.
    if (e->type() == QEvent::StatusTip) {
        m_panes->showTip(static_cast<QStatusTipEvent*>(e)->tip());
        // The tip counts as handled, so QMainWindow does not show it a second time as a temporary
        // message.
        return true;
    }
    return QMainWindow::event(e);
}

void MainWindow::refreshRecentMenu()
{
    const QStringList& e = m_recent.entries();
    for (int i = 0; i < int(m_recentActions.size()); ++i) {
        QAction* a = m_recentActions[size_t(i)];
        a->setVisible(i < e.size());
        // The number is also the access key: the first entry reads "&1" followed by its path in
        // the platform's notation, the second "&2".
        if (i < e.size()) a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(e[i])));
    }
    // With an empty list this separator would stand directly next to the one above Exit.
    m_recentSeparator->setVisible(!e.isEmpty());
}

GraphView* MainWindow::graphView() const
{
    const auto& f = m_frames[size_t(ViewKind::Graph)];
    // The cast is unchecked: it relies on the template for ViewKind::Graph creating a GraphView.
    // The result is null while no 3D view is open, and callers have to test for that or go through
    // withGraph.
    return f ? static_cast<GraphView*>(f->widget()) : nullptr;
}

void MainWindow::withGraph(const std::function<void(GraphView&)>& fn)
{
    if (GraphView* g = graphView()) fn(*g);
}

// Brings the view of this kind to the front, creating it when it is not open yet. The result is
// null without an open document or when no template exists for the kind, so callers may ask for
// any kind without checking first.
QMdiSubWindow* MainWindow::showView(ViewKind kind)
{
    if (!m_doc->isOpen()) return nullptr;
    if (QMdiSubWindow* f = m_frames[size_t(kind)]) {
        if (f->isMinimized()) {
            // Showing a minimised view brings it back in its place.
            f->showNormal();
            // Only this frame was to come back; other minimised or maximised frames are left as
            // they are.
            arrangeChildren(false);
        }
        m_mdi->setActiveSubWindow(f);
        return f;
    }
    const ViewTemplate* t = findTemplate(kind);
    if (!t) return nullptr;
    auto* frame = new FixedSubWindow;
    // Closing the frame destroys it, and that in turn runs frameClosed. A view that is opened
    // again is therefore a new object with fresh state.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    QWidget* view = t->create(*m_services, frame);
    frame->setWidget(view);
    frame->setWindowTitle(t->titleOf ? t->titleOf(*m_services) : t->title);
    frame->allowClose = t->closable;
    if (!t->closable) {
        // The title bar of a frame that may not close is drawn without a close button. Together
        // with the disabled menu entry below this keeps the user from trying what closeEvent would
        // refuse.
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowMinMaxButtonsHint);
        // The system menu's Close, in Qt's own text (translated or not).
        const QString closeText = QCoreApplication::translate("QMdiSubWindow", "&Close");
        for (QAction* a : frame->systemMenu()->actions())
            if (a->text() == closeText || a->text() == QStringLiteral("&Close")) a->setEnabled(false);
    }
    m_mdi->addSubWindow(frame);
    // Recorded before the layout below, which places only the frames that it finds in m_frames.
    m_frames[size_t(kind)] = frame;
    connect(frame, &QObject::destroyed, this, [this, kind] { frameClosed(kind); });
    connectGeometryTable(*this, view);
    m_sectionCommands->viewCreated(view);
    if (auto* g = qobject_cast<GraphView*>(view)) {
        // The view gets callbacks instead of pointers to other frames. They look in m_frames when
        // called, so they stay right as the colours table is opened and closed.
        g->colourTableOpen = [this] { return bool(m_frames[size_t(ViewKind::Colours)]); };
        g->selectColourInTable = [this](int colour) { m_colourCommands->selectColour(colour); };
        // The current child stays current while another program has the focus.
        g->isActiveView = [this, frame] { return m_mdi->currentSubWindow() == frame; };
        connect(g, &GraphView::statusTextChanged, this, &MainWindow::refreshStatus);
    }
    if (auto* t = qobject_cast<TableView*>(view))
        connect(t, &TableView::stateChanged, this, &MainWindow::refreshStatus);
    watchCommandState(frame, view);
    // The frame is shown and given its place before it is activated, and the activation signal
    // then refreshes the status text and the commands for a view that is fully wired.
    frame->show();
    arrangeChildren();
    m_mdi->setActiveSubWindow(frame);
    return frame;
}

// Runs when a frame is destroyed, by the user or by showTable. It clears the entry first, because
// the layout and the status text that follow must no longer count this view.
void MainWindow::frameClosed(ViewKind kind)
{
    m_frames[size_t(kind)] = nullptr;
    // When all frames go together there is no point in arranging the rest, and the 3D view may
    // itself be half gone.
    if (m_closing) return;
    withGraph([kind](GraphView& g) { geometryTableClosed(g, kind); });
    arrangeChildren();
    refreshStatus();
}

// Gives each open frame the rectangle that belongs to its kind. With restore set, minimised and
// maximised frames return to normal size and join the layout; without it they are passed over.
void MainWindow::arrangeChildren(bool restore)
{
    OpenViews open{};
    // The set of open views is complete before the first frame moves, because a frame's rectangle
    // depends on which others are open.
    for (int k = 0; k < kViewKindCount; ++k) open[size_t(k)] = bool(m_frames[size_t(k)]);
    const QSize client = m_mdi->viewport()->size();
    for (int k = 0; k < kViewKindCount; ++k)
        if (QMdiSubWindow* f = m_frames[size_t(k)]) {
            if (f->isMaximized() || f->isMinimized()) {
                if (!restore) continue;  // a resize leaves the user's minimised and maximised frames so
                f->showNormal();
            }
            f->setGeometry(childRectangle(ViewKind(k), open, client));
        }
    refreshTitles();
}

// Deletes the frames at once, without asking them. The earlier value of m_closing is put back at
// the end: after a document closes the window goes on working, while in the destructor the flag
// has to stay set.
void MainWindow::closeAllFrames()
{
    const bool was = m_closing;
    m_closing = true;
    for (auto& f : m_frames)
        if (f) {
            if (auto* fixed = dynamic_cast<FixedSubWindow*>(f.data())) fixed->allowClose = true;
            // Unlike close(), this does not wait for the event loop, so no view outlives the call.
            // The destroyed signal runs frameClosed, which clears the entry and returns early.
            delete f.data();
        }
    m_closing = was;
}

void MainWindow::documentOpened()
{
    if (!m_doc->path().isEmpty()) m_recent.add(m_doc->path());  // a new model has no file yet
    refreshRecentMenu();
    // The 3D view first, then the tables that a file opens with (when they exist).
    showView(ViewKind::Graph);
    for (ViewKind k : {ViewKind::Dimensions, ViewKind::Colours, ViewKind::Results}) showView(k);
    // Each showView above activated its own frame, so the 3D view has to be made current again at
    // the end.
    if (QMdiSubWindow* g = m_frames[size_t(ViewKind::Graph)]) m_mdi->setActiveSubWindow(g);
}

void MainWindow::documentClosed()
{
    closeAllFrames();
    refreshStatus();
}

void MainWindow::refreshTitles() { setWindowTitle(m_doc->mainTitle()); }

// Fills the status text from the active child. With no active child the text is "Klaar" when no
// document is open and empty when one is. A table's refusal of an input takes precedence over the
// status text of the view's template, and a view without such a text leaves the pane empty.
void MainWindow::refreshStatus()
{
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    if (!active) {
        m_panes->setText(m_doc->isOpen() ? QString() : QStringLiteral("Klaar"));
        return;
    }
    for (int k = 0; k < kViewKindCount; ++k)
        if (m_frames[size_t(k)] == active) {
            // A refused input says why until the next edit or move; then the view's own text.
            if (auto* table = qobject_cast<TableView*>(active->widget()); table && !table->refusal().isEmpty()) {
                m_panes->setText(table->refusal());
                return;
            }
            const ViewTemplate* t = findTemplate(ViewKind(k));
            m_panes->setText(t && t->statusText ? t->statusText(active->widget(), *m_services) : QString());
            return;
        }
    m_panes->setText({});
}

// Derives the states of the window's commands afresh from the document, the store and the 3D view,
// so it may be called at any time and as often as needed. Setting a tick here runs no command: the
// actions it ticks are connected through triggered, which setChecked does not emit.
void MainWindow::updateCommands()
{
    const bool open = m_doc->isOpen();
    const GraphView* g = graphView();
    const ModelStore& s = *m_app.store;
    // Without a third argument the tick is left alone, which is what commands that are not
    // checkable need.
    auto set = [this](Command c, bool enabled, std::optional<bool> checked = std::nullopt) {
        QAction* a = m_actions.at(c);
        a->setEnabled(enabled);
        if (checked) a->setChecked(*checked);
    };
    set(CmdClose, open);
    set(CmdSave, open);
    set(CmdSaveAs, open);
    set(CmdOpenNext, !s.documentPath.empty());
    set(CmdOpenPrevious, !s.documentPath.empty());
    set(CmdUndo, m_doc->canUndo());
    set(CmdRedo, m_doc->canRedo());
    set(CmdSolve, m_doc->canSolve());
    {
        // A disabled "Oplossen Stelsel" says why in its tips.
        QAction* a = m_actions.at(CmdSolve);
        // The reason takes the place of the ordinary tip, and the ordinary tip is put back as soon
        // as there is no reason left. Both tips are set each time, as the old text would otherwise
        // remain.
        const QString reason = m_doc->solveRefusal();
        const QString tip = reason.isEmpty() ? menuTextTip(a->text()) : reason;
        a->setStatusTip(tip);
        a->setToolTip(tip);
    }
    set(CmdTitle, open);
    set(CmdShowGraph, open);
    for (auto [c, k] : {std::pair{CmdShowDimensions, ViewKind::Dimensions},
                        {CmdShowColours, ViewKind::Colours},
                        {CmdShowResults, ViewKind::Results},
                        {CmdShowCoordinates, ViewKind::Coordinates},
                        {CmdShowRaster, ViewKind::Raster},
                        {CmdShowClip, ViewKind::Clip},
                        {CmdShowBlocks, ViewKind::Blocks},
                        {CmdShowFlanking, ViewKind::Flanking}})
        set(c, open && findTemplate(k) != nullptr);
    const bool view = open && g;
    // Null without a 3D view. The uses below test view first, and the short-circuit keeps them
    // from following the pointer.
    const ViewState* st = view ? &g->camera().state : nullptr;
    // The values for the case without a view only fill the variables; the ticks below also require
    // view, so neither default is ever shown.
    const NavigationMode nav = view ? g->navigation() : NavigationMode::Rotate;
    // The command for the current display mode is ticked and disabled, so a click cannot take its
    // tick away. Temperatures also needs a field in the store, and its range can be set only while
    // temperatures are displayed.
    const DisplayMode mode = view ? g->displayMode() : DisplayMode::Materials;
    set(CmdRotate, view, view && nav == NavigationMode::Rotate);
    set(CmdMove, view && !st->aimAtCentre, view && nav == NavigationMode::Move);
    set(CmdZoomWindow, view, view && nav == NavigationMode::ZoomWindow);
    set(CmdZoomIn, view, view && nav == NavigationMode::ZoomIn);
    set(CmdZoomOut, view && !st->aimAtCentre);
    set(CmdZoomTotal, view && !st->aimAtCentre);
    set(CmdPreviousView, view && g->camera().hasPrevious());
    set(CmdShowMaterials, view && mode != DisplayMode::Materials, view && mode == DisplayMode::Materials);
    set(CmdShowBoundaries, view && mode != DisplayMode::BoundaryConditions,
        view && mode == DisplayMode::BoundaryConditions);
    set(CmdShowTemperatures, view && s.fieldPresent && mode != DisplayMode::Temperatures,
        view && mode == DisplayMode::Temperatures);
    set(CmdTemperatureRange, view && mode == DisplayMode::Temperatures);
    set(CmdHideOutline, view, view && g->outlineHidden());
    // The cut box that leaves the object whole runs over the full grid: with 10, 8 and 5 along the
    // axes it is 0–10, 0–8 and 0–5. When the store's box equals it, "Niet Snijden" is ticked and
    // disabled, since there is no cut to undo.
    const CutBox whole{0, s.nx(), 0, s.ny(), 0, s.nz()};
    set(CmdNoCut, open && !(s.cutBox == whole), open && s.cutBox == whole);
    set(CmdZoomNumbers, view);
    m_colourCommands->update();
    m_modelBuild->update();
    m_sectionCommands->update();
    m_flanking->update();
    m_convergence->update();
    set(CmdGraphicalOutput, view);
    set(CmdTextOutput, open);
}

// Replaces the document by the given file. The result is false both when the user cancels the
// question, which leaves the current document open, and when the file fails to open, by which time
// the old one has been closed.
bool MainWindow::openPath(const QString& path)
{
    if (!m_doc->confirmDiscard()) return false;
    m_doc->closeModel();
    // A relative path is made absolute, so that the remembered path does not depend on the working
    // directory later on.
    return m_doc->openFile(QFileInfo(path).absoluteFilePath());
}

void MainWindow::fileOpen()
{
    if (!m_doc->confirmDiscard()) return;
    // The path is read before the model is closed, as the folder to start in and the cancelled
    // case below both need it.
    const QString remembered = m_doc->path();
    const QString folder = remembered.isEmpty() ? QDir::currentPath() : QFileInfo(remembered).absolutePath();
    // The old model is closed before the file dialog appears. Cancelling that dialog therefore
    // leaves no model open, only the remembered path.
    m_doc->closeModel();
    std::optional<QString> chosen;
    if (m_hooks.openPath) {
        chosen = m_hooks.openPath(folder);
    } else {
        OpenModelDialog d(m_app, folder, this);
        if (d.exec() == QDialog::Accepted) chosen = d.chosenPath();
    }
    if (chosen && !chosen->isEmpty())
        m_doc->openFile(*chosen);
    else
        m_doc->keepPath(remembered);  // cancelled: Open Next and Open Previous go on from where they were
}

void MainWindow::fileClose()
{
    if (!m_doc->confirmDiscard()) return;
    m_doc->closeModel();
}

bool MainWindow::fileSave() { return m_doc->save(); }
bool MainWindow::fileSaveAs() { return m_doc->saveAs(); }

// Steps to the file after or before the current one. A document without a path has no neighbours,
// so the method returns before asking about unsaved work. The path is copied first, because it is
// still needed after the model has closed.
void MainWindow::openNeighbour(bool next)
{
    const QString current = m_doc->path();
    if (current.isEmpty() || !m_doc->confirmDiscard()) return;
    m_doc->closeModel();
    m_doc->openFile(VeldaDocument::neighbourFile(current, next));
}

// With a hook set the dialog is not run; the hook accepts or rejects it, and the result is read as
// if the user had done so.
int MainWindow::execTitleDialog(QDialog& d)
{
    if (m_hooks.titleDialog) {
        m_hooks.titleDialog(d);
        return d.result();
    }
    return d.exec();
}

void MainWindow::editTitle()
{
    if (!m_doc->isOpen()) return;
    TitleDialog d(m_app.store->title, this);
    if (execTitleDialog(d) == QDialog::Accepted) m_doc->setTitle(d.title());
}

void MainWindow::bringIntoView(const HistoryEdit& edit)
{
    m_colourCommands->bringIntoView(edit);
    // A title change shows the restored title in its dialog; the tables bring their own edits
    // into view when they exist.
    if (edit.kind == HistoryTitle) editTitle();
    bringGeometryEditIntoView(*this, edit);
    m_modelBuild->bringIntoView(edit);
    m_sectionCommands->bringIntoView(edit);
    m_flanking->bringIntoView(edit);
}

// The new drag mode goes into the program's parameters and also into the camera of an open 3D
// view, which would otherwise keep the old one.
void MainWindow::editDragMode()
{
    DragModeDialog d(m_app.params.drag, this);
    if (d.exec() != QDialog::Accepted) return;
    m_app.params.drag = d.drag();
    // Marks the parameters for writeParametersAtExit, which writes nothing unless this flag is
    // set.
    m_app.params.changed = true;
    withGraph([this](GraphView& g) { g.camera().dragMode = m_app.params.drag; });
}

void MainWindow::zoomNumbers()
{
    GraphView* g = graphView();
    if (!g) return;
    CameraNumbersDialog d(g->camera().state, m_app.store->extents.centre, this);
    if (d.exec() != QDialog::Accepted) return;
    // The dialog writes the three coordinates of the target into this array; setViewNumbers then
    // receives all the numbers in one call.
    float target[3];
    d.target(target);
    g->setViewNumbers(d.azimuth(), d.altitude(), d.viewAngle(), target);
}

void MainWindow::printerSetup()
{
    // The one set-up that both output windows print with and that the PDF exports take.
    PrinterSetup& setup = m_output->services().printerSetup;
    QPageSetupDialog d(&setup.printer(), this);
    if (m_hooks.pageSetup) m_hooks.pageSetup(d);
    // The dialog works directly on the printer of the set-up, so nothing has to be copied back.
    // Only an accepted dialog is saved for later runs.
    if ((m_hooks.pageSetup ? d.result() : d.exec()) == QDialog::Accepted) setup.save();
}

void MainWindow::temperatureRange()
{
    GraphView* g = graphView();
    if (!g) return;
    // The same form as the graphical output window's: "Standaard" makes the values the defaults.
    TemperatureRangeDialog d(m_app.store->ranges, this);
    if (d.exec() != QDialog::Accepted) return;
    // The range goes into the model's own settings first. Only when the dialog reports that its
    // values are to be defaults are the program's parameters changed as well and marked for
    // writing.
    d.storeInto(m_app.store->ranges);
    if (d.defaults()) {
        d.storeInto(m_app.params.ranges);
        m_app.params.changed = true;
    }
    // The lists are rebuilt before the repaint is requested, so the next picture is drawn with the
    // new range.
    g->rebuildLists();
    g->update();
}

void MainWindow::solve()
{
    // A first calculation of a model without flanking elements ends with the proposal of some.
    if (m_doc->solve()) m_flanking->offerProposal();
}

// Runs the calculation behind a modal progress window and returns its outcome. The window stays
// responsive because the work itself is done by the function handed to the dialog, on another
// thread.
CalculationResult MainWindow::runCalculation()
{
    ModelStore& store = *m_app.store;
    // Both parameters are copied on this thread, and the lambda captures the copies, so the worker
    // does not read the program's parameters.
    const int requestedThreads = m_app.params.thrd;
    const int preconditioner = m_app.params.prec;
    SolveProgressDialog d(
        store, m_doc->path(),
        [&store, requestedThreads, preconditioner](ProgressReport& report, InterruptionPoll& poll) {
            CalculationOptions options;
            options.parallel = calculationParallelism(requestedThreads);
            options.preconditioner = preconditioner;
            // The qualification is needed: inside the class the plain name means this method, not
            // the solver's function.
            return velda::runCalculation(store, &report, &poll, options);
        },
        this);
    // This hook does not replace the window; it gets the dialog before exec and the calculation
    // runs all the same.
    if (m_hooks.calculationWindow) m_hooks.calculationWindow(d);
    {
        // The calculation runs on a worker thread and owns the store until it ends: the 3D view
        // draws its snapshot, and the other child windows are not repainted meanwhile.
        StoreHandover handover(*m_mdi, graphView());
        d.exec();
    }
    // The handover ended with the inner block, so the store is free and repainting is on again
    // before the caller acts on the result.
    return d.result();
}

// Asks for the file to save to; an empty result means that the user cancelled and nothing should
// be written.
std::optional<QString> MainWindow::askSavePath(const QString& current)
{
    if (m_hooks.savePath) return m_hooks.savePath(current);
    QFileDialog d(this, QStringLiteral("Opslaan Als"), current, QString::fromLatin1(kModelFileFilter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // Added when the typed name has no extension: "wand" becomes "wand.vdt".
    d.setDefaultSuffix(QStringLiteral("vdt"));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().first();
}

DocumentUi::SaveChoice MainWindow::askSaveChanges(const QString& documentName, UnsavedWork what)
{
    const QString name = documentName.isEmpty() ? QStringLiteral("Naamloos") : documentName;
    m_lastSaveQuestion =
        what == UnsavedWork::Changes
            ? QStringLiteral("Wijzigingen in %1 opslaan?").arg(name)
            : QStringLiteral("De berekende temperaturen van %1 zijn nog niet opgeslagen.\nResultaten opslaan?")
                  .arg(name);
    // The question has been stored above, so its wording can be read even when a hook answers and
    // no box appears.
    if (m_hooks.saveChanges) return m_hooks.saveChanges(documentName);
    QMessageBox box(QMessageBox::Question, QStringLiteral("VELDA"), m_lastSaveQuestion, QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("&Nee"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Annuleren"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) return SaveChoice::Save;
    // Closing the box without a button counts as Cancel. Work is discarded only on an explicit
    // "Nee", as that is the one case left after this line.
    if (box.clickedButton() == cancel || !box.clickedButton()) return SaveChoice::Cancel;
    return SaveChoice::Discard;
}

// Unsaved work is asked about first, and Cancel keeps the window with everything in it. After that
// the model is closed, which removes the frames, and the parameters are written last, so that
// changes made up to then are included.
void MainWindow::closeEvent(QCloseEvent* e)
{
    if (!m_doc->confirmDiscard()) {
        e->ignore();
        return;
    }
    m_doc->closeModel();
    writeParametersAtExit();
    e->accept();
}

// Saves the program's parameters when something changed them during the run. The flag is cleared
// whatever the outcome, so a later call does not write again, and the outcome goes to the message
// sink.
void MainWindow::writeParametersAtExit()
{
    if (!m_app.params.changed) return;
    const FileResult written = saveParameters(m_app.params, m_app.programFolder);
    m_app.params.changed = false;
    m_app.sink->showResult(written);
}

}  // namespace velda
