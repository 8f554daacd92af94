#pragma once
// What the section editor shows and where the mouse points, without Qt: the section's plane and
// its two drawn axes, the blocks' rectangles in that plane, the transform between model units
// and pixels, snapping and hit-testing.
#include <cstdint>
#include <vector>

namespace velda {

class ModelStore;

/// One plane of the model: cells `depth` of the `normal` axis, seen along that axis.
struct SectionPlane {
    int normal = 1;  ///< AxisY: the XZ plane
    int depth = 0;   ///< cell index on the normal axis
    bool operator==(const SectionPlane&) const = default;
};

/// The axis drawn to the right (u) and upwards (v) for a plane of normal `normal`: XZ, YZ, XY.
int sectionU(int normal);
int sectionV(int normal);

/// A point of the section, model units.
struct SectionPoint {
    double u = 0, v = 0;
};

/// A line of the underlay in the section, model units.
struct UnderlaySegment {
    SectionPoint a, b;
    uint32_t rgb = 0x808080;  ///< red + 256·green + 65536·blue
};

/// A block's rectangle in the section, model units.
struct SectionRect {
    int block = -1;  ///< list position
    uint8_t colour = 0;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    bool contains(double u, double v) const { return u >= u0 && u <= u1 && v >= v0 && v <= v1; }
};

/// The rectangles of the blocks that paint cell `depth` of the normal axis, in painting order
/// (a later one covers an earlier one). The depth is brought within the grid.
std::vector<SectionRect> sectionRects(const ModelStore& store, const SectionPlane& plane);

/// The plane `plane` with its depth brought within the normal axis.
SectionPlane clampPlane(const ModelStore& store, SectionPlane plane);

/// A plane that shows block `block` (list position): `plane` itself when the block paints its
/// depth, otherwise the block's cell of the normal axis nearest to that depth. A block without
/// cells, or no block, leaves the plane (brought within the axis) as it is.
SectionPlane planeShowingBlock(const ModelStore& store, SectionPlane plane, int block);

/// Model units to pixels: x = originX + u·scale, y = originY − v·scale (v upwards).
struct SectionTransform {
    double scale = 1;  ///< pixels per model unit
    double originX = 0, originY = 0;

    double x(double u) const { return originX + u * scale; }
    double y(double v) const { return originY - v * scale; }
    SectionPoint toModel(double px, double py) const { return {(px - originX) / scale, (originY - py) / scale}; }
    /// Shows the box 0..uLength × 0..vLength whole in a view of width × height pixels with
    /// `margin` pixels around it.
    void fit(double width, double height, double uLength, double vLength, double margin);
    /// Zooms by `factor` keeping the model point under pixel (px, py) where it is.
    void zoomAt(double px, double py, double factor);
};

/// What a point snapped to.
enum class SnapKind { None, Step, Plane, Corner, Vertex };

struct SnapResult {
    SectionPoint point;
    SnapKind kind = SnapKind::None;
};

struct SnapSettings {
    bool enabled = true;
    double step = 1;           ///< snap step, model units (0: none)
    double tolerancePx = 8;    ///< reach of planes and vertices, pixels
    bool withinObject = true;  ///< the result is brought within the object's box
};

/// Snaps `p` (model units): to a vertex of `vertices` within reach, otherwise each coordinate to
/// the nearest grid plane of its axis within reach (both: a corner), otherwise to the step.
/// The result lies within the object's box when the settings ask so.
SnapResult snapPoint(const ModelStore& store, const SectionPlane& plane, const SectionTransform& t, SectionPoint p,
                     const std::vector<SectionPoint>& vertices, const SnapSettings& settings);

/// The topmost rectangle (last painted) that holds `p`, as an index into `rects`, or −1.
int rectAt(const std::vector<SectionRect>& rects, SectionPoint p);

/// The edge of `r` within `tolerancePx` pixels of pixel (px, py): 0 left (u0), 1 right (u1),
/// 2 bottom (v0), 3 top (v1), or −1.
int edgeAt(const SectionRect& r, const SectionTransform& t, double px, double py, double tolerancePx);

}  // namespace velda
