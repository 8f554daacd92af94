/*
 * Draws the legend column as stacked rows of swatches and labels. drawLegend picks a painter by
 * fill mode; the painter first settles its number of boxes n, since LegendGrid needs it to place
 * the rows, and then draws through a LegendPainter that shares the grid. Rows count upwards from
 * 0, so the first item stands lowest and the unit comes above the last one. In a section the plane
 * label follows on top, except for boundary conditions. Nothing is kept between calls.
 */
#include "graphics/legend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/model/colour_palette.h"
#include "core/model/model_store.h"
#include "graphics/object_lines.h"
#include "graphics/pattern_source.h"

namespace velda {

// Row m_c lies on the top edge of the rectangle, and m_h is negative because pixel y grows
// downwards while rows grow upwards. `m` is a least number of rows, so a few items do not stretch
// over the whole column. A section adds one row for its plane label. With n = 3, m = 20 in a
// section, m_c = 6 and m_R = 24, and a height of 240 pixels gives m_h = −10.
LegendGrid::LegendGrid(const PixelRect& rect, bool section, int n, int m) : m_rect(rect)
{
    const int s = section ? 1 : 0;
    m_c = s + n + 2;
    m_R = s + 3 + std::max(n, m);
    m_h = double(rect.top - rect.bottom) / m_R;
    m_w = double(rect.right - rect.left) / 30.0;
}

// Adding 0.5 before truncating rounds to the nearest pixel for coordinates from zero up. On the
// grid of the example above, row 0 gives 0.5 + (0 − 6)·(−10) = 60.5, so y = 60.
void LegendGrid::point(double col, double row, int& x, int& y) const
{
    x = int(std::trunc(m_rect.left + 0.5 + col * m_w));
    y = int(std::trunc(m_rect.top + 0.5 + (row - m_c) * m_h));
}

// r1 must be the upper row, which has the larger number, or top and bottom come out swapped; hence
// the callers pass row + 1 before row. Rectangles of adjoining rows compute their common edge from
// the same row number, so rounding opens no gap between them.
PixelRect LegendGrid::rect(double c1, double r1, double c2, double r2) const
{
    PixelRect r;
    point(c1, r1, r.left, r.top);
    point(c2, r2, r.right, r.bottom);
    return r;
}

namespace {

/// trunc(v) as an int within 0..most: the clamp comes before the conversion, which would
/// overflow for a range of 1e19 or a step of 1e-9 (and is undefined for NaN).
int clampedCount(double v, int most)
{
    const double t = std::trunc(v);
    // The negated comparison also catches NaN, which fails every ordering test, and so gives 0 for
    // it as for zero and negative values.
    if (!(t > 0)) return 0;
    return t >= double(most) ? most : int(t);
}

}  // namespace

// Sums the labels in float just as scaleLegend does, so the decimals are measured on the values
// that it prints. Four decimals round away the small errors of the summing: steps of 0.1 print as
// 0.1000, 0.2000, 0.3000 and need one decimal.
int labelDecimals(double first, double step, int n)
{
    int d = 0;
    float value = float(first);
    for (int k = 0; k <= n; ++k, value += float(step)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.4f", double(value));
        std::string s = buf;
        const size_t dot = s.find('.');
        // Infinity and NaN print without a point and ask for no decimals.
        if (dot == std::string::npos) continue;
        size_t end = s.size();
        while (end > dot + 1 && s[end - 1] == '0') --end;
        // For "0.2500" the zeros are stripped to end = 4; with dot = 1 that leaves 4 − 1 − 1 = 2
        // decimals.
        d = std::max(d, int(end - dot - 1));
    }
    return d;
}

std::string sectionLabelText(const ModelStore& store, Projection p)
{
    const CutBox& c = store.cutBox;
    char buf[32];
    switch (p) {
    case Projection::SectionXmin: std::snprintf(buf, sizeof buf, "X = %d", c.xmin); break;
    case Projection::SectionXmax: std::snprintf(buf, sizeof buf, "X = %d", c.xmax); break;
    case Projection::SectionYmin: std::snprintf(buf, sizeof buf, "Y = %d", c.ymin); break;
    case Projection::SectionYmax: std::snprintf(buf, sizeof buf, "Y = %d", c.ymax); break;
    case Projection::SectionZmin: std::snprintf(buf, sizeof buf, "Z = %d", c.zmin); break;
    case Projection::SectionZmax: std::snprintf(buf, sizeof buf, "Z = %d", c.zmax); break;
    default: return {};
    }
    return buf;
}

namespace {

// Holds references to the surface and the grid, so both must outlive it. Swatches take columns 5
// to 12 of one row.
class LegendPainter {
public:
    LegendPainter(Surface& s, const LegendGrid& g, double points) : m_s(s), m_g(g) { m_font.points = points; }

