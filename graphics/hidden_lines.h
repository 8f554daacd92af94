#pragma once
// Draws the parts of a line that no item of the perspective hides.
#include "graphics/picture_pass.h"

namespace velda {

/// Draws the visible parts of the segment p0–p1 (screen points), testing the items from index
/// `firstItem` on.
void drawHiddenLine(const PicturePass& pass, ScreenPoint p0, ScreenPoint p1, size_t firstItem, const Pen& pen);

/// Clips the interval [t0, t1] by the constraint p·t ≤ q; false when nothing remains.
bool clipParameter(double p, double q, double& t0, double& t1);

}  // namespace velda
