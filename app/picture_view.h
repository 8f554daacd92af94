#pragma once
// The drawing area of the graphical output window: the View and the legend, drawn by drawPicture
// on a pixel surface in a worker thread so that the window stays responsive and Escape can
// abandon a long picture. Mouse drags are shown as a rubber band and handed to the window.
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "graphics/picture.h"
#include "graphics/section_view.h"
#include "graphics/view_state.h"

namespace velda {

class PictureView : public QWidget {
    Q_OBJECT
public:
    /// Everything that one picture is drawn from; the store and the other sources are read by the
    /// worker, so nobody changes them while a pass runs (the window waits for it first).
    struct Request {
        const PictureSources* sources = nullptr;
        PictureSettings settings;
        SectionView section;
        ViewCamera camera;
        double legendPoints = 8;
    };

    explicit PictureView(QWidget* parent = nullptr);
    ~PictureView() override;

    /// Starts a new picture of the widget's size; a pass in progress is stopped first.
    void redraw(const Request& request);
    /// Stops a pass in progress and waits for it; its picture is dropped.
    void stop();
    /// Escape: ends the pass in progress, keeping what it has drawn. False when none ran.
    bool abandon();
    bool drawing() const { return bool(m_job); }
    /// Waits until the pass in progress has ended and its picture is shown (tests, benchmarks).
    void waitForPicture();

    /// The last picture shown, and whether its pass ran to the end.
    const QImage& picture() const { return m_image; }
    bool pictureComplete() const { return m_complete; }

    /// The View rectangle: the left 85 % with the legend, else the whole widget.
    QRect viewRect() const;
    void setLegendShown(bool on) { m_legend = on; }

    /// The rubber band: none, a rectangle (zoom window) or a line (rotate, move).
    enum class Band { None, Rectangle, Line };
    void setBand(Band band) { m_bandKind = band; }
    bool dragging() const { return m_dragging; }
    /// Ends a drag without handing it over (Escape).
    void cancelDrag();

    /// A click (ZoomIn), a finished drag, a right click, in View coordinates; a resize.
    std::function<void(QPoint)> clicked;
    std::function<void(QPoint start, QPoint end)> dragged;
    std::function<void()> rightClicked;
    std::function<void()> resized;

signals:
    /// A pass has ended; `complete` is false when it was abandoned.
    void pictureReady(bool complete);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    struct Job;
    void finished(std::shared_ptr<Job> job);
    QPoint clampToView(QPoint p) const;

    std::shared_ptr<Job> m_job;
    std::thread m_thread;
    QImage m_image;
    bool m_complete = false;
    bool m_legend = true;
    Band m_bandKind = Band::None;
    bool m_dragging = false;
    QPoint m_start, m_end;
};

}  // namespace velda
