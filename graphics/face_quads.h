#pragma once
// The cell faces (quads) of an item with their corner nodes in the fixed order of the contouring
// and band fills, and the values at those corners.
#include "graphics/face_list.h"
#include "graphics/picture_pass.h"

namespace velda {

/// Outward direction of the material at the face: the face's direction when its own block is
/// the material side, otherwise the opposite one.
inline int outwardDirection(const Face& f, bool own) { return own ? f.direction : (f.direction ^ 1); }

/// Calls fn(nodes) for every quad of the face, nodes[4][3] as plane-index triples.
template <class Fn>
void forEachQuad(const Face& f, bool own, Fn&& fn)
{
    const int n = f.normalAxis();
    const int p = n == 0 ? 1 : 0;  // outer loop axis
    const int q = n == 2 ? 1 : 2;  // inner loop axis
    const int lo[3] = {f.x1, f.y1, f.z1}, hi[3] = {f.x2, f.y2, f.z2};
    // Order A visits (0,0) (1,0) (1,1) (0,1) in (p, q) offsets, order B (0,0) (0,1) (1,1) (1,0).
    bool orderA = (n == 1) ? !own : own;
    if (f.direction & 1) orderA = !orderA;
    static const int offA[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    static const int offB[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int(*off)[2] = orderA ? offA : offB;
    int nodes[4][3];
    for (int a = lo[p]; a < hi[p]; ++a)
        for (int b = lo[q]; b < hi[q]; ++b) {
            for (int c = 0; c < 4; ++c) {
                nodes[c][n] = lo[n];
                nodes[c][p] = a + off[c][0];
                nodes[c][q] = b + off[c][1];
            }
            fn(nodes);
        }
}

/// The value of every corner of a quad: the node temperature in temperature mode; in flux mode
/// the stream-function value (two-dimensional objects) or the magnitude of the surface flux.
void quadValues(const PicturePass& pass, const Face& f, bool own, const int (&nodes)[4][3], double (&values)[4]);

/// The temperature at grid point (i, j, k), °C; 0 where there is no node.
double nodeTemperature(const ModelStore& store, int i, int j, int k);

}  // namespace velda
