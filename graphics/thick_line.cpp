/*
 * Draws a line by stepping along its longer axis and stamping one pen square per row or column,
 * after sorting the end points so that both directions of a line give the same pixels.
 */
#include "graphics/thick_line.h"

#include <cmath>
#include <utility>

namespace velda {

void plotPenPixel(Surface& surface, const Pen& pen, int x, int y)
{
    if (pen.width <= 1) {
        surface.setPixel(x, y, pen.colour);
        return;
    }
    // Width 3 gives h = 1 and covers x − 1 to x + 1; width 4 covers x − 2 to x + 1.
    const int w = pen.width, h = w / 2;
    for (int b = 0; b < w; ++b) surface.fillRun(x - h, x - h + w, y + b - h, pen.colour);
}

void drawThickLine(Surface& surface, const Pen& pen, double x1, double y1, double x2, double y2,
                   const Interruption& interruption)
{
    interruption.poll();
    if (y1 > y2 || (y1 == y2 && x1 > x2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double dx = x2 - x1, dy = y2 - y1;
    if (dy >= std::fabs(dx)) {
        const double step = dy > 0 ? dx / dy : 0.0;
        int r = int(std::trunc(y1));
        double x = x1 - (y1 - std::trunc(y1)) * step;
        // The body runs before the test, so a line of zero length still marks one pixel; y from 0
        // to 3 marks rows 0, 1 and 2.
        do {
            plotPenPixel(surface, pen, int(std::trunc(x)), r);
            ++r;
            x += step;
        } while (r < y2);
    } else if (dx > 0) {
        const double step = dy / dx;
        double y = y1 - (x1 - std::trunc(x1)) * step;
        for (int c = int(std::trunc(x1)); c < x2; ++c, y += step) plotPenPixel(surface, pen, c, int(std::trunc(y)));
    } else {
        const double step = dy / -dx;
        double y = y1 + (x1 - std::trunc(x1)) * step;
        for (int c = int(std::trunc(x1)); c > x2; --c, y += step) plotPenPixel(surface, pen, c, int(std::trunc(y)));
    }
}

}  // namespace velda
