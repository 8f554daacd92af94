/*
 * Shows a model file read into a store that the widget owns. setFile fills that store and the face
 * list and asks for a repaint; paintGL then turns them into material-coloured meshes, seen by a
 * fresh camera at the model's viewpoint. Two flags gate the drawing: one from the last read, one
 * from the context check in initializeGL.
 */
#include "views/scene/preview_widget.h"

#include <GL/gl.h>

#include <QFile>
#include <QOpenGLContext>

#include "core/model/colour_palette.h"
#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/parameter_set.h"
#include "views/scene/gl_context_check.h"
#include "views/scene/scene_gl.h"
#include "views/scene_model/scene_mesh.h"

namespace velda {

PreviewWidget::PreviewWidget(const ParameterSet& params, const ModelStore& colourSource, QWidget* parent)
    : QOpenGLWidget(parent), m_params(params), m_store(std::make_unique<ModelStore>(params.capacities)),
      m_faces(params.capacities.mfac)
{
    setFormat(sceneSurfaceFormat());
    for (int c = 0; c < kColourCount; ++c) {
        const ColourEntry& src = colourSource.colours[size_t(c)];
        m_store->colours[size_t(c)].setRgb(src.r, src.g, src.b);
    }
    setMinimumSize(160, 160);
}

// Defined here because the header only declares ModelStore, and unique_ptr needs the complete type
// to delete it.
PreviewWidget::~PreviewWidget() = default;

void PreviewWidget::setFile(const QString& path)
{
    // The tests stop at the first failure, so an empty or missing path leaves the store untouched;
    // the flag alone then keeps the previous model off the screen.
    m_readable = !path.isEmpty() && QFile::exists(path) &&
                 readModelFile(*m_store, m_params, path.toStdString(), true) && m_store->usable();
    if (m_readable) m_readable = m_faces.build(*m_store);
    update();
}

void PreviewWidget::initializeGL()
{
    QOpenGLContext* ctx = context();
    m_hasContext = contextProblem(ctx && ctx->isValid(), ctx ? ctx->format() : QSurfaceFormat()).isEmpty();
    if (!m_hasContext) return;
    glClearColor(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
}

void PreviewWidget::paintGL()
{
    if (!m_hasContext) return;
    // The viewport counts device pixels: a width of 160 at a ratio of 1.5 gives 240.
    const qreal dpr = devicePixelRatioF();
    glViewport(0, 0, GLsizei(width() * dpr), GLsizei(height() * dpr));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!hasPicture() || m_store->extents.halfDiagonal <= 0) return;
    ViewCamera camera;
    camera.width = std::max(width(), 1);
    camera.height = std::max(height(), 1);
    camera.state.azimuth = m_store->vwpt[0];
    camera.state.altitude = m_store->vwpt[1];
    setSceneCamera(camera.frame(m_store->extents));
    static const ColourScale noScale;
    for (const ColourMesh& mesh : buildSceneMeshes(*m_store, m_faces, DisplayMode::Materials, noScale)) drawMesh(mesh);
}

}  // namespace velda
