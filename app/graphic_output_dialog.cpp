/*
 * Draws the model in a window of its own, in perspective or as a section at a cut-box side, and
 * sends the same picture to a bitmap, a printer or a PDF. Commands, mouse and arrow keys change
 * the picture settings, the section state or the camera, and redraw() then packs these into a
 * request for the PictureView. The perspective borrows the camera of the 3D view, so the
 * constructor saves its size and navigation and finishClosing() settles both again. Code that
 * edits the store stops the view first, because a picture in progress reads the same store.
 */
#include "app/graphic_output_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <new>

#include "app/app_context.h"
#include "app/camera_numbers_dialog.h"
#include "app/defaults_form_dialog.h"
#include "app/line_styles_dialog.h"
#include "app/number_form_dialog.h"
#include "app/output_files.h"
#include "app/temperature_range_dialog.h"
#include "app/velda_document.h"
#include "app/window_action.h"
#include "core/model/cell_grid.h"
#include "core/model/messages.h"
#include "core/model/text_codec.h"
#include "core/model/two_dimensional.h"
#include "graphics/stream_function.h"
#include "graphics_qt/pdf_file.h"
#include "graphics_qt/picture_page.h"
#include "graphics_qt/qt_text_renderer.h"
#include "views/scene/graph_view.h"