    void swatch(int row, Colour c)
    {
        const PixelRect r = m_g.rect(5, row + 1, 12, row);
        m_s.fillRect(r, c);
    }
    void swatch(int row, const PatternBrush& brush)
    {
        const PixelRect r = m_g.rect(5, row + 1, 12, row);
        const PointF q[4] = {{double(r.left), double(r.top)},
                             {double(r.right), double(r.top)},
                             {double(r.right), double(r.bottom)},
                             {double(r.left), double(r.bottom)}};
        m_s.fillQuad(q, brush);
    }
    /// One line, vertically centred in the rectangle, left-aligned.
    void singleLine(const PixelRect& r, const std::string& text)
    {
        const TextExtent e = m_s.measureText(m_font, text);
        m_s.drawText(m_font, r.left, (r.top + r.bottom) / 2 - e.height / 2, text, kBlack);
    }
    /// Lines from the top of the rectangle.
    void block(const PixelRect& r, const std::string& text)
    {
        int y = r.top;
        size_t start = 0;
        for (;;) {
            const size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            m_s.drawText(m_font, r.left, y, line, kBlack);
            const int lineHeight = m_s.measureText(m_font, line).height;
            // A line measured with no height, such as an empty one, still moves down by the font
            // size, or the next line would be drawn over it.
            y += lineHeight > 0 ? lineHeight : m_font.pixelSize();
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    void sectionLabel(const ModelStore& store, Projection p, int row)
    {
        const std::string text = sectionLabelText(store, p);
        // The rectangle spans the rows on both sides of `row`, which centres the text on the grid
        // line `row` itself.
        if (!text.empty()) singleLine(m_g.rect(5, row + 1, 30, row - 1), text);
    }
    const LegendGrid& grid() const { return m_g; }

private:
    Surface& m_s;
    const LegendGrid& m_g;
    TextFont m_font;
};

std::string format(const char* fmt, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

std::string formatDecimals(int d, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", d, v);
    return buf;
}

// Lists each used material once, lowest conductivity at the bottom. The key is the pattern number
// or the canonical colour, so colours that share both conductivity and key merge into one row.
// With no materials even the section label is left out.
void materialsLegend(Surface& s, const PixelRect& rect, const LegendInput& in)
{
    const ModelStore& store = in.store;
    const bool patterns = in.fill == FillMode::Patterns;
    std::vector<std::pair<float, int>> items;  // (lamb, key)
    for (int c = 0; c < kColourCount; ++c) {
        const ColourEntry& e = store.colours[size_t(c)];
        if (!e.used || !e.isMaterial()) continue;
        items.emplace_back(e.lamb, patterns ? e.patt : canonicalColour(store, c));
    }
    std::sort(items.begin(), items.end());
    // unique removes only neighbouring duplicates and therefore relies on the sort before it.
    items.erase(std::unique(items.begin(), items.end()), items.end());
    const int n = int(items.size());
    if (n == 0) return;
    const LegendGrid grid(rect, in.projection != Projection::Perspective, n, 20);
    LegendPainter paint(s, grid, in.fontPoints);
    for (int i = 0; i < n; ++i) {
        const int key = items[size_t(i)].second;
        PatternBrush brush;
        // A pattern without a brush leaves its swatch blank, but its conductivity is still
        // printed.
        if (patterns && in.patterns && in.patterns->brush(key, brush))
            paint.swatch(i, brush);
        else if (!patterns)
            paint.swatch(i, store.colours[size_t(key)].crgb);
        paint.singleLine(grid.rect(13, i + 1, 30, i), format("%.3f", items[size_t(i)].first));
    }
    paint.singleLine(grid.rect(13, n + 1, 30, n), "[W/mK]");
    paint.sectionLabel(store, in.projection, n + 2);
}

// Lists the used environment colours in order of colour number, without merging equal ones.
void boundaryLegend(Surface& s, const PixelRect& rect, const LegendInput& in)
{
    const ModelStore& store = in.store;
    std::vector<int> items;
    for (int c = 0; c < kColourCount; ++c)
        if (store.colours[size_t(c)].used && store.colours[size_t(c)].isEnvironment()) items.push_back(c);
    const int n = int(items.size());
    if (n == 0) return;
    // The least row count is 6 instead of 20 because each row holds two lines of text: 240 pixels
    // in the perspective make 9 rows of about 26 pixels.
    const LegendGrid grid(rect, in.projection != Projection::Perspective, n, 6);
    LegendPainter paint(s, grid, in.fontPoints);
    for (int j = 0; j < n; ++j) {
        const ColourEntry& e = store.colours[size_t(items[size_t(j)])];
        paint.swatch(j, e.crgb);
        char buf[96];
        std::snprintf(buf, sizeof buf, "%.1f\n%.2f", double(e.temp), double(e.hglo));
        paint.block(grid.rect(13, j + 1, 30, j), buf);
    }
    paint.block(grid.rect(13, n + 1, 30, n), "[°C]\n[W/m²K]");
}

// Draws boxes between multiples of the increment, for temperatures or for fluxes passed in the
// temperature fields. A step that is zero, negative or NaN draws nothing, which also protects the
// divisions below.
void scaleLegend(Surface& s, const PixelRect& rect, const LegendInput& in, const DisplayRanges& r, bool fluxes)
{
    const double tin1 = r.tin1;
    if (!(tin1 > 0)) return;
    // L0 becomes the first multiple of the step not below tmin: tmin = 0.3 with step 1 gives 0,
    // then 1.
    double L0 = std::floor(r.tmin / tin1) * tin1;
    if (L0 < r.tmin) L0 += tin1;
    // U is the highest half step not above tmax, so the top label is tmax rounded to a multiple.
    // From L0 = 0 by 1, tmax = 20 gives U = 19.5 and n = 20, while tmax = 20.7 gives U = 20.5 and
    // n = 21.
    double U = (std::floor(r.tmax / tin1) + 0.5) * tin1;
    if (U > r.tmax) U -= tin1;
    // A range of more boxes than pixels draws nothing sensible: 10 000 at most.
    int n = clampedCount((U - L0) / tin1 + 0.999, 10000);
    // A range too narrow for a box gets one ending at L0: 5 to 5 by 1 shows the labels 4 and 5.
    if (n <= 0) {
        n = 1;
        L0 -= tin1;
    }
    const LegendGrid grid(rect, in.projection != Projection::Perspective, n, 20);
    LegendPainter paint(s, grid, in.fontPoints);
    const int d = labelDecimals(L0, tin1, n);
    float L = float(L0);
    for (int i = 0; i < n; ++i, L += float(tin1)) {
        // A box takes the colour of its lower bound; an empty range takes the middle colour, as
        // the fraction would divide by zero.
        const Colour c = r.tmax <= r.tmin ? in.scale.scaleColour(0.5)
                                          : in.scale.scaleColour((L - r.tmin) / (double(r.tmax) - r.tmin));
        paint.swatch(i, c);
    }
    L = float(L0);
    // There is one label more than boxes, each centred on the line between two boxes, hence the
    // rectangle from k + 1 to k − 1.
    for (int k = 0; k <= n; ++k, L += float(tin1))
        paint.singleLine(grid.rect(13, k + 1, 30, k - 1), formatDecimals(d, L));
    paint.singleLine(grid.rect(13, n + 2, 30, n), fluxes ? "[W/m²]" : "[°C]");
    paint.sectionLabel(in.store, in.projection, n + 2);
}

void heatFlowLegend(Surface& s, const PixelRect& rect, const LegendInput& in, const DisplayRanges& r)
{
    const double step = r.tin1;
    if (!(step > 0)) return;
    // The strips cover 2·tin2. Adding 0.1 keeps a quotient just under a whole number, such as
    // 9.9999, from losing a strip.
    const int n = clampedCount(2 * r.tin2 / step + 0.1, 10000);
    const LegendGrid grid(rect, in.projection != Projection::Perspective, n, 20);
    LegendPainter paint(s, grid, in.fontPoints);
    const int d = labelDecimals(0, step, n);
    for (int i = 0; i < n; ++i) paint.swatch(i, bandColour(i * step, step, r.tin2));
    for (int k = 0; k <= n; ++k) paint.singleLine(grid.rect(13, k + 1, 30, k - 1), formatDecimals(d, k * step));
    paint.singleLine(grid.rect(13, n + 2, 30, n), "[W/m]");
    paint.sectionLabel(in.store, in.projection, n + 2);
}

}  // namespace

void drawLegend(Surface& surface, const PixelRect& rect, const LegendInput& in)
{
    if (rect.empty()) return;
    DisplayRanges flux = in.store.ranges;  // the flux range read through the temperature fields
    flux.tmin = in.store.ranges.qmin, flux.tmax = in.store.ranges.qmax;
    flux.tin1 = in.store.ranges.qin1, flux.tin2 = in.store.ranges.qin2;
    switch (in.fill) {
    case FillMode::Materials:
    case FillMode::Patterns: materialsLegend(surface, rect, in); break;
    case FillMode::BoundaryConditions: boundaryLegend(surface, rect, in); break;
    case FillMode::Temperatures: scaleLegend(surface, rect, in, in.store.ranges, false); break;
    case FillMode::Fluxes:
        // Two-dimensional objects show fluxes as heat-flow strips in W/m, others as a colour scale
        // in W/m².
        if (isTwoDimensional(in.store))
            heatFlowLegend(surface, rect, in, flux);
        else
            scaleLegend(surface, rect, in, flux, true);
        break;
    case FillMode::NoFill: break;
    }
}

}  // namespace velda
