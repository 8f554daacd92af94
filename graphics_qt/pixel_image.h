#pragma once
// The pixel surface as a QImage, for windows and printing that show what the core has drawn.
#include <QImage>

#include "graphics/pixel_surface.h"

namespace velda {

/// A deep copy of the surface in QImage::Format_RGB888.
QImage toQImage(const PixelSurface& surface);

}  // namespace velda