namespace velda {

// Dialogs opened through here can be answered by a hook instead of a user. The hook has to finish
// the dialog itself: one it leaves untouched has result 0, which the callers read as rejected.
int OutputWindowServices::execDialog(QDialog& d)
{
    if (hooks.dialog) {
        hooks.dialog(d);
        return d.result();
    }
    return d.exec();
}

// An empty path from the real dialog means cancel and becomes nullopt. A hook's answer is passed
// on as it is and may hold an empty string, so callers test for both.
std::optional<QString> OutputWindowServices::askSavePath(const QString& proposed,
                                                         const std::function<QString(const QString&)>& ask)
{
    if (hooks.savePath) return hooks.savePath(proposed);
    const QString path = ask(proposed);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

// The choices come back in the printer itself, so callers read its colour mode and output file
// after this returns true. setUp is applied to the real dialog and skipped when a hook answers.
bool OutputWindowServices::askPrint(QPrinter& printer, QWidget* parent, const std::function<void(QPrintDialog&)>& setUp)
{
    if (hooks.print) return hooks.print(printer);
    QPrintDialog d(&printer, parent);
    setUp(d);
    return d.exec() == QDialog::Accepted;
}

namespace {

/// The cut box fields, checked per axis (maximum first) as whole plane indices.
class CutBoxDialog : public NumberFormDialog {
public:
    // The plane counts are copied into m_n because accept() needs them as upper limits long after
    // the caller's array was passed in.
    CutBoxDialog(const CutBox& box, const uint16_t (&n)[3], QWidget* parent)
        : NumberFormDialog(QStringLiteral("Snij Object"), parent), m_n{n[0], n[1], n[2]}
    {
        const uint16_t v[6] = {box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax};
        static const char* labels[6] = {"&1: Xmin", "&2: Xmax", "&3: Ymin", "&4: Ymax", "&5: Zmin", "&6: Zmax"};
        // Fields 2a and 2a + 1 hold the minimum and maximum of axis a, so i / 2 picks the axis:
        // field 3, Ymax, gets the limit n[1]. accept() and box() rely on this order.
        for (int i = 0; i < 6; ++i) addField(QString::fromLatin1(labels[i]), v[i], 0, n[i / 2]);
    }
    // Meant to be read once accept() has let the fields through: they then lie between 0 and a
    // 16-bit plane count, so the casts lose nothing.
    CutBox box() const
    {
        return {uint16_t(value(0)), uint16_t(value(1)), uint16_t(value(2)),
                uint16_t(value(3)), uint16_t(value(4)), uint16_t(value(5))};
    }
    // Keeps at least one cell between the planes of an axis. With 10 as the last plane and 4 as
    // minimum, a maximum of 4 is refused with the range 5 to 10; with 6 as maximum, a minimum of 6
    // is refused with the range 0 to 5.
    void accept() override
    {
        for (int a = 0; a < 3; ++a) {
            bool okMin = false, okMax = false;
            const int lo = field(2 * a)->text().trimmed().toInt(&okMin);
            const int hi = field(2 * a + 1)->text().trimmed().toInt(&okMax);
            // An unreadable minimum counts as 0 here, so the maximum is judged first on its own
            // and the minimum gets its message on the next check.
            if (!okMax || hi < (okMin ? lo : 0) + 1 || hi > m_n[a])
                return refuse(2 * a + 1, (okMin ? lo : 0) + 1, m_n[a]);
            if (!okMin || lo < 0 || lo > hi - 1) return refuse(2 * a, 0, hi - 1);
        }
        // The base class closes the dialog, so it is reached after the three axes have passed; a
        // refusal returns before this and leaves the dialog open.
        NumberFormDialog::accept();
    }

private:
    // Selecting the text as well as focusing the field lets the next typed number replace the
    // refused one.
    void refuse(int f, int lo, int hi)
    {
        QMessageBox::warning(this, QStringLiteral("VELDA"),
                             QStringLiteral("Geef een geheel getal van %1 tot %2.").arg(lo).arg(hi));
        field(f)->setFocus();
        field(f)->selectAll();
    }
    int m_n[3];
};

QString pdfFilter() { return QStringLiteral("PDF-document (*.pdf)"); }

}  // namespace

// The order of construction matters: sources before the view that draws from them, actions before
// the menus and toolbar that look them up, and the view before updateBand() and updateCommands().
GraphicOutputDialog::GraphicOutputDialog(OutputWindowServices& services, GraphView& graph,
                                         GraphicOutputChoices& choices, bool withToolbar, QWidget* parent)
    : QDialog(parent), m_services(services), m_app(services.app), m_graph(graph), m_choices(choices),
      m_settings(choices.picture)
{
    ModelStore& store = *m_app.store;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The 3D view's camera is the perspective's camera; its size is the View's while open.
    ViewCamera& camera = m_graph.camera();
    // withCamera() overwrites these with the size and navigation of this window, so they are kept
    // for finishClosing().
    m_savedWidth = camera.width;
    m_savedHeight = camera.height;
    m_savedNavigation = camera.navigation;
    camera.dragMode = m_app.params.drag;
    m_section.projection = Projection::Perspective;
    m_section.navigation = m_graph.navigation();
    // The window opens in perspective, where updateCommands() disables patterns, so a pattern fill
    // remembered from a section falls back to materials.
    if (m_settings.fill == FillMode::Patterns) m_settings.fill = FillMode::Materials;
    const bool flat = isTwoDimensional(store);
    if (!store.fieldPresent) {
        // Without a computed field there is still a grid to draw, but fills and lines that show
        // temperatures or fluxes have no data and are switched off.
        ensureCellGrid(store);
        if (m_settings.fill == FillMode::Temperatures || m_settings.fill == FillMode::Fluxes)
            m_settings.fill = FillMode::Materials;
        m_settings.isotherms = false;
        m_settings.fluxLines = false;
    } else if (flat) {
        try {
            m_stream = std::make_unique<StreamFunction>(store);
        } catch (const std::bad_alloc&) {
            // Too little memory for the stream function does not keep the window from opening: the
            // pointer stays null, as it also is for a model that is not two-dimensional.
            m_stream.reset();
        }
    }
    // m_sources takes the raw pointers of m_patterns and m_stream, so both have to be settled
    // before it is made and must not be replaced while it is in use.
    m_patterns = std::make_unique<PatternListSource>(m_app.patterns);
    m_sources = std::make_unique<PictureSources>(store, *m_app.faces, m_app.scale, m_patterns.get(), m_stream.get());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    // createMenus() and createToolBar() fetch actions with at(), which throws for an id that has
    // not been added, so this comes first.
    createActions(flat);
    createMenus(flat);
    if (withToolbar) {
        createToolBar();
        layout->addWidget(m_toolBar);
    }
    m_view = new PictureView(this);
    m_view->setLegendShown(m_settings.legend);
    layout->addWidget(m_view, 1);
    m_view->clicked = [this](QPoint p) { clicked(p); };
    m_view->dragged = [this](QPoint a, QPoint b) { dragged(a, b); };
    // A right click is the counterpart of the two zoom modes; while rotating or moving it does
    // nothing.
    m_view->rightClicked = [this] {
        if (m_section.navigation == NavigationMode::ZoomWindow || m_section.navigation == NavigationMode::ZoomIn)
            zoomOut();
    };
    // The constructor does not call redraw() itself. The view reports its size here, and a new
    // size needs a new picture.
    m_view->resized = [this] { redraw(); };
    connect(m_view, &PictureView::pictureReady, this, [this] { updateCommands(); });

    setWindowTitle(QStringLiteral("VELDA - Grafische Uitvoer [") + m_services.document.documentTitle() +
                   (store.modified ? QStringLiteral(" *") : QString()) + QStringLiteral("]"));
    if (parent) setGeometry(parent->window()->geometry());
    setSizeGripEnabled(true);
    updateBand();
    updateCommands();
    m_view->setFocus();
    QApplication::restoreOverrideCursor();
}

// The view is stopped first because finishClosing() changes the camera and the members destroyed
// afterwards include the sources a picture reads.
GraphicOutputDialog::~GraphicOutputDialog()
{
    m_view->stop();
    finishClosing();
}

// Registers the action under its id for the menus, toolbar and updateCommands(), and adds it to
// the window itself so that its shortcut works there too.
QAction* GraphicOutputDialog::add(Cmd id, const QString& text, const QKeySequence& key, const char* icon,
                                  std::function<void()> fn, bool checkable)
{
    QAction* a = newWindowAction(this, text, key, icon, checkable);
    // Qt flips a checkable action before it sends triggered, so choosing the active mode again
    // would leave it unchecked. updateCommands() then sets the marks from the real state, and the
    // handlers passed to add() need not do so.
    connect(a, &QAction::triggered, this, [this, fn] {
        fn();
        updateCommands();
    });
    addAction(a);
    m_actions[id] = a;
    return a;
}

void GraphicOutputDialog::createActions(bool flat)
{
    using K = QKeySequence;
    add(SaveAs, QStringLiteral("Op&slaan Als...\tCtrl+S"), K(Qt::CTRL | Qt::Key_S), "save", [this] { saveBitmap(); });
    add(Print, QStringLiteral("&Afdrukken...\tCtrl+P"), K(Qt::CTRL | Qt::Key_P), nullptr, [this] { print(); });
    add(ExportPdf, QStringLiteral("&Exporteren als PDF..."), {}, nullptr, [this] { exportPdf(); });
    // Calls the base class on purpose: the own reject() would spend the command on ending a drag
    // or a picture in progress instead of closing.
    add(Close, QStringLiteral("A&fsluiten"), {}, nullptr, [this] { QDialog::reject(); });
    static const char* projections[7] = {"&0: Perspectief",
                                         "&1: Doorsnede Xmin (Snij Object)",
                                         "&2: Doorsnede Xmax (Snij Object)",
                                         "&3: Doorsnede Ymin (Snij Object)",
                                         "&4: Doorsnede Ymax (Snij Object)",
                                         "&5: Doorsnede Zmin (Snij Object)",
                                         "&6: Doorsnede Zmax (Snij Object)"};
    // The ids Proj0 to Proj6 must be consecutive and in the order of Projection, since p serves as
    // offset, label index and enum value at once.
    for (int p = 0; p < 7; ++p)
        add(
            Cmd(Proj0 + p), QString::fromUtf8(projections[p]), {}, nullptr, [this, p] { setProjection(p); }, true);
    add(
        Rotate, QStringLiteral("D&raai\tCtrl+R"), K(Qt::CTRL | Qt::Key_R), "rotate",
        [this] { setNavigation(NavigationMode::Rotate); }, true);
    add(
        Move, QStringLiteral("Verschui&f\tCtrl+M"), K(Qt::CTRL | Qt::Key_M), "move",
        [this] { setNavigation(NavigationMode::Move); }, true);
    add(
        ZoomWindow, QStringLiteral("Zoom &Venster\tCtrl+W"), K(Qt::CTRL | Qt::Key_W), "zoom-window",
        [this] { setNavigation(NavigationMode::ZoomWindow); }, true);
    add(
        ZoomIn, QStringLiteral("&Zoom In\tCtrl+Z"), K(Qt::CTRL | Qt::Key_Z), "zoom-in",
        [this] { setNavigation(NavigationMode::ZoomIn); }, true);
    add(ZoomOut, QStringLiteral("Zoom &Uit\tCtrl+U"), K(Qt::CTRL | Qt::Key_U), "zoom-out", [this] { zoomOut(); });
    add(ZoomTotal, QStringLiteral("Zoom Tot&aal\tCtrl+A"), K(Qt::CTRL | Qt::Key_A), "zoom-total",
        [this] { zoomTotal(); });
    add(PreviousView, QStringLiteral("Vorig Zi&cht\tCtrl+E"), K(Qt::CTRL | Qt::Key_E), "previous-view",
        [this] { previousView(); });
    add(Numbers, flat ? QStringLiteral("&Getallen...") : QStringLiteral("&Getallen"), {}, nullptr,
        [this] { numbers(); });
    add(
        ObjectLines, QStringLiteral("&Objectlijnen"), {}, nullptr, [this] { toggle(&PictureSettings::objectLines); },
        true);
    add(
        RasterLines, QStringLiteral("&Rasterlijnen"), {}, nullptr, [this] { toggle(&PictureSettings::rasterLines); },
        true);
    add(
        Isotherms, QStringLiteral("&Isothermen"), {}, nullptr, [this] { toggle(&PictureSettings::isotherms); }, true);
    add(
        FluxLines, flat ? QStringLiteral("&Warmtestroomlijnen") : QStringLiteral("Isoflu&x-lijnen"), {}, nullptr,
        [this] { toggle(&PictureSettings::fluxLines); }, true);
    add(
        FillMaterials, QStringLiteral("Vul &Materialen"), {}, "show-materials",
        [this] { setFill(FillMode::Materials); }, true);
    add(
        FillPatterns, QStringLiteral("Vul &Patronen"), {}, nullptr, [this] { setFill(FillMode::Patterns); }, true);
    add(
        FillBoundaries, QStringLiteral("Vul R&andvoorwaarden"), {}, "show-boundaries",
        [this] { setFill(FillMode::BoundaryConditions); }, true);
    add(
        FillTemperatures, QStringLiteral("Vul &Temperaturen"), {}, "show-temperatures",
        [this] { setFill(FillMode::Temperatures); }, true);
    add(
        FillFluxes, flat ? QStringLiteral("Vul Warmte&stroomlijnen") : QStringLiteral("Vul Iso&fluxen"), {}, nullptr,
        [this] { setFill(FillMode::Fluxes); }, true);
    add(
        FillNone, QStringLiteral("Vul &Uit"), {}, nullptr, [this] { setFill(FillMode::NoFill); }, true);
    add(
        Legend, QStringLiteral("&Legenda"), {}, nullptr,
        [this] {
            // toggle() would not do here, because the view itself must also be told whether the
            // legend is shown before the picture is drawn again.
            m_settings.legend = !m_settings.legend;
            m_view->setLegendShown(m_settings.legend);
            redraw();
        },
        true);
    add(CutObject, QStringLiteral("&Snij Object..."), {}, "view-cut", [this] { cutObject(); });
    add(
        NoCut, QStringLiteral("&Niet snijden"), {}, "no-cut", [this] { noCut(); }, true);
    add(TemperatureRange, QStringLiteral("&Temperatuurbereik..."), {}, "temperature-range",
        [this] { temperatureRange(); });
    add(FluxRange, flat ? QStringLiteral("&Warmtestroomincrementen...") : QStringLiteral("&Fluxbereik..."), {}, nullptr,
        [this] { fluxRange(); });
    add(LineStyles, QStringLiteral("&Lijnstijlen..."), {}, nullptr, [this] { lineStyles(); });
}

void GraphicOutputDialog::createMenus(bool)
{
    // A negative id stands for a separator; the other ids must already be in m_actions.
    auto menu = [this](const char* title, std::initializer_list<int> ids) {
        QMenu* m = m_menuBar->addMenu(QString::fromUtf8(title));
        for (int id : ids) {
            if (id < 0)
                m->addSeparator();
            else
                m->addAction(m_actions.at(Cmd(id)));
        }
    };
    menu("&Bestand", {SaveAs, ExportPdf, -1, Print, -1, Close});
    menu("&Projectie", {Proj0, -1, Proj1, Proj2, Proj3, Proj4, Proj5, Proj6});
    menu("&Zoom", {Rotate, Move, ZoomWindow, ZoomIn, -1, ZoomOut, ZoomTotal, PreviousView, -1, Numbers});
    menu("&Lijnen", {ObjectLines, RasterLines, Isotherms, FluxLines});
    menu("&Vullen", {FillMaterials, FillPatterns, FillBoundaries, FillTemperatures, FillFluxes, FillNone});
    menu("&Instellingen", {Legend, -1, CutObject, NoCut, -1, TemperatureRange, FluxRange, LineStyles});
}

void GraphicOutputDialog::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(24, 24));
    // The toolbar shares its QAction objects with the menus, so enabling or checking one in
    // updateCommands() shows in both places.
    for (int id : {int(SaveAs), -1, int(Rotate), int(Move), int(ZoomWindow), int(ZoomIn), int(ZoomOut), int(ZoomTotal),
                   int(PreviousView), -1, int(FillMaterials), int(FillBoundaries), int(FillTemperatures), -1,
                   int(CutObject), int(NoCut), int(TemperatureRange)}) {
        if (id < 0)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(m_actions.at(Cmd(id)));
    }
}

