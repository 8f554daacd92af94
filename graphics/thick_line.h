#pragma once
// The pixel line of the graphical output: pixels chosen one per row or column, each widened to a
// square of the pen's width.
#include "graphics/interruption.h"
#include "graphics/surface.h"

namespace velda {

struct Pen {
    Colour colour = kBlack;
    int width = 1;  ///< pixels
};

/// Sets the pixel (x, y) with the pen: w × w pixels from (x − w/2, y − w/2) for w > 1.
void plotPenPixel(Surface& surface, const Pen& pen, int x, int y);

/// The line between two points in floating-point pixels; polls the interruption first.
void drawThickLine(Surface& surface, const Pen& pen, double x1, double y1, double x2, double y2,
                   const Interruption& interruption = {});

}  // namespace velda
