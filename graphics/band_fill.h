#pragma once
// Temperature and flux bands: every quad cut into polygons of constant colour, split into
// triangles and filled by one span-rendering pass.
#include <functional>

#include "core/model/model_settings.h"
#include "graphics/picture_pass.h"

namespace velda {

class ColourScale;

/// One band polygon of a quad; `points` holds its corners in order.
struct BandPolygon {
    std::vector<ScreenPoint> points;
    double low = 0, high = 0;
    Colour colour = 0;
};

/// Triangles (three screen points and a colour) of one quad, in the order they are emitted.
using TriangleSink = std::function<void(const ScreenPoint&, const ScreenPoint&, const ScreenPoint&, Colour)>;

/// Cuts a quad with corner values f and points p into bands and emits their triangles.
/// `heatFlow` selects the strips of two-dimensional heat flows (flux mode).
void cutQuadIntoBands(const double (&f)[4], const ScreenPoint (&p)[4], const DisplayRanges& ranges, bool fluxMode,
                      bool heatFlow, const ColourScale& scale, const TriangleSink& sink);

/// The band fill of the pass's items: temperatures, or fluxes when the pass is in flux mode.
void fillBands(PicturePass& pass);

}  // namespace velda