// Derives the enabled and checked states afresh from the section, settings, camera and store, so
// no command has to undo the marks of another. It cannot start a command: setChecked() does not
// send triggered, which the handlers listen to.
void GraphicOutputDialog::updateCommands()
{
    const ModelStore& s = *m_app.store;
    const bool sec = m_section.isSection(), field = s.fieldPresent, flat = isTwoDimensional(s);
    const ViewCamera& cam = m_graph.camera();
    // While the camera aims at the centre, the perspective has no use for moving, zooming out or
    // zooming to the total, so those three are disabled below.
    const bool aim = cam.state.aimAtCentre;
    const NavigationMode nav = m_section.navigation;
    const FillMode fill = m_settings.fill;
    // Leaving out checked keeps the mark as it is, which suits the commands that are not
    // checkable.
    auto set = [this](Cmd c, bool enabled, std::optional<bool> checked = std::nullopt) {
        QAction* a = m_actions.at(c);
        a->setEnabled(enabled);
        if (checked) a->setChecked(*checked);
    };
    // The current projection is checked but disabled, so it cannot be chosen again.
    for (int p = 0; p < 7; ++p) set(Cmd(Proj0 + p), int(m_section.projection) != p, int(m_section.projection) == p);
    set(Rotate, !sec, nav == NavigationMode::Rotate);
    set(Move, sec || !aim, nav == NavigationMode::Move);
    set(ZoomWindow, true, nav == NavigationMode::ZoomWindow);
    set(ZoomIn, true, nav == NavigationMode::ZoomIn);
    set(ZoomOut, sec || !aim);
    set(ZoomTotal, sec ? !(m_section.current == m_section.total) : !aim);
    set(PreviousView, sec ? !(m_section.current == m_section.previous) : cam.hasPrevious());
    set(ObjectLines, true, m_settings.objectLines);
    set(RasterLines, true, m_settings.rasterLines);
    set(Isotherms, field, m_settings.isotherms);
    set(FluxLines, flat ? field : (!sec && field), m_settings.fluxLines);
    set(FillMaterials, true, fill == FillMode::Materials);
    set(FillPatterns, sec, fill == FillMode::Patterns);
    set(FillBoundaries, !sec, fill == FillMode::BoundaryConditions);
    set(FillTemperatures, field, fill == FillMode::Temperatures);
    set(FillFluxes, flat ? field : (!sec && field), fill == FillMode::Fluxes);
    set(FillNone, true, fill == FillMode::NoFill);
    set(Legend, true, m_settings.legend);
    // The whole grid runs from plane 0 to nx, ny and nz. A cut box equal to it means that nothing
    // is cut, so the command is then checked and disabled.
    const CutBox whole{0, s.nx(), 0, s.ny(), 0, s.nz()};
    set(NoCut, !(s.cutBox == whole), s.cutBox == whole);
}

