/*
 * Lays out and draws a whole picture: background and legend first, then the items of a section or
 * a perspective, their fill, and the lines on top. A PicturePass carries the items, projection and
 * size from step to step, so it is completed before any fill or line function runs. The section or
 * camera passed in is adjusted to the size of the view on the way.
 */
#include "graphics/picture.h"

#include "core/model/model_store.h"
#include "graphics/band_fill.h"
#include "graphics/contour.h"
#include "graphics/face_list.h"
#include "graphics/legend.h"
#include "graphics/object_lines.h"
#include "graphics/pattern_source.h"
#include "graphics/perspective.h"
#include "graphics/picture_pass.h"
#include "graphics/section_view.h"
#include "graphics/view_state.h"

namespace velda {

void layoutPicture(int width, int height, bool legend, PixelRect& view, PixelRect& legendRect)
{
    // Integer division rounds down, and the legend takes the rest: a width of 101 gives 85 and 16.
    // Without a legend its rectangle has no width.
    const int viewWidth = legend ? width * 85 / 100 : width;
    view = {0, 0, viewWidth, height};
    legendRect = {viewWidth, 0, width, height};
}

namespace {

void fillSectionFaces(PicturePass& pass, FillMode mode, const PatternSource* patterns)
{
    const ModelStore& s = pass.store;
    for (const DrawItem& item : pass.items) {
        const Face& f = pass.faceOf(item);
        // The corners run round the face in order, so that the projected quad does not cross
        // itself.
        int c[4][3] = {{f.x1, f.y1, f.z1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        auto set = [&c](int i, int x, int y, int z) { c[i][0] = x, c[i][1] = y, c[i][2] = z; };
        switch (f.normalAxis()) {
        case 0: set(1, f.x1, f.y2, f.z1), set(2, f.x1, f.y2, f.z2), set(3, f.x1, f.y1, f.z2); break;
        case 1: set(1, f.x2, f.y1, f.z1), set(2, f.x2, f.y1, f.z2), set(3, f.x1, f.y1, f.z2); break;
        default: set(1, f.x2, f.y1, f.z1), set(2, f.x2, f.y2, f.z1), set(3, f.x1, f.y2, f.z1); break;
        }
        PointF q[4];
        for (int i = 0; i < 4; ++i) {
            const ScreenPoint p = pass.project(c[i][0], c[i][1], c[i][2]);
            q[i] = {p.x, p.y};
        }
        const ColourEntry& e = s.colours[size_t(item.colour)];
        PatternBrush brush;
        // A missing source or an unknown pattern number falls back to the plain colour of the
        // material.
        if (mode == FillMode::Patterns && patterns && patterns->brush(e.patt, brush))
            pass.surface.fillQuad(q, brush);
        else
            pass.surface.fillQuad(q, e.crgb);
    }
}

}  // namespace

void drawPicture(const PictureSources& src, const PictureSettings& set, SectionView& section, ViewCamera& camera,
                 const PictureTarget& target)
{
    Surface& surface = target.surface;
    surface.fillWhite(target.view);
    if (set.legend) {
        // Drawn before the clip and origin are set for the view, because the legend rectangle is
        // in device pixels and lies beside the view.
        LegendInput legend{src.store, src.scale, src.patterns, set.fill, section.projection, target.legendPoints};
        drawLegend(surface, target.legend, legend);
    }
    surface.setClip(target.view);
    const int oldX = surface.originX(), oldY = surface.originY();
    surface.setOrigin(target.view.left, target.view.top);
    // Runs on each way out, including the early return and an interruption thrown while drawing.
    // The clip is removed, not set back to a former one.
    struct Restore {
        Surface& s;
        int x, y;
        ~Restore()
        {
            s.setOrigin(x, y);
            s.clearClip();
        }
    } restore{surface, oldX, oldY};

    PicturePass pass(src.store, src.faces, surface);
    pass.interruption = src.interruption;
    pass.scale = &src.scale;
    pass.stream = isTwoDimensional(src.store) ? src.stream : nullptr;
    pass.W = target.view.width();
    pass.H = target.view.height();
    pass.section = &section;
    pass.perspective = !section.isSection();
    if (pass.perspective) {
        // The size has to be known before windowMatrix is called, and the matrix before the items
        // are projected.
        camera.width = pass.W;
        camera.height = pass.H;
        pass.matrix = camera.windowMatrix(src.store.extents);
        buildPerspectiveItems(pass);
    } else {
        section.fit(pass.W, pass.H);
        pass.items = section.selectSectionItems(src.store, src.faces);
    }
    // The white background and the legend remain as the picture.
    if (pass.items.empty()) return;

    switch (set.fill) {
    case FillMode::Materials:
    case FillMode::Patterns:
        // In perspective, Patterns is drawn with plain material colours.
        if (pass.perspective)
            fillFaces(pass, FillMode::Materials);
        else
            fillSectionFaces(pass, set.fill, src.patterns);
        break;
    case FillMode::BoundaryConditions:
        // A section gets no fill in this mode, only the lines chosen below.
        if (pass.perspective) fillFaces(pass, FillMode::BoundaryConditions);
        break;
    case FillMode::Temperatures: fillBands(pass); break;
    case FillMode::Fluxes: {
        // The braces end its lifetime right after the bands, before any line is drawn.
        FluxModeExchange exchange(pass);
        fillBands(pass);
        break;
    }
    case FillMode::NoFill: break;
    }
    // Later lines cover earlier ones, so object lines come last and stay visible over the grid,
    // flux lines and isotherms.
    if (set.rasterLines) drawRasterLines(pass);
    if (set.fluxLines) drawFluxLines(pass);
    if (set.isotherms) drawIsotherms(pass);
    if (set.objectLines) drawObjectLines(pass);
}

}  // namespace velda
