/*
 * Projects the faces between material and non-material to window coordinates, keeps those turned
 * to the viewer, and fills them through the span renderer. buildPerspectiveItems gives each kept
 * face its window corners, a depth plane over the window and its bounds; fillFaces hands these
 * over as closed polygons and renders them in one go. The matrix and the size of the pass have to
 * be set before the items are built.
 */
#include "graphics/perspective.h"

#include <algorithm>
#include <cmath>

#include "core/model/model_store.h"
#include "graphics/face_list.h"
#include "graphics/span_renderer.h"

namespace velda {

namespace {

// Corner order of a face by the side its material lies on.
void faceCorners(const Face& f, bool own, int (&c)[4][3])
{
    // Corners 0 and 2 are fixed opposite corners; 1 and 3 change places with the side of the
    // material. This sets the turning sense that the area test in buildPerspectiveItems relies on
    // to tell front from back.
    const int X1 = f.x1, X2 = f.x2, Y1 = f.y1, Y2 = f.y2, Z1 = f.z1, Z2 = f.z2;
    const bool first = (f.direction & 1) ? !own : own;  // "d even own, or d odd not own"
    auto set = [&c](int i, int x, int y, int z) { c[i][0] = x, c[i][1] = y, c[i][2] = z; };
    set(0, X1, Y1, Z1);
    set(2, X2, Y2, Z2);
    switch (f.normalAxis()) {
    case 0:
        if (first)
            set(1, X1, Y2, Z1), set(3, X1, Y1, Z2);
        else
            set(1, X1, Y1, Z2), set(3, X1, Y2, Z1);
        break;
    case 1:
        if (first)
            set(1, X1, Y1, Z2), set(3, X2, Y1, Z1);
        else
            set(1, X2, Y1, Z1), set(3, X1, Y1, Z2);
        break;
    default:
        if (first)
            set(1, X2, Y1, Z1), set(3, X1, Y2, Z1);
        else
            set(1, X1, Y2, Z1), set(3, X2, Y1, Z1);
        break;
    }
}

}  // namespace

void buildPerspectiveItems(PicturePass& pass)
{
    const ModelStore& store = pass.store;
    pass.items.clear();
    // The first round only counts, so that the second can fill the list without reallocating. Both
    // apply the same tests.
    for (int filling = 0; filling < 2; ++filling) {
        size_t count = 0;
        for (int32_t fi = 0; fi < pass.faces.count(); ++fi) {
            const Face& f = pass.faces[size_t(fi)];
            if (f.hidden) continue;
            const int ownColour = store.blocks[f.block].colour;
            const bool a = store.colours[size_t(ownColour)].isMaterial();
            const int other = f.betweenColours ? store.blocks[f.neighbour].colour : -1;
            const bool b = other >= 0 && store.colours[size_t(other)].isMaterial();
            // With material on both sides the face is buried, and with none there is nothing to
            // show.
            if (a == b) continue;
            int corners[4][3];
            faceCorners(f, a, corners);
            double sx[4], sy[4], d[4];
            bool behind = false;
            for (int c = 0; c < 4; ++c) {
                const auto p =
                    pass.matrix.apply(store.planeCoordinate(0, corners[c][0]), store.planeCoordinate(1, corners[c][1]),
                                      store.planeCoordinate(2, corners[c][2]));
                // Written as a negated comparison so that a NaN is rejected too. One such corner
                // drops the whole face.
                if (!(p[3] > 1e-12)) behind = true;  // behind the eye: no sound projection
                sx[c] = p[0] / p[3], sy[c] = p[1] / p[3], d[c] = p[2] / p[3];
            }
            if (behind) continue;
            // Each flag says that some corner lies on the inner side of that border. A face is
            // dropped only when all its corners are beyond the same border.
            bool left = false, top = false, right = false, bottom = false;
            for (int c = 0; c < 4; ++c) {
                left |= sx[c] >= 0, top |= sy[c] >= 0, right |= sx[c] <= pass.W, bottom |= sy[c] <= pass.H;
            }
            if (!(left && top && right && bottom)) continue;
            // Twice the signed area, from the two diagonals. Corners (0,0), (0,−1), (1,−1), (1,0)
            // give 2; with corners 1 and 3 exchanged they give −2, a face turned away. Zero is
            // edge-on, and rejecting it also protects the divisions by O below.
            const double O = (sy[0] - sy[2]) * (sx[3] - sx[1]) + (sx[2] - sx[0]) * (sy[3] - sy[1]);
            if (!(O > 0)) continue;
            ++count;
            if (!filling) continue;
            DrawItem item;
            item.face = fi;
            item.own = a;
            item.colour = int16_t(a ? ownColour : other);
            item.back = int16_t(a ? other : ownColour);
            // Depth is the plane a·x + b·y + c over the window; a and b are solved from the depth
            // differences along the two diagonals.
            item.a = -((d[0] - d[2]) * (sy[3] - sy[1]) + (d[3] - d[1]) * (sy[2] - sy[0])) / O;
            item.b = -((d[2] - d[0]) * (sx[3] - sx[1]) + (d[3] - d[1]) * (sx[0] - sx[2])) / O;
            // The plane is set slightly deeper than corner 0, by more on steep faces: with a = b =
            // 0 the shift is 0.000001.
            item.c = d[0] - item.a * sx[0] - item.b * sy[0] + (std::fabs(item.a) + std::fabs(item.b) + 1) * 0.000001;
            double dmin = d[0], dmax = d[0];
            for (int c = 0; c < 4; ++c) {
                item.sx[c] = float(sx[c]);
                item.sy[c] = float(sy[c]);
                dmin = std::min(dmin, d[c]);
                dmax = std::max(dmax, d[c]);
            }
            item.sxmin = *std::min_element(item.sx, item.sx + 4);
            item.sxmax = *std::max_element(item.sx, item.sx + 4);
            item.symin = *std::min_element(item.sy, item.sy + 4);
            item.symax = *std::max_element(item.sy, item.sy + 4);
            // The margin gives a face of constant depth a range as well.
            item.dmin = float(dmin - 0.00001);
            item.dmax = float(dmax + 0.00001);
            pass.items.push_back(item);
        }
        if (!filling) pass.items.reserve(count);
    }
}

void fillFaces(PicturePass& pass, FillMode mode)
{
    SpanRenderer spans(pass.W, pass.H);
    for (const DrawItem& item : pass.items) {
        if (item.sxmax < 0 || item.symax < 0 || item.sxmin > pass.W || item.symin > pass.H) continue;
        Colour colour;
        if (mode == FillMode::BoundaryConditions)
            colour = item.back < 0 ? packRgb(255, 255, 215) : pass.store.colours[size_t(item.back)].crgb;
        else
            colour = pass.store.colours[size_t(item.colour)].crgb;
        // The address of the item is passed on, so pass.items must stay unchanged while the
        // polygons are collected and rendered.
        const int32_t poly = spans.addPolygon(&item, colour);
        static const int order[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
        for (const auto& e : order) spans.addEdge(item.sx[e[0]], item.sy[e[0]], item.sx[e[1]], item.sy[e[1]], poly);
    }
    spans.render(pass.surface, pass.interruption);
}

}  // namespace velda