void GraphicOutputDialog::redraw()
{
    // Once closing has begun or an outcome is set, a late resize or a handler's final redraw must
    // not start a new picture.
    if (m_closed || m_outcome) return;
    PictureView::Request r;
    // The view gets a pointer to the sources, which refer to the live store. That is why the code
    // below calls stop() before it changes ranges, line styles or the cut box.
    r.sources = m_sources.get();
    r.settings = m_settings;
    r.section = m_section;
    r.camera = m_graph.camera();
    r.legendPoints = 8;
    m_view->redraw(r);
}

// Matches the rubber band to the navigation mode: a rectangle for a zoom window, a line for
// rotating and moving, none for a click. Call it whenever m_section.navigation has changed.
void GraphicOutputDialog::updateBand()
{
    using B = PictureView::Band;
    switch (m_section.navigation) {
    case NavigationMode::ZoomWindow: m_view->setBand(B::Rectangle); break;
    case NavigationMode::ZoomIn: m_view->setBand(B::None); break;
    case NavigationMode::Rotate:
    case NavigationMode::Move: m_view->setBand(B::Line); break;
    }
}

// Runs a camera change with this window's size and mode filled in. The mouse gives pixels of this
// view, while the camera could still carry the size of the 3D view, which would give the wrong
// scale. fn works on the 3D view's own camera, so its changes outlive this window.
void GraphicOutputDialog::withCamera(const std::function<void(ViewCamera&)>& fn)
{
    ViewCamera& c = m_graph.camera();
    const QRect v = m_view->viewRect();
    c.width = v.width();
    c.height = v.height();
    c.navigation = m_section.navigation;
    c.dragMode = m_app.params.drag;
    fn(c);
}

