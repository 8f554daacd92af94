#pragma once
// The 3D view of the model: a lit, turnable picture of the object drawn with OpenGL display
// lists, one per material colour, with the camera of graphics/view_state.h.
#include <QOpenGLWidget>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

#include "core/model/model_store.h"
#include "graphics/face_list.h"
#include "graphics/view_state.h"
#include "views/scene/scene_context.h"
#include "views/scene_model/scene_mesh.h"
#include "views/scene_model/scene_overlay.h"
#include "views/scene_model/scene_picking.h"

class QRubberBand;

namespace velda {

class GraphView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit GraphView(const SceneContext& context, QWidget* parent = nullptr);
    ~GraphView() override;

    ViewCamera& camera() { return m_camera; }
    const ViewCamera& camera() const { return m_camera; }
    DisplayMode displayMode() const { return m_display; }
    NavigationMode navigation() const { return m_camera.navigation; }
    TableFocus tableFocus() const { return m_highlight.focus; }
    const TableHighlight& highlight() const { return m_highlight; }

    /// The mouse mode of the left button.
    void setNavigation(NavigationMode mode);
    /// Switches the display mode, rebuilds the lists and repaints.
    void setDisplayMode(DisplayMode mode);
    /// Set by the tables when they receive the focus; `range` is what a geometry table points at.
    void setTableFocus(TableFocus focus, const PlaneRange& range = {});
    /// What the focused table points at (its focus, range, interval boundaries, results row):
    /// rebuilds the lists when the faded range changes, and repaints.
    void setHighlight(const TableHighlight& highlight);
    /// A table that closes takes its highlight with it: the focus becomes None when it was `focus`.
    void clearTableFocus(TableFocus focus);
    /// The colour whose outline the colours focus draws (−1 none).
    void setSelectedColour(int colour);
    void setOutlineHidden(bool hidden);
    bool outlineHidden() const { return m_outlineHidden; }

    /// Camera back to the whole object, seen from the model's viewpoint; nothing saved.
    void resetCamera();
    void zoomOut();
    void zoomTotal();
    void previousView();
    /// The numbers of the zoom numbers dialog are stored; the camera aims at the centre exactly
    /// when the angle is 60 and the target is the centre.
    void setViewNumbers(float azimuth, float altitude, float viewAngle, const float (&target)[3]);
    /// The camera was changed from outside the view (the graphical output window works on it):
    /// repaints and announces it.
    void cameraChanged();

    /// While a calculation runs on another thread the view does not read the store: it draws
    /// what it had (its display lists and the object's extents as they were), and rebuilds asked
    /// for meanwhile wait until the store is free again.
    void setStoreBusy(bool busy);
    bool storeBusy() const { return m_busy; }

    /// Rebuilds the face list and the display lists, then repaints.
    void rebuild();
    /// Rebuilds the display lists only; the caller repaints.
    void rebuildLists();

    /// Empty while the view can draw; one of the context messages otherwise.
    QString contextError() const { return m_contextError; }
    /// The status text of the view: the temperature read under the mouse, or empty.
    QString statusText() const { return m_statusText; }
    /// Frames painted since creation.
    long framesPainted() const { return m_frames; }

    /// Answers whether the colours table is open, and selects a colour in it (column 2).
    std::function<bool()> colourTableOpen;
    std::function<void(int colour)> selectColourInTable;
    /// Answers whether this view is the active view of its window (the readout follows the mouse
    /// only then); without it, whether its top-level window is active.
    std::function<bool()> isActiveView;

    /// Picking and readout at a window point, as the mouse does them.
    void pickAt(const QPoint& p);
    void readoutAt(const QPoint& p);

    /// The next `count` left clicks on the object pick grid points (the corner of the surface
    /// cell nearest the click) instead of navigating; `done` gets them in order. `prompt` is the
    /// status text meanwhile. Escape, another request or a model change cancels.
    void pickGridPoints(int count, const QString& prompt, std::function<void(const std::vector<GridPoint>&)> done);
    void cancelGridPoints();
    bool pickingGridPoints() const { return m_pointsWanted > 0; }
    /// A left click while grid points are picked, as the mouse does it; false off the object.
    bool pickGridPointAt(const QPoint& p);

signals:
    /// The camera, the modes, the outline or the display changed: commands may change their
    /// state. A drag announces its camera once, when the button is released.
    void viewChanged();
    void statusTextChanged(const QString& text);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    /// Builds the face list; a list beyond the capacity mfac is said in messages.
    void buildFaces();
    void deleteLists();
    void drawOverlay();
    void updateFactorOutline();
    void syncViewpoint();
    void setStatusText(const QString& text);
    void changed();
    void moved();

    SceneContext m_ctx;
    ViewCamera m_camera;
    DisplayMode m_display = DisplayMode::Materials;
    TableHighlight m_highlight;
    int m_factorColour = -1;  ///< the colour whose outline the temperature-factor row shows
    SelectionOutline m_factorOutline;
    int m_selectedColour = -1;
    bool m_outlineHidden = false;
    bool m_hasContext = false;
    bool m_listsValid = false;
    bool m_busy = false;
    bool m_rebuildPending = false;
    std::vector<unsigned> m_busyLists;  ///< the display lists drawn while the store is busy
    Extents m_busyExtents;
    QString m_contextError;
    QString m_statusText;
    long m_frames = 0;

    int m_pointsWanted = 0;
    QString m_pointPrompt;
    std::vector<GridPoint> m_points;
    std::function<void(const std::vector<GridPoint>&)> m_pointsDone;

    bool m_dragging = false;
    QPoint m_start, m_last;
    QRubberBand* m_band = nullptr;
    SelectionOutline m_outline;
};

}  // namespace velda
