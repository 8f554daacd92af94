#pragma once
// The small shared types of the graphical output: projections, fill modes, screen points and the
// faces chosen for one picture.
#include <cstdint>

#include "core/model/two_dimensional.h"

namespace velda {

class ModelStore;

enum class Projection : int32_t {
    Perspective = 0,
    SectionXmin = 1,
    SectionXmax = 2,
    SectionYmin = 3,
    SectionYmax = 4,
    SectionZmin = 5,
    SectionZmax = 6,
};

enum class FillMode : int32_t {
    Materials = 0,
    Patterns = 1,
    BoundaryConditions = 2,
    Temperatures = 3,
    Fluxes = 4,
    NoFill = 5,
};

/// Pixels of the View (x right, y down) and a depth that grows away from the viewer.
struct ScreenPoint {
    double x = 0, y = 0, depth = 0;
};

/// A face chosen for the current picture. In a section only face, colour, back and own are used.
struct DrawItem {
    int32_t face = 0;            ///< index in the face list
    int16_t colour = 0;          ///< colour number of the material side
    int16_t back = -1;           ///< colour of the other side; −1 when the face borders nothing
    bool own = true;             ///< the face's own block is the material side
    double a = 0, b = 0, c = 0;  ///< depth plane: depth(sx, sy) = a·sx + b·sy + c
    float sx[4] = {}, sy[4] = {};
    float sxmin = 0, sxmax = 0, symin = 0, symax = 0;
    float dmin = 0, dmax = 0;
};

}  // namespace velda