void GraphicOutputDialog::setProjection(int p)
{
    // The picture in progress belongs to the old projection, so it is ended before the section
    // state changes under it.
    m_view->stop();
    m_section.setProjection(Projection(p), m_settings.fill, *m_app.store);
    updateBand();
    redraw();
}

void GraphicOutputDialog::setNavigation(NavigationMode m)
{
    m_section.navigation = m;
    updateBand();
}

void GraphicOutputDialog::setFill(FillMode m)
{
    m_settings.fill = m;
    redraw();
}

// The member pointer lets one function serve the four line switches; it suits flags that need
// nothing more than a new picture.
void GraphicOutputDialog::toggle(bool PictureSettings::*flag)
{
    m_settings.*flag = !(m_settings.*flag);
    redraw();
}

// Also reached by a right click, where the wrapper from add() does not run; the pictureReady
// signal refreshes the commands in that case.
void GraphicOutputDialog::zoomOut()
{
    if (m_section.isSection())
        m_section.zoomOut();
    else
        withCamera([](ViewCamera& c) { c.zoomOutStep(); });
    redraw();
}

void GraphicOutputDialog::zoomTotal()
{
    if (m_section.isSection()) {
        m_section.zoomTotal();
    } else {
        withCamera([](ViewCamera& c) { c.resetView(); });
        // The perspective falls back to rotating, so the band must be set again below.
        m_section.navigation = NavigationMode::Rotate;
    }
    updateBand();
    redraw();
}

void GraphicOutputDialog::previousView()
{
    if (m_section.isSection())
        m_section.swapPrevious();
    else
        withCamera([](ViewCamera& c) { c.swapWithPrevious(); });
    redraw();
}

void GraphicOutputDialog::clicked(QPoint p)
{
    if (m_section.navigation != NavigationMode::ZoomIn) return;
    const QRect v = m_view->viewRect();
    if (m_section.isSection()) {
        // The section is fitted to the present view size first, so that the clicked pixel is
        // converted with the scale now in use.
        m_section.fit(v.width(), v.height());
        m_section.zoomIn(p.x(), p.y(), PixelRect{0, 0, v.width(), v.height()});
    } else {
        const Extents& e = m_app.store->extents;
        withCamera([&](ViewCamera& c) { c.zoomInAt(e, p.x(), p.y()); });
    }
    redraw();
    // Mouse and key handlers are not run through add(), so they refresh the commands themselves.
    updateCommands();
}

void GraphicOutputDialog::dragged(QPoint a, QPoint b)
{
    const QRect v = m_view->viewRect();
    if (m_section.isSection()) {
        m_section.fit(v.width(), v.height());
        // The window is saved before the drag changes it, which gives the previous-view command
        // something to return to.
        m_section.previous = m_section.current;
        if (m_section.navigation == NavigationMode::ZoomWindow)
            m_section.zoomWindow(a.x(), a.y(), b.x(), b.y());
        else if (m_section.navigation == NavigationMode::Move)
            m_section.move(a.x(), a.y(), b.x(), b.y(), m_app.params.drag);
        else
            return;
    } else {
        const Extents& e = m_app.store->extents;
        withCamera([&](ViewCamera& c) {
            // The perspective counterpart of saving the section window; it has to come before the
            // camera moves.
            c.savePrevious();
            switch (m_section.navigation) {
            // Rotating takes the distance dragged, not the positions: from (100, 50) to (130, 40)
            // it is 30 across and -10 down. The zoom window needs both corners instead.
            case NavigationMode::Rotate: c.rotateBy(b.x() - a.x(), b.y() - a.y()); break;
            case NavigationMode::ZoomWindow: c.zoomToRectangle(e, a.x(), a.y(), b.x(), b.y()); break;
            case NavigationMode::Move: c.dragPan(e, b.x() - a.x(), b.y() - a.y()); break;
            case NavigationMode::ZoomIn: break;
            }
        });
    }
    redraw();
    updateCommands();
}

