#pragma once
// The projection shown by the graphical output, the section window in model units, its mapping
// to pixels of the View and the zoom and pan operations of the sections.
#include <vector>

#include "graphics/picture_types.h"
#include "graphics/surface.h"
#include "graphics/view_state.h"

namespace velda {

class FaceList;

/// Section coordinates, model units; U grows to the right, V downwards.
struct ViewWindow {
    float umin = 0, umax = 0, vmin = 0, vmax = 0;
    bool operator==(const ViewWindow&) const = default;
};

struct ViewTransform {
    double s = 1, ou = 0, ov = 0;  ///< pixels per model unit and offsets, pixels
};

class SectionView {
public:
    Projection projection = Projection::Perspective;
    ViewWindow current, previous, total;
    ViewTransform transform;
    int W = 1, H = 1;
    NavigationMode navigation = NavigationMode::Rotate;

    bool isSection() const { return projection != Projection::Perspective; }

    /// Chooses a projection and adjusts a fill mode that it does not offer.
    void setProjection(Projection p, FillMode& fill, const ModelStore& store);
    /// Total window of the current section from the object's extents; made current and previous.
    void computeTotal(const ModelStore& store);
    void fit(int width, int height);

    /// Section coordinates of a model point for the current projection.
    void sectionCoordinates(double x, double y, double z, double& u, double& v) const;
    /// Pixel of a model point.
    void project(double x, double y, double z, int& px, int& py) const;
    /// The section's items, in face-list order.
    std::vector<DrawItem> selectSectionItems(const ModelStore& store, const FaceList& faces) const;

    void zoomTotal();
    void zoomOut();
    /// A click at (px, py); `viewRect` is the View rectangle in the same coordinates.
    void zoomIn(int px, int py, const PixelRect& viewRect);
    void zoomWindow(int x1, int y1, int x2, int y2);
    void move(int x1, int y1, int x2, int y2, int dragMode);
    void swapPrevious();
    /// The arrow keys in navigation Move: direction 0 Left, 1 Right, 2 Up, 3 Down.
    void arrowMove(int direction);
    /// The numbers dialog; false (window unchanged) when a side would be empty.
    bool setNumbers(float umin, float umax, float vmin, float vmax);
};

}  // namespace velda
