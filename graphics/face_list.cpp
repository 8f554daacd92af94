#include "graphics/face_list.h"

#include <algorithm>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"

namespace velda {

namespace {

uint16_t& lowOf(Face& f, int axis) { return axis == 0 ? f.x1 : axis == 1 ? f.y1 : f.z1; }
uint16_t& highOf(Face& f, int axis) { return axis == 0 ? f.x2 : axis == 1 ? f.y2 : f.z2; }
int lowOf(const Face& f, int axis) { return axis == 0 ? f.x1 : axis == 1 ? f.y1 : f.z1; }
int highOf(const Face& f, int axis) { return axis == 0 ? f.x2 : axis == 1 ? f.y2 : f.z2; }
int lowOf(const Block& b, int axis) { return axis == 0 ? b.x1 : axis == 1 ? b.y1 : b.z1; }
int highOf(const Block& b, int axis) { return axis == 0 ? b.x2 : axis == 1 ? b.y2 : b.z2; }

bool wholeGrid(const ModelStore& s)
{
    const CutBox& c = s.cutBox;
    return c.xmin == 0 && c.ymin == 0 && c.zmin == 0 && c.xmax == s.nx() && c.ymax == s.ny() && c.zmax == s.nz();
}

}  // namespace

FaceList::FaceList(int32_t capacity) : m_capacity(std::max(capacity, 0))
{
    m_faces.reserve(size_t(m_capacity));
}

bool FaceList::build(const ModelStore& store)
{
    m_faces.clear();
    const Block* blocks = store.blockBegin();
    const int blockCount = store.blockCount;

    // One face per side of every block that overlaps the cut box, clipped to it.
    for (int b = 0; b < blockCount; ++b) {
        if (!overlapsCutBox(blocks[b], store.cutBox)) continue;
        const Block c = clipToCutBox(blocks[b], store.cutBox);
        for (int d = 0; d < 6; ++d) {
            if (int32_t(m_faces.size()) >= m_capacity) {
                m_faces.clear();
                return false;
            }
            Face f;
            f.direction = uint8_t(d);
            f.block = uint16_t(b);
            f.x1 = c.x1, f.x2 = c.x2, f.y1 = c.y1, f.y2 = c.y2, f.z1 = c.z1, f.z2 = c.z2;
            const int axis = d >> 1;
            if (d & 1) lowOf(f, axis) = highOf(f, axis);
            else highOf(f, axis) = lowOf(f, axis);
            m_faces.push_back(f);
        }
    }

    // Split every face at the block bounds that cross its inside; the pieces are split again.
    for (size_t fi = 0; fi < m_faces.size(); ++fi) {
        for (int b = 0; b < blockCount; ++b) {
            const Block& blk = blocks[b];
            bool touches = true;
            for (int a = 0; a < 3 && touches; ++a)
                touches = highOf(blk, a) >= lowOf(m_faces[fi], a) && highOf(m_faces[fi], a) >= lowOf(blk, a);
            if (!touches) continue;
            for (int a = 0; a < 3; ++a) {
                for (int upper = 0; upper < 2; ++upper) {
                    const int v = upper ? highOf(blk, a) : lowOf(blk, a);
                    const Face& f = m_faces[fi];
                    if (!(lowOf(f, a) < v && v < highOf(f, a))) continue;
                    if (int32_t(m_faces.size()) >= m_capacity) {
                        m_faces.clear();
                        return false;
                    }
                    Face copy = f;
                    if (!upper) {
                        highOf(copy, a) = uint16_t(v);
                        lowOf(m_faces[fi], a) = uint16_t(v);
                    } else {
                        lowOf(copy, a) = uint16_t(v);
                        highOf(m_faces[fi], a) = uint16_t(v);
                    }
                    m_faces.push_back(copy);
                }
            }
        }
    }

    // Classify in doubled plane indices, so that cell centres are integers.
    std::vector<Block> boxes;
    std::vector<int> boxIndex;
    const bool whole = wholeGrid(store);
    for (int b = 0; b < blockCount; ++b) {
        if (whole) {
            boxes.push_back(blocks[b]);
        } else if (overlapsCutBox(blocks[b], store.cutBox)) {
            boxes.push_back(clipToCutBox(blocks[b], store.cutBox));
        } else {
            continue;
        }
        boxIndex.push_back(b);
    }
    auto topBlock = [&](const int (&p)[3]) {
        for (size_t i = boxes.size(); i-- > 0;) {
            const Block& b = boxes[i];
            if (2 * b.x1 < p[0] && p[0] < 2 * b.x2 && 2 * b.y1 < p[1] && p[1] < 2 * b.y2 && 2 * b.z1 < p[2] &&
                p[2] < 2 * b.z2)
                return boxIndex[i];
        }
        return -1;
    };
    for (Face& f : m_faces) {
        const int n = f.normalAxis();
        const bool positive = f.direction & 1;
        int p[3];
        for (int a = 0; a < 3; ++a) p[a] = 2 * lowOf(f, a) + 1;
        p[n] = 2 * lowOf(f, n) + (positive ? -1 : 1);
        if (topBlock(p) != f.block) {
            f.hidden = true;
            continue;
        }
        p[n] += positive ? 2 : -2;
        const int other = topBlock(p);
        if (other < 0) continue;
        if (blocks[other].colour != blocks[f.block].colour) {
            f.betweenColours = true;
            f.neighbour = uint16_t(other);
        } else {
            f.hidden = true;
        }
    }
    return true;
}

void faceEdges(const Face& f, FaceEdge (&edges)[4])
{
    const int n = f.normalAxis();
    const int u = n == 0 ? 1 : 0;      // first in-plane axis: Y for X faces, X otherwise
    const int v = n == 2 ? 1 : 2;      // second: Z for X and Y faces, Y for Z faces
    const int lo[3] = {f.x1, f.y1, f.z1}, hi[3] = {f.x2, f.y2, f.z2};
    int e = 0;
    for (int side = 0; side < 2; ++side) {  // along u at v = low, high
        FaceEdge& edge = edges[e++];
        for (int a = 0; a < 3; ++a) edge.from[a] = edge.to[a] = lo[a];
        edge.from[v] = edge.to[v] = side ? hi[v] : lo[v];
        edge.to[u] = hi[u];
        edge.axis = u;
    }
    for (int side = 0; side < 2; ++side) {  // along v at u = low, high
        FaceEdge& edge = edges[e++];
        for (int a = 0; a < 3; ++a) edge.from[a] = edge.to[a] = lo[a];
        edge.from[u] = edge.to[u] = side ? hi[u] : lo[u];
        edge.to[v] = hi[v];
        edge.axis = v;
    }
}

void cellsAroundEdge(const int (&p)[3], int axis, int (&cells)[4][3])
{
    // The two axes across the edge, in the order of the cyclic positions.
    const int a = axis == 0 ? 1 : 0;
    const int b = axis == 2 ? 1 : 2;
    static const int da[4] = {-1, 0, 0, -1}, db[4] = {-1, -1, 0, 0};
    for (int c = 0; c < 4; ++c) {
        cells[c][0] = p[0], cells[c][1] = p[1], cells[c][2] = p[2];
        cells[c][a] += da[c];
        cells[c][b] += db[c];
    }
}

void SelectionOutline::compute(ModelStore& store, const FaceList& faces, int colour)
{
    const CellGrid& grid = ensureCellGrid(store);
    const CutBox& cut = store.cutBox;
    m_edges.clear();
    auto isColour = [&](const int (&c)[3]) {
        if (c[0] < cut.xmin || c[0] >= cut.xmax || c[1] < cut.ymin || c[1] >= cut.ymax || c[2] < cut.zmin ||
            c[2] >= cut.zmax)
            return false;
        return grid.at(c[0], c[1], c[2]) == colour;
    };
    const Block* blocks = store.blockBegin();
    for (const Face& f : faces.faces()) {
        if (int(m_edges.size()) >= kCapacity) return;
        if (f.hidden) continue;
        if (!(blocks[f.block].colour == colour || (f.betweenColours && blocks[f.neighbour].colour == colour))) continue;
        FaceEdge edges[4];
        faceEdges(f, edges);
        for (const FaceEdge& e : edges) {
            int cells[4][3];
            cellsAroundEdge(e.from, e.axis, cells);
            bool in[4];
            int count = 0;
            for (int c = 0; c < 4; ++c) count += (in[c] = isColour(cells[c]));
            if (count == 2 && ((in[0] && in[1]) || (in[1] && in[2]) || (in[2] && in[3]) || (in[3] && in[0]))) continue;
            const OutlineEdge oe{uint16_t(e.from[0]), uint16_t(e.from[1]), uint16_t(e.from[2]),
                                 uint16_t(e.to[0]),   uint16_t(e.to[1]),   uint16_t(e.to[2])};
            if (std::find(m_edges.begin(), m_edges.end(), oe) != m_edges.end()) continue;
            if (int(m_edges.size()) >= kCapacity) return;
            m_edges.push_back(oe);
        }
    }
}

}  // namespace velda