// direction is the code made by keyPressEvent(): 0 left, 1 right, 2 up, 3 down. A section answers
// in move mode, the perspective in rotate and move mode; otherwise the key is ignored without a
// redraw.
void GraphicOutputDialog::arrow(int direction)
{
    if (m_section.isSection()) {
        const QRect v = m_view->viewRect();
        m_section.fit(v.width(), v.height());
        if (m_section.navigation != NavigationMode::Move) return;
        m_section.arrowMove(direction);
    } else {
        if (m_section.navigation != NavigationMode::Rotate && m_section.navigation != NavigationMode::Move) return;
        const Extents& e = m_app.store->extents;
        withCamera([&](ViewCamera& c) { c.arrowKey(e, direction); });
    }
    redraw();
    updateCommands();
}

void GraphicOutputDialog::numbers()
{
    if (m_section.isSection()) {
        NumberFormDialog d(QStringLiteral("Zoomgetallen"), this);
        const ViewWindow& w = m_section.current;
        // The limits are wide but still within the range of a float, to which the four values are
        // cast below.
        d.addField(QStringLiteral("&Umin"), w.umin, -1e30, 1e30);
        d.addField(QStringLiteral("Uma&x"), w.umax, -1e30, 1e30);
        d.addField(QStringLiteral("&Vmin"), w.vmin, -1e30, 1e30);
        d.addField(QStringLiteral("V&max"), w.vmax, -1e30, 1e30);
        if (m_services.execDialog(d) != QDialog::Accepted) return;
        // A window with an empty side has no scale: it is refused and the picture stays.
        if (!m_section.setNumbers(float(d.value(0)), float(d.value(1)), float(d.value(2)), float(d.value(3)))) return;
    } else {
        CameraNumbersDialog d(m_graph.camera().state, m_app.store->extents.centre, this);
        if (m_services.execDialog(d) != QDialog::Accepted) return;
        float target[3];
        d.target(target);
        // Done after the dialog has closed, since its event loop can let a resize start another
        // picture in the meantime.
        m_view->stop();
        withCamera([&](ViewCamera& cam) {
            cam.setNumbers(m_app.store->extents, d.azimuth(), d.altitude(), d.viewAngle(), target);
        });
    }
    redraw();
}

void GraphicOutputDialog::cutObject()
{
    ModelStore& s = *m_app.store;
    const uint16_t n[3] = {s.nx(), s.ny(), s.nz()};
    CutBoxDialog d(s.cutBox, n, this);
    if (m_services.execDialog(d) != QDialog::Accepted) return;
    applyCutBox(d.box());
}

// Goes through applyCutBox() like the dialog does, so removing the cut is recorded by the document
// in the same way.
void GraphicOutputDialog::noCut()
{
    const ModelStore& s = *m_app.store;
    applyCutBox(CutBox{0, s.nx(), 0, s.ny(), 0, s.nz()});
}

void GraphicOutputDialog::applyCutBox(const CutBox& box)
{
    m_view->stop();
    // An edit like the cut-object table's: the document records it, and the 3D view and the
    // table follow its signal.
    m_services.document.setCutBox(box);
    // Read after setCutBox(), so that a section computes its total window from the new box. The
    // perspective goes to the zoom-window mode instead, which updateBand() turns into a rectangle.
    const ModelStore& s = *m_app.store;
    if (m_section.isSection())
        m_section.computeTotal(s);
    else
        m_section.navigation = NavigationMode::ZoomWindow;
    updateBand();
    redraw();
}

void GraphicOutputDialog::temperatureRange()
{
    // A flux picture in progress has the flux range and styles exchanged into the store.
    m_view->stop();
    TemperatureRangeDialog d(m_app.store->ranges, this);
    // stop() may have cut a picture short before the dialog opened, so cancelling has to start it
    // again.
    if (m_services.execDialog(d) != QDialog::Accepted) return redraw();
    // The second stop is needed because the view can be resized and redrawn while the dialog is
    // open.
    m_view->stop();
    d.storeInto(m_app.store->ranges);
    if (d.defaults()) {
        // Saved as defaults too, the range goes into the parameters, and the changed flag marks
        // them as differing from what was there.
        d.storeInto(m_app.params.ranges);
        m_app.params.changed = true;
    }
    // Tells finishClosing() that the temperature colours of the 3D view may be out of date.
    m_rangeChanged = true;
    redraw();
}

// A two-dimensional model is asked for the two increments alone; other models also get the minimum
// and maximum flux. Stop, ask, stop, store and redraw follow each other as in temperatureRange().
void GraphicOutputDialog::fluxRange()
{
    m_view->stop();
    DisplayRanges& r = m_app.store->ranges;
    const bool flat = isTwoDimensional(*m_app.store);
    DefaultsFormDialog d(flat ? QStringLiteral("Warmtestroomincrementen") : QStringLiteral("Fluxbereik"), this);
    if (!flat) {
        d.addField(QStringLiteral("&Minimum flux [W/m²]"), r.qmin, 0, 1e9);
        d.addField(QStringLiteral("Ma&ximum flux [W/m²]"), r.qmax, 0, 1e9);
    }
    const QString unit = flat ? QStringLiteral(" [W/m]") : QStringLiteral(" [W/m²]");
    // The index depends on the fields before it: 0 for a two-dimensional model, 2 when the minimum
    // and maximum come first. The second increment is at first + 1.
    const int first = d.addField(QStringLiteral("&Eerste increment") + unit, r.qin1, 1e-9, 1e9);
    d.addField(QStringLiteral("&Tweede increment\n(veelvoud van 1ste increment)") + unit, r.qin2, 1e-9, 1e9);
    if (m_services.execDialog(d) != QDialog::Accepted) return redraw();
    m_view->stop();
    if (!flat) {
        r.qmin = float(d.value(0));
        r.qmax = float(d.value(1));
    }
    r.qin1 = float(d.value(first));
    r.qin2 = float(d.value(first + 1));
    if (d.defaults()) {
        DisplayRanges& p = m_app.params.ranges;
        // The limits were not asked for in a two-dimensional model, so the defaults keep theirs.
        if (!flat) p.qmin = r.qmin, p.qmax = r.qmax;
        p.qin1 = r.qin1, p.qin2 = r.qin2;
        m_app.params.changed = true;
    }
    redraw();
}

