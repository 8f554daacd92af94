#pragma once
// Isotherms and isoflux lines: levels at multiples of the first increment over every quad, every
// multiple of the second increment in the second style; the heat-flow lines of two-dimensional
// objects are the same contours of the stream function.
#include <functional>

#include "core/model/model_settings.h"
#include "graphics/picture_pass.h"

namespace velda {

/// The flux density at node (i, j, k) through a face of outward direction d, W/m²: the
/// area-weighted mean over the cells around the node in the face plane.
double surfaceFlux(const ModelStore& store, int i, int j, int k, int d);

using SegmentSink = std::function<void(const ScreenPoint&, const ScreenPoint&, const Pen&)>;

/// The contour segments of one quad with corner values f and screen points p, using the range
/// and isotherm styles of `ranges` and `styles` (exchanged beforehand in flux mode).
void contourQuad(const double (&f)[4], const ScreenPoint (&p)[4], const DisplayRanges& ranges,
                 const LineStyleSet& styles, bool fluxMode, const SegmentSink& sink);

/// Contours every item in temperature mode.
void drawIsotherms(PicturePass& pass);
/// Isoflux lines (three-dimensional objects) or heat-flow lines (two-dimensional ones).
void drawFluxLines(PicturePass& pass);

}  // namespace velda
