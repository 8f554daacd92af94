/*
 * Finds the grid edges where the visible material ends or changes and draws them, and separately
 * draws the grid lines across each item. For object lines, the four edges of an item go through
 * isObjectEdge, which compares the four cells around the edge by their canonical colours. The cell
 * grid has to exist by then: without one, each cell counts as empty and no object line appears.
 */
#include "graphics/object_lines.h"

#include <cmath>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "graphics/face_list.h"

namespace velda {

int canonicalColour(const ModelStore& store, int c)
{
    if (c < 2) return c;
    const ColourEntry& e = store.colours[size_t(c)];
    // Conductivity is cut, not rounded: 0.50001 and 0.50009 both give 5000 and match, while 0.5
    // and 0.6 do not.
    const double key = std::trunc(double(e.lamb) * 10000);
    for (int o = 0; o < c; ++o) {
        const ColourEntry& x = store.colours[size_t(o)];
        if (x.used && x.crgb == e.crgb && x.type == e.type && x.patt == e.patt && x.name == e.name &&
            std::trunc(double(x.lamb) * 10000) == key)
            return o;
    }
    return c;
}

bool isObjectEdge(const ModelStore& store, const int (&p)[3], int axis)
{
    const CellGrid* grid = store.cellGrid.get();
    const CutBox& cut = store.cutBox;
    int cells[4][3];
    cellsAroundEdge(p, axis, cells);
    int key[4];
    int materials = 0;
    for (int c = 0; c < 4; ++c) {
        const int* q = cells[c];
        // Distinct negative keys keep an empty cell from matching another empty cell or a colour.
        key[c] = -1 - c;  // a key of its own
        // Cells outside the cut box count as empty, so a cut surface is outlined like the outer
        // one. The upper bounds are exclusive.
        if (q[0] < cut.xmin || q[0] >= cut.xmax || q[1] < cut.ymin || q[1] >= cut.ymax || q[2] < cut.zmin ||
            q[2] >= cut.zmax)
            continue;
        const int colour = grid ? grid->at(q[0], q[1], q[2]) : -1;
        if (colour < 0 || !store.colours[size_t(colour)].isMaterial()) continue;
        key[c] = canonicalColour(store, colour);
        ++materials;
    }
    if (materials == 0 || materials == 4) return false;
    // Two equal materials side by side form a flat surface and need no line. Cells 0 and 2, or 1
    // and 3, meet only along the edge itself, so they are not compared and the line is drawn.
    if (materials == 2 && (key[0] == key[1] || key[1] == key[2] || key[2] == key[3] || key[3] == key[0])) return false;
    return true;
}

void drawObjectLines(PicturePass& pass)
{
    ensureCellGrid(pass.store);
    const Pen pen{pass.store.lineStyles.colour[LineStyleSet::Object],
                  pass.store.lineStyles.width[LineStyleSet::Object]};
    for (const DrawItem& item : pass.items) {
        FaceEdge edges[4];
        faceEdges(pass.faceOf(item), edges);
        for (const FaceEdge& e : edges) {
            if (!isObjectEdge(pass.store, e.from, e.axis)) continue;
            pass.drawLine(pass.project(e.from[0], e.from[1], e.from[2]), pass.project(e.to[0], e.to[1], e.to[2]), pen);
        }
    }
}

void drawRasterLines(PicturePass& pass)
{
    const Pen pen{pass.store.lineStyles.colour[LineStyleSet::Raster],
                  pass.store.lineStyles.width[LineStyleSet::Raster]};
    for (const DrawItem& item : pass.items) {
        const Face& f = pass.faceOf(item);
        const int n = f.normalAxis();
        // The two axes lying in the face: a normal along axis 1 gives u = 0 and v = 2.
        const int u = n == 0 ? 1 : 0, v = n == 2 ? 1 : 2;
        const int lo[3] = {f.x1, f.y1, f.z1}, hi[3] = {f.x2, f.y2, f.z2};
        for (int pass2 = 0; pass2 < 2; ++pass2) {
            const int across = pass2 == 0 ? u : v;  // the lines stand at each plane of this axis
            const int along = pass2 == 0 ? v : u;
            // Both borders are included, so a face of 2 by 3 cells gets 3 + 4 = 7 lines.
            for (int i = lo[across]; i <= hi[across]; ++i) {
                int a[3] = {lo[0], lo[1], lo[2]}, b[3] = {lo[0], lo[1], lo[2]};
                a[across] = b[across] = i;
                b[along] = hi[along];
                pass.drawLine(pass.project(a[0], a[1], a[2]), pass.project(b[0], b[1], b[2]), pen);
            }
        }
    }
}

}  // namespace velda