void GraphicOutputDialog::lineStyles()
{
    m_view->stop();
    LineStylesDialog d(m_app.store->lineStyles, this);
    if (m_services.execDialog(d) != QDialog::Accepted) return redraw();
    m_view->stop();
    // Replaced between stop() and redraw(), so no picture is drawn with a mixture of old and new
    // styles.
    m_app.store->lineStyles = d.styles();
    if (d.defaults()) {
        m_app.params.lines = d.styles();
        m_app.params.changed = true;
    }
    redraw();
}

// Asks for the file, then for the size, and then draws. Cancelling either question leaves the
// picture on screen running, as the view is stopped only when the export is about to start.
void GraphicOutputDialog::saveBitmap()
{
    const QString proposed = QString::fromStdString(suggestBitmapName(m_services.lastFolder.toStdString()));
    const std::optional<QString> path = m_services.askSavePath(proposed, [this](const QString& p) {
        QFileDialog f(this, QStringLiteral("Opslaan Als"), p,
                      QStringLiteral("Bitmap Bestand (*.bmp);;PNG Bestand (*.png)"));
        f.setAcceptMode(QFileDialog::AcceptSave);
        f.setFileMode(QFileDialog::AnyFile);
        f.setDefaultSuffix(QStringLiteral("bmp"));
        // Keeps the dialog's own question before an existing file is overwritten.
        f.setOption(QFileDialog::DontConfirmOverwrite, false);
        return f.exec() == QDialog::Accepted && !f.selectedFiles().isEmpty() ? f.selectedFiles().first() : QString();
    });
    if (!path || path->isEmpty()) return;
    // Set before the size is asked for, so the folder is remembered even if that next dialog is
    // cancelled.
    m_services.lastFolder = QFileInfo(*path).absolutePath();

    // A reference into the caller's choices: the accepted size and font are written back and
    // proposed the next time.
    BitmapSettings& b = m_choices.bitmap;
    NumberFormDialog d(QStringLiteral("Bitmapgrootte"), this);
    d.addField(QStringLiteral("&Breedte [pixels]"), b.width, 1, 1000000);
    d.addField(QStringLiteral("&Hoogte [pixels]"), b.height, 1, 1000000);
    d.addField(QStringLiteral("&Lettergrootte [punten]"), b.fontPoints, 1, 1000);
    if (m_services.execDialog(d) != QDialog::Accepted) return;
    b.width = int(d.value(0));
    b.height = int(d.value(1));
    // The font size is kept in whole points: 10.4 becomes 10 and 10.5 becomes 11.
    b.fontPoints = std::round(d.value(2));

    m_view->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QtTextRenderer text;
    const ExportResult r =
        exportPicture(path->toStdString(), *m_sources, m_settings, m_section, m_graph.camera(), b, &text);
    QApplication::restoreOverrideCursor();
    // The export needed the view stopped, so the picture on screen is started again.
    redraw();
    if (r.status == ExportResult::BitmapTooLarge) return failBitmap();
    m_app.sink->showResult(r.file);
}

void GraphicOutputDialog::failBitmap()
{
    // Outcome 6: the window closes and its opener shows message 290.
    m_outcome = 6;
    // The base class closes at once, and the outcome set above keeps redraw() from starting
    // another picture on the way out.
    QDialog::reject();
}

// Shared by the printer and the PDF export. The returned result cannot tell a picture that is too
// large from another failure, so m_outcome carries that to the callers, which check it after a
// failed result.
FileResult GraphicOutputDialog::printPicture(QPagedPaintDevice& device, bool grey)
{
    m_view->stop();
    // A printer of two colours gets the grey colour scale for this picture.
    ColourScale greyScale;
    // The normal colours stay in force if the grey scale cannot be loaded; the picture is then
    // still printed. greyScale is declared before the sources because they may refer to it while
    // drawing.
    const ColourScale* scale = &m_app.scale;
    if (grey) {
        const FileResult loaded = greyScale.loadScale(true, m_app.programFolder);
        m_app.sink->showResult(loaded);
        if (loaded.ok()) scale = &greyScale;
    }
    // m_sources is tied to the normal scale, so printing makes its own set, sharing the patterns
    // and the stream function.
    PictureSources sources(*m_app.store, *m_app.faces, *scale, m_patterns.get(), m_stream.get());
    const PicturePageResult r = printPicturePage(device, sources, m_settings, m_section, m_graph.camera());
    if (r == PicturePageResult::TooLarge) m_outcome = 6;
    return picturePageOutcome(r);
}

