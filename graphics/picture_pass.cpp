/*
 * Projects grid points to the screen, draws lines between them, and narrows down which chosen
 * items can matter for a given screen box. The box search uses a grid of screen tiles, filled from
 * the items at the first query and not refilled, so items, W and H must be final before then. The
 * flux exchange works on the shared store, where drawing code then finds flux values under the
 * temperature names.
 */
#include "graphics/picture_pass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/model/model_store.h"
#include "graphics/face_list.h"
#include "graphics/hidden_lines.h"
#include "graphics/section_view.h"

namespace velda {

ScreenPoint PicturePass::project(int i, int j, int k) const
{
    const double x = store.planeCoordinate(0, i), y = store.planeCoordinate(1, j), z = store.planeCoordinate(2, k);
    if (perspective) {
        // The matrix yields homogeneous coordinates; dividing by the fourth gives pixels and
        // depth.
        const auto p = matrix.apply(x, y, z);
        return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    }
    // A section yields whole pixels; its depth is a constant 0, which drawLine leaves out there.
    int px, py;
    section->project(x, y, z, px, py);
    return {double(px), double(py), 0.0};
}

void PicturePass::drawLine(const ScreenPoint& a, const ScreenPoint& b, const Pen& pen) const
{
    if (perspective)
        drawHiddenLine(*this, a, b, 0, pen);
    else
        drawThickLine(surface, pen, a.x, a.y, b.x, b.y, interruption);
}

const Face& PicturePass::faceOf(const DrawItem& item) const { return faces[size_t(item.face)]; }

void PicturePass::buildTiles() const
{
    ItemTiles& t = m_tiles;
    // Tiles are about 32 pixels wide, with 1 to 256 of them a side: W = 500 gives 15 columns of
    // 33.3 pixels, W = 0 gives one of width 1.
    t.columns = std::clamp(W / 32, 1, 256);
    t.rows = std::clamp(H / 32, 1, 256);
    t.tileW = double(std::max(W, 1)) / t.columns;
    t.tileH = double(std::max(H, 1)) / t.rows;
    const size_t tiles = size_t(t.columns) * size_t(t.rows);
    auto range = [&](double lo, double hi, double size, int count, int& a, int& b) {
        a = std::clamp(int(std::floor(lo / size)), 0, count - 1);
        b = std::clamp(int(std::floor(hi / size)), 0, count - 1);
    };
    std::vector<uint32_t> counts(tiles + 1, 0);
    // Pass 0 counts the entries of each tile; pass 1 turns the counts into offsets, zeroes them
    // and reuses them as write positions. Counts of 2, 0, 3 give starts 0, 2, 2, 5.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            t.start.assign(tiles + 1, 0);
            for (size_t i = 0; i < tiles; ++i) t.start[i + 1] = t.start[i] + counts[i];
            t.items.resize(t.start[tiles]);
            std::fill(counts.begin(), counts.end(), 0);
        }
        // Going through the items by index leaves every tile's list ascending, which the binary
        // search in candidateItems needs.
        for (size_t i = 0; i < items.size(); ++i) {
            const DrawItem& it = items[i];
            int c0, c1, r0, r1;
            range(it.sxmin, it.sxmax, t.tileW, t.columns, c0, c1);
            range(it.symin, it.symax, t.tileH, t.rows, r0, r1);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const size_t tile = size_t(r) * size_t(t.columns) + size_t(c);
                    if (pass == 1) t.items[t.start[tile] + counts[tile]] = uint32_t(i);
                    ++counts[tile];
                }
        }
    }
    m_tilesBuilt = true;
}

// The result may hold too many items, since sharing a tile does not mean that the boxes meet.
void PicturePass::candidateItems(double x0, double y0, double x1, double y1, size_t first,
                                 std::vector<uint32_t>& out) const
{
    out.clear();
    if (!m_tilesBuilt) buildTiles();
    const ItemTiles& t = m_tiles;
    // Boxes beyond the View fall into the border tiles, which also hold every item beyond it.
    const int c0 = std::clamp(int(std::floor(x0 / t.tileW)), 0, t.columns - 1);
    const int c1 = std::clamp(int(std::floor(x1 / t.tileW)), 0, t.columns - 1);
    const int r0 = std::clamp(int(std::floor(y0 / t.tileH)), 0, t.rows - 1);
    const int r1 = std::clamp(int(std::floor(y1 / t.tileH)), 0, t.rows - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const size_t tile = size_t(r) * size_t(t.columns) + size_t(c);
            const uint32_t* b = t.items.data() + t.start[tile];
            const uint32_t* e = t.items.data() + t.start[tile + 1];
            out.insert(out.end(), std::lower_bound(b, e, uint32_t(first)), e);
        }
    // An item spanning several tiles was collected from each, so duplicates go; a single tile's
    // list is already sorted and unique.
    if (c0 != c1 || r0 != r1) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
}

FluxModeExchange::FluxModeExchange(PicturePass& pass) : m_pass(pass)
{
    swap();
    m_pass.fluxMode = true;
}

FluxModeExchange::~FluxModeExchange()
{
    swap();
    m_pass.fluxMode = false;
}

// Swapping twice restores everything, so constructor and destructor share this. Two exchanges
// alive on one store would cancel each other's swap.
void FluxModeExchange::swap()
{
    DisplayRanges& r = m_pass.store.ranges;
    std::swap(r.tmin, r.qmin);
    std::swap(r.tmax, r.qmax);
    std::swap(r.tin1, r.qin1);
    std::swap(r.tin2, r.qin2);
    LineStyleSet& l = m_pass.store.lineStyles;
    std::swap(l.colour[LineStyleSet::Isotherm1], l.colour[LineStyleSet::Flux1]);
    std::swap(l.colour[LineStyleSet::Isotherm2], l.colour[LineStyleSet::Flux2]);
    std::swap(l.width[LineStyleSet::Isotherm1], l.width[LineStyleSet::Flux1]);
    std::swap(l.width[LineStyleSet::Isotherm2], l.width[LineStyleSet::Flux2]);
}

}  // namespace velda
