#pragma once
// One complete picture of the graphical output: the faces of the projection filled by the fill
// mode, raster, flux and isotherm lines and object lines over them, and the legend beside it.
// The output window, bitmap export and printing all draw through drawPicture.
#include "graphics/interruption.h"
#include "graphics/picture_types.h"
#include "graphics/surface.h"

namespace velda {

class ModelStore;
class FaceList;
class ColourScale;
class PatternSource;
class StreamFunction;
class SectionView;
class ViewCamera;

struct PictureSettings {
    FillMode fill = FillMode::Materials;
    bool objectLines = true;
    bool rasterLines = false;
    bool isotherms = false;
    bool fluxLines = false;
    bool legend = true;
};

struct PictureSources {
    PictureSources(ModelStore& s, const FaceList& f, const ColourScale& c, const PatternSource* p = nullptr,
                   const StreamFunction* st = nullptr)
        : store(s), faces(f), scale(c), patterns(p), stream(st)
    {
    }
    ModelStore& store;
    const FaceList& faces;
    const ColourScale& scale;
    const PatternSource* patterns = nullptr;
    const StreamFunction* stream = nullptr;  ///< built for a solved two-dimensional model
    Interruption interruption;
};

struct PictureTarget {
    Surface& surface;
    PixelRect view;    ///< device pixels
    PixelRect legend;  ///< device pixels; unused without the legend
    double legendPoints = 8;
};

/// The View and legend rectangles of a drawing area: the View takes width·85/100 with the
/// legend on, else the whole width.
void layoutPicture(int width, int height, bool legend, PixelRect& view, PixelRect& legendRect);

/// Draws the picture; throws DrawingInterrupted when the interruption fires.
void drawPicture(const PictureSources& sources, const PictureSettings& settings, SectionView& section,
                 ViewCamera& camera, const PictureTarget& target);

}  // namespace velda
