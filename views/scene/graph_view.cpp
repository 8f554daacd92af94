/*
 * Draws the model with OpenGL display lists, at most one per colour, and turns mouse and keys into
 * camera moves, colour picks, temperature readouts and grid-point picks. Data runs from the store
 * through buildFaces to meshes and on to lists, whose handles are kept in the store's colour
 * table; outlines and overlays are drawn on top. Camera moves only repaint, while a new model,
 * display mode or fade range has the lists compiled again. While setStoreBusy is on, rebuilds wait
 * and painting uses saved handles and extents.
 */
#include "views/scene/graph_view.h"

#include <GL/gl.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QRubberBand>
#include <QTimer>

#include "core/model/colour_palette.h"
#include "core/model/messages.h"
#include "core/model/model_store.h"
#include "core/model/parameter_set.h"
#include "views/scene/gl_context_check.h"
#include "views/scene/scene_gl.h"
#include "views/scene_model/scene_picking.h"

namespace velda {

namespace {

/// Shows the wait cursor while it lives.
struct WaitCursor {
    // Override cursors stack in Qt, so the one in rebuildLists nests within the one in rebuild.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The format must be set before the widget gets its context. Mouse tracking delivers moves without
// a button held, which the temperature readout needs; the focus policy lets the arrow keys arrive.
GraphView::GraphView(const SceneContext& context, QWidget* parent) : QOpenGLWidget(parent), m_ctx(context)
{
    setFormat(sceneSurfaceFormat());
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(40, 40);
    m_camera.dragMode = m_ctx.params.drag;
    resetCamera();
}

// Lists can be deleted only with their context current. deleteLists also zeroes the handles in the
// store, so the store must still exist here.
GraphView::~GraphView()
{
    if (m_hasContext && context()) {
        makeCurrent();
        deleteLists();
        doneCurrent();
    }
}

// The viewing direction comes from the store and the rest of the state from the defaults.
// syncViewpoint then writes the normalised angles back.
void GraphView::resetCamera()
{
    m_camera.state = ViewState{};
    m_camera.state.azimuth = m_ctx.store.vwpt[0];
    m_camera.state.altitude = m_ctx.store.vwpt[1];
    m_camera.normaliseAngles();
    m_camera.previous = ViewState{};
    m_camera.previous.viewAngle = 0;
    m_camera.navigation = NavigationMode::Rotate;
    syncViewpoint();
}

void GraphView::syncViewpoint()
{
    m_ctx.store.vwpt[0] = m_camera.state.azimuth;
    m_ctx.store.vwpt[1] = m_camera.state.altitude;
}

// For a finished camera change: unlike moved, it also emits viewChanged.
void GraphView::changed()
{
    syncViewpoint();
    update();
    emit viewChanged();
}

void GraphView::moved()
{
    // A drag step: the commands hear of the camera when the button is released.
    syncViewpoint();
    update();
}

void GraphView::cameraChanged() { changed(); }

void GraphView::setNavigation(NavigationMode mode)
{
    m_camera.navigation = mode;
    emit viewChanged();
}

void GraphView::setDisplayMode(DisplayMode mode)
{
    m_display = mode;
    if (mode != DisplayMode::Temperatures) setStatusText({});
    rebuildLists();
    changed();
}

// A different table starts with an empty highlight; the same table keeps its other details and
// only gets a new range.
void GraphView::setTableFocus(TableFocus focus, const PlaneRange& range)
{
    if (focus != m_highlight.focus) m_highlight = TableHighlight{};
    m_highlight.focus = focus;
    m_highlight.range = range;
    updateFactorOutline();
    // A table that takes the focus has the lists built again.
    rebuildLists();
    update();
}

// The fade range is compiled into the lists, so only a change of it needs a rebuild; the rest of
// the highlight is drawn at each paint. m_highlight is assigned first because rebuildLists reads
// it.
void GraphView::setHighlight(const TableHighlight& highlight)
{
    const PlaneRange before = m_highlight.fadeRange(), after = highlight.fadeRange();
    m_highlight = highlight;
    if (before.axis != after.axis || before.lo != after.lo || before.hi != after.hi) rebuildLists();
    updateFactorOutline();
    update();
}

// Does nothing when another table has taken the focus meanwhile, so a late call cannot wipe out
// that table's highlight.
void GraphView::clearTableFocus(TableFocus focus)
{
    if (m_highlight.focus == focus) setHighlight(TableHighlight{});
}

void GraphView::updateFactorOutline()
{
    // The temperature-factor row outlines the surfaces of the environment it was taken at.
    const ModelStore& s = m_ctx.store;
    const bool factor = m_highlight.focus == TableFocus::Results && m_highlight.resultKind == 0 &&
                        s.summary.tfac != 0 && s.colours[s.summary.cltf].used;
    const int colour = factor ? s.summary.cltf : -1;
    // Returns early only when there was no outline and still is none. For a colour the outline is
    // computed again even if the number is the same, since the faces may have changed.
    if (colour == m_factorColour && colour < 0) return;
    m_factorColour = colour;
    m_factorOutline = SelectionOutline{};
    if (colour >= 0) m_factorOutline.compute(m_ctx.store, m_ctx.faces, colour);
}

void GraphView::setSelectedColour(int colour)
{
    m_selectedColour = colour;
    m_outline = SelectionOutline{};
    if (colour >= 0) m_outline.compute(m_ctx.store, m_ctx.faces, colour);
    update();
}

// Hides everything drawOverlay draws, not just the outline of the selected colour.
void GraphView::setOutlineHidden(bool hidden)
{
    m_outlineHidden = hidden;
    update();
    emit viewChanged();
}

void GraphView::zoomOut()
{
    m_camera.zoomOutStep();
    changed();
}

void GraphView::zoomTotal()
{
    m_camera.resetView();
    changed();
}

void GraphView::previousView()
{
    m_camera.swapWithPrevious();
    changed();
}

void GraphView::setViewNumbers(float azimuth, float altitude, float viewAngle, const float (&target)[3])
{
    m_camera.setNumbers(m_ctx.store.extents, azimuth, altitude, viewAngle, target);
    changed();
}

// Going busy saves the list handles and extents, so that paintGL need not read the store
// meanwhile. Going idle runs one full rebuild if any was asked for, however many requests came in;
// m_busy is cleared first, or rebuild would only postpone itself again.
void GraphView::setStoreBusy(bool busy)
{
    if (busy == m_busy) return;
    if (busy) {
        m_busyLists.clear();
        for (const ColourEntry& c : m_ctx.store.colours)
            if (c.displayList != 0) m_busyLists.push_back(c.displayList);
        m_busyExtents = m_ctx.store.extents;
        m_busy = true;
        return;
    }
    m_busy = false;
    m_busyLists.clear();
    if (m_rebuildPending) {
        m_rebuildPending = false;
        rebuild();
    }
}

// When build fails, the capacity messages go to the sink and the view carries on.
void GraphView::buildFaces()
{
    if (m_ctx.faces.build(m_ctx.store)) return;
    for (const Message& m : m_ctx.faces.capacityMessages()) m_ctx.sink.show(m.id, m.text);
}

// The order matters: the outlines and meshes are computed from the faces, so these are built
// first. A pending grid-point pick is dropped because its points belong to the old model.
void GraphView::rebuild()
{
    if (m_busy) {
        m_rebuildPending = true;
        return;
    }
    WaitCursor wait;
    cancelGridPoints();
    buildFaces();
    if (m_selectedColour >= 0) {
        m_outline = SelectionOutline{};
        m_outline.compute(m_ctx.store, m_ctx.faces, m_selectedColour);
    }
    m_factorColour = -1;
    updateFactorOutline();
    rebuildLists();
    update();
    emit viewChanged();
}

// The caller must have made the context current. Handle 0 means that a colour has no list.
void GraphView::deleteLists()
{
    for (ColourEntry& c : m_ctx.store.colours) {
        if (c.displayList != 0) glDeleteLists(c.displayList, 1);
        c.displayList = 0;
    }
}

// Without a context it only marks the lists as invalid, and the first paint compiles them.
// Otherwise the old lists go first, and a colour that gets no mesh keeps handle 0. Not for use
// inside paintGL: doneCurrent would release the context being painted with.
void GraphView::rebuildLists()
{
    if (m_busy) {
        m_rebuildPending = true;
        return;
    }
    if (!m_hasContext) {
        m_listsValid = false;
        return;
    }
    WaitCursor wait;
    makeCurrent();
    deleteLists();
    const auto meshes = buildSceneMeshes(m_ctx.store, m_ctx.faces, m_display, m_ctx.scale, m_highlight.fadeRange());
    for (const ColourMesh& mesh : meshes) m_ctx.store.colours[size_t(mesh.colour)].displayList = compileMesh(mesh);
    doneCurrent();
    m_listsValid = true;
}

void GraphView::initializeGL()
{
    QOpenGLContext* ctx = context();
    m_contextError = contextProblem(ctx && ctx->isValid(), ctx ? ctx->format() : QSurfaceFormat());
    m_hasContext = m_contextError.isEmpty();
    if (!m_hasContext) {
        // Shown once the window is up, not from inside the context set-up.
        QTimer::singleShot(0, this, [this] { QMessageBox::critical(this, QStringLiteral("VELDA"), m_contextError); });
        return;
    }
    // The lists belong to this context: when it goes, so do their handles.
    connect(ctx, &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        deleteLists();
        doneCurrent();
        m_listsValid = false;
    });
    glClearColor(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    // Faces that run clockwise on screen count as front and the others are culled, so a mesh in
    // the usual counter-clockwise order would show its inside.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    m_listsValid = false;
    buildFaces();
}

void GraphView::resizeGL(int w, int h)
{
    m_camera.width = std::max(w, 1);
    m_camera.height = std::max(h, 1);
}

void GraphView::paintGL()
{
    m_camera.width = std::max(width(), 1);
    m_camera.height = std::max(height(), 1);
    if (!m_hasContext) {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawText(0, 15, QString::fromLatin1(kInvalidContextText));
        return;
    }
    if (m_busy) {
        // The store belongs to the calculation: draw the lists as they were, without overlays.
        const qreal dpr = devicePixelRatioF();
        glViewport(0, 0, GLsizei(width() * dpr), GLsizei(height() * dpr));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Without valid lists only the cleared white background is shown until the store is free
        // again.
        if (m_listsValid && m_busyExtents.halfDiagonal > 0) {
            setSceneCamera(m_camera.frame(m_busyExtents));
            for (unsigned list : m_busyLists) glCallList(list);
        }
        ++m_frames;
        return;
    }
    if (!m_listsValid) {
        // A fresh context (first paint, or the window moved to another top-level): compile again.
        deleteLists();
        // Compiled here and not through rebuildLists, because the context is already current and
        // must stay so for the drawing below.
        const auto meshes = buildSceneMeshes(m_ctx.store, m_ctx.faces, m_display, m_ctx.scale, m_highlight.fadeRange());
        for (const ColourMesh& mesh : meshes) m_ctx.store.colours[size_t(mesh.colour)].displayList = compileMesh(mesh);
        m_listsValid = true;
    }
    const qreal dpr = devicePixelRatioF();
    // The camera and the mouse use logical pixels, the viewport device pixels: 800 by 600 at a
    // ratio of 1.5 gives 1200 by 900.
    glViewport(0, 0, GLsizei(width() * dpr), GLsizei(height() * dpr));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Extents& e = m_ctx.store.extents;
    if (e.halfDiagonal > 0) {
        setSceneCamera(m_camera.frame(e));
        for (const ColourEntry& c : m_ctx.store.colours)
            if (c.displayList != 0) glCallList(c.displayList);
        if (!m_outlineHidden) drawOverlay();
    }
    ++m_frames;
}

// The colour table shows only the outline of the selected colour; the results add the factor
// outline to their strokes; any other focus draws strokes alone.
void GraphView::drawOverlay()
{
    switch (m_highlight.focus) {
    case TableFocus::Colours:
        if (m_selectedColour >= 0) drawOutlineEdges(m_ctx.store, m_outline.edges());
        break;
    case TableFocus::Results:
        if (m_factorColour >= 0) drawOutlineEdges(m_ctx.store, m_factorOutline.edges());
        drawOverlayStrokes(buildOverlay(m_ctx.store, m_highlight));
        break;
    default: drawOverlayStrokes(buildOverlay(m_ctx.store, m_highlight)); break;
    }
}

void GraphView::setStatusText(const QString& text)
{
    // Mouse moves over the same temperature give the same text and so emit nothing.
    if (text == m_statusText) return;
    m_statusText = text;
    emit statusTextChanged(text);
}

// Works only while the colour table is open. The free surface has no block, so it must be ruled
// out before the name is used as an index; the table then keeps its row but still gets the focus.
void GraphView::pickAt(const QPoint& p)
{
    if (!colourTableOpen || !colourTableOpen() || m_ctx.faces.count() == 0) return;
    const auto name = pickBlock(m_ctx.store, m_ctx.faces, m_camera, m_display, p.x(), p.y());
    if (!name) return;
    if (*name != kFreeSurfaceName && selectColourInTable) selectColourInTable(m_ctx.store.blocks[size_t(*name)].colour);
    m_highlight = TableHighlight{};
    m_highlight.focus = TableFocus::Colours;
    rebuildLists();
    update();
}

void GraphView::readoutAt(const QPoint& p)
{
    const auto t = readTemperature(m_ctx.store, m_ctx.faces, m_camera, p.x(), p.y());
    if (!t) {
        setStatusText({});
        return;
    }
    setStatusText(QString::asprintf("%.*f", int(m_ctx.params.dect), *t) + QStringLiteral("°C"));
}

// An earlier request is dropped without its callback being called. The focus is taken so that
// Escape reaches keyPressEvent and can cancel.
void GraphView::pickGridPoints(int count, const QString& prompt,
                               std::function<void(const std::vector<GridPoint>&)> done)
{
    cancelGridPoints();
    m_pointsWanted = std::max(count, 0);
    m_pointPrompt = prompt;
    m_points.clear();
    m_pointsDone = std::move(done);
    setCursor(Qt::CrossCursor);
    setStatusText(prompt);
    setFocus();
}

void GraphView::cancelGridPoints()
{
    // With no request pending the status text is left alone, as it may hold a temperature.
    if (m_pointsWanted == 0) return;
    m_pointsWanted = 0;
    m_points.clear();
    m_pointsDone = nullptr;
    unsetCursor();
    setStatusText({});
}

// A click that hits no grid point returns false and leaves the request open. With two points
// wanted, the first click adds its coordinates to the prompt and the second calls the callback
// with both.
bool GraphView::pickGridPointAt(const QPoint& p)
{
    if (m_pointsWanted == 0) return false;
    const auto g = pickGridPoint(m_ctx.store, m_ctx.faces, m_camera, p.x(), p.y());
    if (!g) return false;
    m_points.push_back(*g);
    if (int(m_points.size()) < m_pointsWanted) {
        setStatusText(
            m_pointPrompt +
            QStringLiteral(" Punt %1: (%2, %3, %4).").arg(m_points.size()).arg((*g)[0]).arg((*g)[1]).arg((*g)[2]));
        return true;
    }
    // The callback may start another pick or change the model: take everything first.
    const std::vector<GridPoint> points = std::move(m_points);
    auto done = std::move(m_pointsDone);
    m_pointsWanted = 0;
    m_points.clear();
    m_pointsDone = nullptr;
    unsetCursor();
    setStatusText({});
    if (done) done(points);
    return true;
}

void GraphView::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (m_pointsWanted > 0 && e->button() == Qt::LeftButton) {
        pickGridPointAt(p);
        return;
    }
    if (e->button() == Qt::RightButton) {
        pickAt(p);
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    // Read again at each press, so that a changed setting counts from the next drag on.
    m_camera.dragMode = m_ctx.params.drag;
    m_start = m_last = p;
    switch (m_camera.navigation) {
    case NavigationMode::ZoomWindow:
        if (!m_band) m_band = new QRubberBand(QRubberBand::Rectangle, this);
        m_band->setGeometry(QRect(m_start, QSize()));
        m_band->show();
        break;
    case NavigationMode::ZoomIn:
        m_camera.zoomInAt(m_ctx.store.extents, p.x(), p.y());
        changed();
        break;
    default: break;
    }
    // Also set after a zoom-in click, for which moves and release then do nothing; no temperature
    // is read while the button is down.
    m_dragging = true;
}

void GraphView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (!m_dragging) {
        if (m_pointsWanted == 0 && m_display == DisplayMode::Temperatures &&
            (isActiveView ? isActiveView() : isActiveWindow()))
            readoutAt(p);
        return;
    }
    switch (m_camera.navigation) {
    case NavigationMode::Rotate:
        // Each move turns by the distance since the last one: x going 100, 104, 110 gives 4 and
        // then 6. The release adds what remains.
        m_camera.rotateBy(p.x() - m_last.x(), p.y() - m_last.y());
        m_last = p;
        moved();
        break;
    case NavigationMode::ZoomWindow:
        if (m_band) m_band->setGeometry(QRect(m_start, p).normalized());
        break;
    case NavigationMode::Move:
        m_camera.dragPan(m_ctx.store.extents, p.x() - m_last.x(), p.y() - m_last.y());
        m_last = p;
        moved();
        break;
    default: break;
    }
}

void GraphView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_dragging) return;
    const QPoint p = e->position().toPoint();
    switch (m_camera.navigation) {
    case NavigationMode::Rotate:
        m_camera.rotateBy(p.x() - m_last.x(), p.y() - m_last.y());
        changed();
        break;
    case NavigationMode::ZoomWindow:
        if (m_band) m_band->hide();
        // The view is saved before the zoom changes it; a click without a drag skips this and so
        // leaves the saved view alone.
        if (p != m_start) m_camera.savePrevious();
        m_camera.zoomToRectangle(m_ctx.store.extents, m_start.x(), m_start.y(), p.x(), p.y());
        changed();
        break;
    case NavigationMode::Move:
        m_camera.dragPan(m_ctx.store.extents, p.x() - m_last.x(), p.y() - m_last.y());
        changed();
        break;
    default: break;
    }
    m_dragging = false;
}

// The release that follows is ignored, because m_dragging is not set here.
void GraphView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) pickAt(e->position().toPoint());
}

void GraphView::keyPressEvent(QKeyEvent* e)
{
    int direction = -1;
    switch (e->key()) {
    case Qt::Key_Left: direction = 0; break;
    case Qt::Key_Right: direction = 1; break;
    case Qt::Key_Up: direction = 2; break;
    case Qt::Key_Down: direction = 3; break;
    case Qt::Key_Escape:
        if (m_pointsWanted > 0) {
            cancelGridPoints();
            return;
        }
        // Clearing m_dragging makes the later release of the button pass without a zoom. In other
        // cases Escape goes on to the base class.
        if (m_dragging && m_camera.navigation == NavigationMode::ZoomWindow) {
            if (m_band) m_band->hide();
            m_dragging = false;
            update();
            return;
        }
        break;
    default: break;
    }
    if (direction < 0) {
        QOpenGLWidget::keyPressEvent(e);
        return;
    }
    m_camera.dragMode = m_ctx.params.drag;
    m_camera.arrowKey(m_ctx.store.extents, direction);
    changed();
}

}  // namespace velda
