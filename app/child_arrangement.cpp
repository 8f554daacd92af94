/*
 * Places one frame in three steps: the open views are reduced to a few flags, the frame's kind and
 * those flags give its four edges as fractions of the client area, and the fractions become
 * pixels. Nothing is kept between calls, so a rectangle holds only for the set of open views and
 * the size it was asked with.
 */
#include "app/child_arrangement.h"

namespace velda {

QRect childRectangle(ViewKind kind, const OpenViews& open, QSize client)
{
    const bool graph = isOpen(open, ViewKind::Graph);
    // The flanking-elements table is as wide as the colours table and takes its place.
    const bool colours = isOpen(open, ViewKind::Colours) || isOpen(open, ViewKind::Flanking);
    const bool table = isOpen(open, ViewKind::Raster) || isOpen(open, ViewKind::Coordinates) ||
                       isOpen(open, ViewKind::Dimensions) || isOpen(open, ViewKind::Blocks);
    const bool lower = isOpen(open, ViewKind::Results) || isOpen(open, ViewKind::Clip);
    const bool section = isOpen(open, ViewKind::Section);
    // The section editor shares the 3D view's place, on its right.
    const double graphRight = table || lower ? 0.7 : 1;
    double left = 0, right = 1, top = 0, bottom = 1;
    switch (kind) {
    case ViewKind::Graph:
        // With a table open too, the 3D view ends at 0.7 * 0.4 = 0.28 of the width, where the
        // section editor begins.
        right = section ? graphRight * 0.4 : graphRight;
        bottom = colours ? 0.75 : 1;
        break;
    case ViewKind::Section:
        left = graph ? graphRight * 0.4 : 0;
        right = graphRight;
        bottom = colours ? 0.75 : 1;
        break;
    case ViewKind::Raster:
    case ViewKind::Coordinates:
    case ViewKind::Dimensions:
    case ViewKind::Blocks:
        left = graph ? 0.7 : 0;
        bottom = lower ? 0.5 : 1;
        break;
    case ViewKind::Colours:
    case ViewKind::Flanking:
        right = table || lower ? 0.7 : 1;
        top = graph ? 0.75 : 0;
        break;
    case ViewKind::Clip:
    case ViewKind::Results:
        left = graph || colours ? 0.7 : 0;
        top = table ? 0.5 : 0;
        break;
    }
    // Both corners are cut to whole pixels and the size is their difference, so frames sharing a
    // fraction meet exactly: at W = 1001, 0.7 gives 700 as one's right edge and the other's left.
    const int W = client.width(), H = client.height();
    const QPoint a(int(left * W), int(top * H)), b(int(right * W), int(bottom * H));
    return QRect(a, QSize(b.x() - a.x(), b.y() - a.y()));
}

}  // namespace velda
