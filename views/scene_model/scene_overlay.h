#pragma once
// The lines that the 3D view draws over the object for the table that has the focus: grid lines
// on the faces of the cut box, the outline of the range a geometry table points at, the axis
// tripod, and the flanking-element boxes and U lines of the results table. Computed without
// OpenGL as strokes (a width, a colour, a set of segments) drawn in order.
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/view_state.h"
#include "views/scene_model/scene_mesh.h"

namespace velda {

class ModelStore;

/// What the focused table points at, as the 3D view keeps it.
struct TableHighlight {
    TableFocus focus = TableFocus::None;
    /// Raster, Dimensions, Coordinates: the range of the current cell on the column's axis (the
    /// column's axis is range.axis; −1 when the cell is no data cell).
    PlaneRange range;
    /// Dimensions: the interval boundaries of each axis (plane indices, ascending).
    std::array<std::vector<int>, 3> boundaries;
    /// Results: the kind of the selected row, −1 none.
    int resultKind = -1;
    /// Blocks: the current block's list position, −1 none.
    int block = -1;
    /// Flanking: the current element 0..2, −1 none.
    int element = -1;

    /// The range the faces are faded outside of: only the geometry tables give one.
    PlaneRange fadeRange() const
    {
        const bool geometry =
            focus == TableFocus::Raster || focus == TableFocus::Dimensions || focus == TableFocus::Coordinates;
        return geometry ? range : PlaneRange{};
    }
};

struct OverlaySegment {
    float a[3], b[3];  ///< model units
};

struct OverlayStroke {
    float width = 1;   ///< pixels
    uint32_t rgb = 0;  ///< red + 256·green + 65536·blue
    std::vector<OverlaySegment> segments;
};

constexpr uint32_t kGridLineColour = 223u | 223u << 8 | 223u << 16;
constexpr uint32_t kCoordinatePlaneColour = 192u | 192u << 8 | 192u << 16;
/// The U line of the flanking-elements table's current element, beside its black box.
constexpr uint32_t kULineColour = 0xFF00FFu;  // magenta, apart from the red X of the tripod

/// The strokes of the overlay, in drawing order; none for the focus None and Colours (the
/// colours outline is the selection outline of the face list).
std::vector<OverlayStroke> buildOverlay(const ModelStore& store, const TableHighlight& highlight);

}  // namespace velda
