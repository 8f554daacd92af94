/*
 * Draws a picture on a worker thread and shows it in the widget, which also turns mouse drags into
 * a rubber band. redraw() hands a Job to the thread, and its result comes back to the widget's
 * thread through a queued call to finished(). Only one pass exists at a time: m_job is set while
 * it runs or awaits finished(), and the thread is joined before m_job is cleared.
 */
#include "app/picture_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <new>

#include "graphics/pixel_surface.h"
#include "graphics_qt/pixel_image.h"
#include "graphics_qt/qt_text_renderer.h"

namespace velda {

// Shared by the widget, the worker and the queued call, so it lives until the last of them lets
// go. Only stopRequested is atomic, as it is the one member written while the worker runs and read
// there; the results are read after the join.
struct PictureView::Job : InterruptionPoll {
    Request request;
    int width = 1, height = 1;
    std::atomic<bool> stopRequested{false};  ///< stop or Escape
    bool dropped = false;                    ///< stopped for a newer picture: nothing to show
    bool handled = false;                    ///< the window has taken the result
    QImage image;
    bool complete = false;

    bool interruptRequested() override { return stopRequested.load(std::memory_order_relaxed); }

    void run()
    {
        try {
            PixelSurface surface(width, height);
            QtTextRenderer text;
            surface.setTextRenderer(&text);
            PictureSources sources = *request.sources;
            // Set on a copy, so the caller's sources keep their own interruption setting. The
            // sources behind the pointer must still exist when the worker gets here.
            sources.interruption = Interruption(this);
            PictureTarget target{surface, {}, {}, request.legendPoints};
            layoutPicture(width, height, request.settings.legend, target.view, target.legend);
            surface.fillWhite(target.legend);
            try {
                drawPicture(sources, request.settings, request.section, request.camera, target);
                complete = true;
            } catch (const DrawingInterrupted&) {
                complete = false;
            }
            image = toQImage(surface);
        } catch (const std::bad_alloc&) {
            complete = false;
        }
    }
};

PictureView::PictureView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

PictureView::~PictureView() { stop(); }

// With the legend, a widget 900 wide gives a View of 765. At least one pixel remains in each
// direction, so clampToView() has a valid range.
QRect PictureView::viewRect() const
{
    const int w = m_legend ? width() * 85 / 100 : width();
    return QRect(0, 0, std::max(w, 1), std::max(height(), 1));
}

void PictureView::redraw(const Request& request)
{
    // This also joins the old thread; assigning to a std::thread that is still joinable would end
    // the program.
    stop();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->width = std::max(width(), 1);
    job->height = std::max(height(), 1);
    m_job = job;
    m_thread = std::thread([this, job] {
        job->run();
        QMetaObject::invokeMethod(
            this, [this, job] { finished(job); }, Qt::QueuedConnection);
    });
}

void PictureView::stop()
{
    if (!m_job) return;
    // The queued call of this pass may still arrive after the join; finished() sees the mark and
    // ignores it.
    m_job->dropped = true;
    m_job->stopRequested = true;
    if (m_thread.joinable()) m_thread.join();
    m_job.reset();
}

bool PictureView::abandon()
{
    if (!m_job) return false;
    m_job->stopRequested = true;
    waitForPicture();
    return true;
}

void PictureView::waitForPicture()
{
    if (!m_job) return;
    const std::shared_ptr<Job> job = m_job;
    if (m_thread.joinable()) m_thread.join();
    finished(job);
}

void PictureView::finished(std::shared_ptr<Job> job)
{
    // After waitForPicture() has taken a result directly, the queued call for the same job arrives
    // later and must do nothing.
    if (job->handled || job->dropped) return;
    job->handled = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_job == job) m_job.reset();
    if (!job->image.isNull()) m_image = job->image;
    m_complete = job->complete;
    update();
    emit pictureReady(job->complete);
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_image.isNull()) p.drawImage(0, 0, m_image);
    if (m_dragging && m_bandKind != Band::None) {
        p.setPen(QPen(Qt::black, 1));
        // XOR with white inverts what lies beneath, so the band shows on both light and dark parts
        // of the picture.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1));
        if (m_bandKind == Band::Rectangle)
            p.drawRect(QRect(m_start, m_end).normalized());
        else
            p.drawLine(m_start, m_end);
    }
}

void PictureView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (resized) resized();
}

QPoint PictureView::clampToView(QPoint p) const
{
    const QRect v = viewRect();
    // QRect's right() is the last pixel inside: a View 765 wide clamps x to 0 through 764.
    return QPoint(std::clamp(p.x(), v.left(), v.right()), std::clamp(p.y(), v.top(), v.bottom()));
}

void PictureView::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        if (rightClicked) rightClicked();
        return;
    }
    if (e->button() != Qt::LeftButton || !viewRect().contains(p)) return;
    if (m_bandKind == Band::None) {
        if (clicked) clicked(p);
        return;
    }
    m_dragging = true;
    m_start = m_end = p;
    // Keeps the moves and the release coming here when the pointer leaves the widget.
    grabMouse();
}

void PictureView::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging) return;
    m_end = clampToView(e->position().toPoint());
    update();
}

void PictureView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_dragging || e->button() != Qt::LeftButton) return;
    m_end = clampToView(e->position().toPoint());
    m_dragging = false;
    releaseMouse();
    update();
    // A press and release at one point is no drag and is not handed over.
    if (m_end != m_start && dragged) dragged(m_start, m_end);
}

void PictureView::cancelDrag()
{
    if (!m_dragging) return;
    m_dragging = false;
    releaseMouse();
    update();
}

}  // namespace velda