void GraphicOutputDialog::print()
{
    QPrinter& printer = m_services.printerSetup.printer();
    printer.setDocName(QStringLiteral("VELDA - Grafische Uitvoer"));
    // Declared outside the block so that the result survives it, while the landscape guard is gone
    // before the set-up is saved.
    FileResult printed;
    {
        // A picture is printed across the page, whatever the set-up's orientation for text.
        LandscapeForPicture landscape(printer);
        // Cancelling returns before save(), so the stored set-up is not rewritten.
        if (!m_services.askPrint(printer, this,
                                 [](QPrintDialog& d) { d.setOption(QAbstractPrintDialog::PrintToFile, true); }))
            return;
        const bool grey = printer.colorMode() == QPrinter::GrayScale;
        // An empty file name means a real printer; a name means that the user chose to print to a
        // file.
        const QString target = printer.outputFileName();
        // Printing to a file goes through a temporary file, so a failure keeps the old one.
        printed = target.isEmpty() ? printPicture(printer, grey)
                                   : printToFileAtomically(printer, target,
                                                           [&](QPagedPaintDevice& d) { return printPicture(d, grey); });
    }
    m_services.printerSetup.save();  // the printer and paper chosen in the dialog stay the set-up
    // A picture that is too large closes the window; other failures are reported and the window
    // stays open.
    if (!printed.ok() && m_outcome == 6) return failBitmap();
    showPrintFailure(*m_app.sink, printed);
    redraw();
    activateWindow();
}

void GraphicOutputDialog::exportPdf()
{
    // Drops the last extension: "wand.v2.abc" gives "wand.v2". A title without a dot gives an
    // empty string, and Fig001 is proposed instead.
    const QString base = m_services.document.documentTitle().section(u'.', 0, -2);
    const QString proposed =
        QDir(m_services.lastFolder).filePath(base.isEmpty() ? QStringLiteral("Fig001") : base) + QStringLiteral(".pdf");
    const std::optional<QString> path = m_services.askSavePath(proposed, [this](const QString& p) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exporteren als PDF"), p, pdfFilter());
    });
    if (!path || path->isEmpty()) return;
    m_services.lastFolder = QFileInfo(*path).absolutePath();
    // The set-up's paper across, at 300 dots per inch.
    QPageLayout layout = m_services.printerSetup.pageLayout();
    // Changes a local copy, so the stored page set-up keeps its orientation.
    layout.setOrientation(QPageLayout::Landscape);
    // The grey argument is false, so a PDF keeps the normal colour scale whatever the printer's
    // colour mode is.
    const FileResult written = writePdfAtomically(
        *path, QStringLiteral("VELDA - Grafische Uitvoer"),
        [this](QPagedPaintDevice& d) { return printPicture(d, false); }, layout, kPicturePdfDpi);
    if (!written.ok() && m_outcome == 6) return failBitmap();
    showPrintFailure(*m_app.sink, written);
    redraw();
}

void GraphicOutputDialog::keyPressEvent(QKeyEvent* e)
{
    int direction = -1;
    switch (e->key()) {
    case Qt::Key_Left: direction = 0; break;
    case Qt::Key_Right: direction = 1; break;
    case Qt::Key_Up: direction = 2; break;
    case Qt::Key_Down: direction = 3; break;
    default: break;
    }
    // Arrows held with a modifier, and other keys, go on to QDialog. That is also how Escape ends
    // up in reject().
    if (direction >= 0 && e->modifiers() == Qt::NoModifier) {
        arrow(direction);
        return;
    }
    QDialog::keyPressEvent(e);
}

void GraphicOutputDialog::reject()
{
    // Escape ends a drag, then abandons a picture being drawn, and only then closes.
    if (m_view->dragging()) {
        m_view->cancelDrag();
        return;
    }
    if (m_view->drawing()) {
        m_view->abandon();
        return;
    }
    // Reached when nothing is being dragged or drawn, so with a drag over a running picture it
    // takes a third Escape to close.
    QDialog::reject();
}

void GraphicOutputDialog::closeEvent(QCloseEvent* e)
{
    // QDialog::closeEvent() calls reject(), which would spend the request on abandoning a picture
    // in progress and leave the window open. Stopping first lets the frame's close button work in
    // one go.
    m_view->stop();
    QDialog::closeEvent(e);
}

// Gives the camera back to the 3D view. The direction and zoom chosen here stay in it; its size is
// restored.
void GraphicOutputDialog::finishClosing()
{
    // The guard makes a second call harmless, and the flag set below also blocks redraw() from now
    // on.
    if (m_closed) return;
    m_closed = true;
    ViewCamera& camera = m_graph.camera();
    camera.width = m_savedWidth;
    camera.height = m_savedHeight;
    // Closing in the perspective hands the navigation to the 3D view.
    if (!m_section.isSection())
        m_graph.setNavigation(m_section.navigation);
    else
        camera.navigation = m_savedNavigation;
    // The 3D view's lists are rebuilt just for a new range while it shows temperatures; for the
    // rest, telling it that the camera has changed is enough.
    if (m_rangeChanged && m_graph.displayMode() == DisplayMode::Temperatures) m_graph.rebuildLists();
    m_graph.cameraChanged();
}

}  // namespace velda
