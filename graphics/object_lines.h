#pragma once
// Object lines (the outline of the material and the boundaries between different materials on
// its surface) and raster lines (every grid line across the items).
#include "graphics/picture_pass.h"

namespace velda {

/// The lowest used colour below c with the same display colour, type, pattern, name and
/// conductivity (to 1e-4 W/(m·K)); c itself when there is none, and for c = 0 and c = 1.
int canonicalColour(const ModelStore& store, int c);

/// True when the edge of a face from grid point p along `axis` is an object line.
bool isObjectEdge(const ModelStore& store, const int (&p)[3], int axis);

void drawObjectLines(PicturePass& pass);
void drawRasterLines(PicturePass& pass);

}  // namespace velda
