#pragma once
// The legend column beside the picture: materials, patterns, boundary conditions or the colour
// scale of temperatures, fluxes or heat-flow strips, and the plane of a section.
#include <string>

#include "core/model/model_settings.h"
#include "graphics/picture_types.h"
#include "graphics/surface.h"

namespace velda {

class ColourScale;
class PatternSource;

/// The legend grid: 30 columns, rows counted upwards from row 0.
class LegendGrid {
public:
    LegendGrid(const PixelRect& rect, bool section, int n, int m);
    int topRow() const { return m_c; }
    int rowCount() const { return m_R; }
    /// Pixel of grid point (col, row).
    void point(double col, double row, int& x, int& y) const;
    /// The rectangle from (c1, r1) to (c2, r2).
    PixelRect rect(double c1, double r1, double c2, double r2) const;

private:
    PixelRect m_rect;
    int m_c = 0, m_R = 1;
    double m_h = 0, m_w = 0;
};

struct LegendInput {
    const ModelStore& store;
    const ColourScale& scale;
    const PatternSource* patterns = nullptr;
    FillMode fill = FillMode::Materials;
    Projection projection = Projection::Perspective;
    double fontPoints = 8;
};

/// Draws the legend of the fill into `rect`; NoFill draws nothing.
void drawLegend(Surface& surface, const PixelRect& rect, const LegendInput& in);

/// The label decimals: the largest count of decimals (0..4) left in the labels L0 + k·step,
/// k = 0..n, printed with 4 decimals and stripped of trailing zeros.
int labelDecimals(double first, double step, int n);

/// "%c = %d" for the section plane; empty in the perspective.
std::string sectionLabelText(const ModelStore& store, Projection p);

}  // namespace velda
