/*
 * Turns a list of overlapping blocks into rectangles that are each wholly drawn or wholly hidden.
 * A build makes the sides of the blocks, cuts them at block bounds and then probes one cell on
 * either side of each piece; one probe can speak for a whole piece only because the cutting came
 * first. Where blocks overlap, the later one in the list wins. Buckets and a painted cell grid
 * shorten the searches without changing the result. The outline reads a built list together with
 * the store's blocks, which the faces refer to by index, so both must still belong together.
 */
#include "graphics/face_list.h"

#include <algorithm>
#include <array>
#include <new>

#include "core/model/cell_grid.h"
#include "core/model/messages.h"
#include "core/model/model_store.h"

namespace velda {

namespace {

// The overloads for a non-const face return references, so that a bound can be assigned through
// them; the const ones widen to int for comparisons.
uint16_t& lowOf(Face& f, int axis) { return axis == 0 ? f.x1 : axis == 1 ? f.y1 : f.z1; }
uint16_t& highOf(Face& f, int axis) { return axis == 0 ? f.x2 : axis == 1 ? f.y2 : f.z2; }
int lowOf(const Face& f, int axis) { return axis == 0 ? f.x1 : axis == 1 ? f.y1 : f.z1; }
int highOf(const Face& f, int axis) { return axis == 0 ? f.x2 : axis == 1 ? f.y2 : f.z2; }
int lowOf(const Block& b, int axis) { return axis == 0 ? b.x1 : axis == 1 ? b.y1 : b.z1; }
int highOf(const Block& b, int axis) { return axis == 0 ? b.x2 : axis == 1 ? b.y2 : b.z2; }

// Blocks by coarse buckets of plane indices, each bucket listing the blocks whose closed box
// meets it, in list order.
class BlockBuckets {
public:
    explicit BlockBuckets(const ModelStore& s) : m_blocks(s.blockBegin()), m_count(s.blockCount)
    {
        for (int a = 0; a < 3; ++a) {
            m_planes[a] = std::max<int>(s.axis(a).n, 0) + 1;
            // A bucket takes about four planes until the limit of 16 buckets is reached: 11 cells
            // give 12 planes and 3 buckets, so planes 0 to 3 fall in bucket 0 and plane 4 opens
            // bucket 1.
            m_buckets[a] = std::clamp(m_planes[a] / 4, 1, 16);
        }
        m_lists.resize(size_t(m_buckets[0]) * size_t(m_buckets[1]) * size_t(m_buckets[2]));
        // Ascending order leaves each bucket's list sorted, with a block in it at most once;
        // candidates() relies on this when the box meets a single bucket.
        for (int b = 0; b < m_count; ++b) {
            const Block& k = m_blocks[b];
            const int box[6] = {k.x1, k.x2, k.y1, k.y2, k.z1, k.z2};
            forBuckets(box, [&](size_t list) { m_lists[list].push_back(b); });
        }
    }
    /// The blocks that may touch the closed box {x1, x2, y1, y2, z1, z2}, in list order.
    void candidates(const std::array<int, 6>& box, std::vector<int>& out) const
    {
        out.clear();
        int cells = 0;
        const int b[6] = {box[0], box[1], box[2], box[3], box[4], box[5]};
        forBuckets(b, [&](size_t list) {
            out.insert(out.end(), m_lists[list].begin(), m_lists[list].end());
            ++cells;
        });
        // A block that spans several buckets is gathered from each of them, so the joined lists
        // must be sorted and thinned to restore list order.
        if (cells > 1) {
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
    }

private:
    // The result never falls as v grows, so two closed ranges that share a plane also share a
    // bucket and no touching block is missed. The product is taken in 64 bits.
    int bucket(int a, int v) const
    {
        return std::clamp(int(int64_t(std::clamp(v, 0, m_planes[a] - 1)) * m_buckets[a] / m_planes[a]), 0,
                          m_buckets[a] - 1);
    }
    template <class Fn>
    void forBuckets(const int (&box)[6], Fn&& fn) const
    {
        const int x0 = bucket(0, box[0]), x1 = bucket(0, box[1]), y0 = bucket(1, box[2]), y1 = bucket(1, box[3]);
        const int z0 = bucket(2, box[4]), z1 = bucket(2, box[5]);
        for (int z = z0; z <= z1; ++z)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    fn(size_t(x) + size_t(m_buckets[0]) * (size_t(y) + size_t(m_buckets[1]) * size_t(z)));
    }

    const Block* m_blocks;
    int m_count;
    int m_planes[3] = {1, 1, 1}, m_buckets[3] = {1, 1, 1};
    std::vector<std::vector<int>> m_lists;
};

bool wholeGrid(const ModelStore& s)
{
    const CutBox& c = s.cutBox;
    return c.xmin == 0 && c.ymin == 0 && c.zmin == 0 && c.xmax == s.nx() && c.ymax == s.ny() && c.zmax == s.nz();
}

/// The top block of the cut-box view at a probe point in doubled plane indices (a cell centre
/// has odd coordinates): the last block in list order that holds it, clipped to the cut box
/// unless that is the whole grid; -1 for none.
class TopBlockLookup {
public:
    TopBlockLookup(const ModelStore& store, bool useIndexes) : m_nx(store.nx()), m_ny(store.ny()), m_nz(store.nz())
    {
        const Block* blocks = store.blockBegin();
        const bool whole = wholeGrid(store);
        for (int b = 0; b < store.blockCount; ++b) {
            if (whole) {
                m_boxes.push_back(blocks[b]);
            } else if (overlapsCutBox(blocks[b], store.cutBox)) {
                m_boxes.push_back(clipToCutBox(blocks[b], store.cutBox));
            } else {
                continue;
            }
            // Blocks outside the cut box are left out, so a position in m_boxes can differ from
            // the list index: if block 0 is skipped, box 0 stands for block 1.
            m_boxIndex.push_back(b);
        }
        // The product is taken in double because three grid sizes can overflow an int. At the
        // limit the 16-bit cells take 128 MiB; beyond it at() searches the boxes.
        if (useIndexes && double(m_nx) * m_ny * m_nz <= 64.0 * 1024 * 1024) paintCells();
    }

    int at(const int (&p)[3]) const
    {
        if (!m_top.empty()) {
            const int i = (p[0] - 1) / 2, j = (p[1] - 1) / 2, k = (p[2] - 1) / 2;
            // A probe just below the grid has p = -1 and gives cell -1, which must be turned away
            // before cell() converts it to an unsigned index.
            if (p[0] < 1 || p[1] < 1 || p[2] < 1 || i >= m_nx || j >= m_ny || k >= m_nz) return -1;
            const uint16_t t = m_top[cell(i, j, k)];
            return t == kNone ? -1 : m_boxIndex[t];
        }
        // Walking backwards makes the first hit the last block in list order, the same winner as
        // in the painted grid. Doubled bounds are even, so an odd cell centre never lies on one.
        for (size_t i = m_boxes.size(); i-- > 0;) {
            const Block& b = m_boxes[i];
            if (2 * b.x1 < p[0] && p[0] < 2 * b.x2 && 2 * b.y1 < p[1] && p[1] < 2 * b.y2 && 2 * b.z1 < p[2] &&
                p[2] < 2 * b.z2)
                return m_boxIndex[i];
        }
        return -1;
    }

private:
    static constexpr uint16_t kNone = 0xFFFF;

    size_t cell(int i, int j, int k) const { return size_t(i) + size_t(m_nx) * (size_t(j) + size_t(m_ny) * size_t(k)); }

    /// The top block of every cell, painted in list order; without it (no memory) the lookup
    /// searches the blocks.
    void paintCells()
    {
        try {
            m_top.assign(size_t(m_nx) * size_t(m_ny) * size_t(m_nz), kNone);
        } catch (const std::bad_alloc&) {
            m_top.clear();
        }
        // Later boxes overwrite earlier ones, which is what makes the last block win. The loop
        // does nothing when the allocation failed.
        for (size_t i = 0; i < m_boxes.size() && !m_top.empty(); ++i) {
            const Block& b = m_boxes[i];
            for (int k = b.z1; k < std::min<int>(b.z2, m_nz); ++k)
                for (int j = b.y1; j < std::min<int>(b.y2, m_ny); ++j)
                    for (int x = b.x1; x < std::min<int>(b.x2, m_nx); ++x) m_top[cell(x, j, k)] = uint16_t(i);
        }
    }

    int m_nx, m_ny, m_nz;
    std::vector<Block> m_boxes;
    std::vector<int> m_boxIndex;
    std::vector<uint16_t> m_top;
};

}  // namespace

// A negative capacity counts as 0. Reserving everything here lets a build append faces without
// moving those already in the list.
FaceList::FaceList(int32_t capacity) : m_capacity(std::max(capacity, 0)) { m_faces.reserve(size_t(m_capacity)); }

std::vector<Message> FaceList::capacityMessages() const
{
    return {{MsgTooManyFaces, formatMessage(MsgTooManyFaces)},
            {MsgFacesBeyondCapacity, formatMessage(MsgFacesBeyondCapacity, {int(m_capacity)})}};
}

bool FaceList::build(const ModelStore& store)
{
    m_faces.clear();
    if (!addBlockSides(store) || !splitAtBlockBounds(store)) {
        // Faces that were not yet classified still have hidden = false and would be drawn, so
        // nothing of a failed build is kept.
        m_faces.clear();
        return false;
    }
    classify(store);
    return true;
}

bool FaceList::addBlockSides(const ModelStore& store)
{
    const Block* blocks = store.blockBegin();
    for (int b = 0; b < store.blockCount; ++b) {
        if (!overlapsCutBox(blocks[b], store.cutBox)) continue;
        const Block c = clipToCutBox(blocks[b], store.cutBox);
        // The sides are added in direction order, so the first block kept owns faces 0 to 5, the
        // next 6 to 11. Splitting shrinks a face in its place and appends the rest, so these
        // positions stay valid.
        for (int d = 0; d < 6; ++d) {
            if (int32_t(m_faces.size()) >= m_capacity) return false;
            Face f;
            f.direction = uint8_t(d);
            f.block = uint16_t(b);
            f.x1 = c.x1, f.x2 = c.x2, f.y1 = c.y1, f.y2 = c.y2, f.z1 = c.z1, f.z2 = c.z2;
            // The box is flattened along the normal: a block from x = 0 to 2 gives x1 = x2 = 0 for
            // direction 0 and x1 = x2 = 2 for direction 1.
            const int axis = d >> 1;
            if (d & 1)
                lowOf(f, axis) = highOf(f, axis);
            else
                highOf(f, axis) = lowOf(f, axis);
            m_faces.push_back(f);
        }
    }
    return true;
}

bool FaceList::splitAtBlockBounds(const ModelStore& store)
{
    // Only the blocks that touch the face's box can cut it; the buckets give them in list order.
    const BlockBuckets buckets(store);
    std::vector<int> candidates;
    // The size is read again at each step, because appended pieces must also be tested against the
    // blocks. The loop ends since a cut leaves two parts that are both shorter than the face was.
    for (size_t fi = 0; fi < m_faces.size(); ++fi) {
        const Face& original = m_faces[fi];
        if (m_useIndexes) {
            // The box is read before the first cut. The face only shrinks afterwards, so these
            // candidates still include each block that can cut it.
            buckets.candidates({original.x1, original.x2, original.y1, original.y2, original.z1, original.z2},
                               candidates);
        } else {
            candidates.resize(size_t(store.blockCount));
            for (int b = 0; b < store.blockCount; ++b) candidates[size_t(b)] = b;
        }
        for (const int b : candidates)
            if (!cutAtBlock(fi, store.blockBegin()[b])) return false;
    }
    return true;
}

// The part within the block's range stays at fi and the parts outside are appended. A face over x
// 0 to 3 with a block over 1 to 2 first sheds 0 to 1, then 2 to 3, and keeps 1 to 2; the Y cuts
// then apply to that middle strip alone.
bool FaceList::cutAtBlock(size_t fi, const Block& blk)
{
    // Boxes that merely touch count too. A block beside the face may end halfway along its edge,
    // and cutting there keeps the cells around an edge alike over its whole length, as the outline
    // needs.
    bool touches = true;
    for (int a = 0; a < 3 && touches; ++a)
        touches = highOf(blk, a) >= lowOf(m_faces[fi], a) && highOf(m_faces[fi], a) >= lowOf(blk, a);
    if (!touches) return true;
    for (int a = 0; a < 3; ++a) {
        for (int upper = 0; upper < 2; ++upper) {
            const int v = upper ? highOf(blk, a) : lowOf(blk, a);
            const Face& f = m_faces[fi];
            // Strict comparisons prevent empty pieces. Along the normal both bounds are equal, so
            // no cut can happen there.
            if (!(lowOf(f, a) < v && v < highOf(f, a))) continue;
            if (int32_t(m_faces.size()) >= m_capacity) return false;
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
    return true;
}

void FaceList::classify(const ModelStore& store)
{
    // Probes in doubled plane indices, so that cell centres are integers.
    const TopBlockLookup topBlock(store, m_useIndexes);
    const Block* blocks = store.blockBegin();
    for (Face& f : m_faces) {
        const int n = f.normalAxis();
        const bool positive = f.direction & 1;
        int p[3];
        // Within the plane the probe is the centre of the face's first cell. Along the normal it
        // starts on the block's own side: a +X face at plane 2 probes 3 (cell 1), then 5 (cell 2).
        for (int a = 0; a < 3; ++a) p[a] = 2 * lowOf(f, a) + 1;
        p[n] = 2 * lowOf(f, n) + (positive ? -1 : 1);
        // Another block on the face's own side means that a later one covers this block here.
        if (topBlock.at(p) != f.block) {
            f.hidden = true;
            continue;
        }
        p[n] += positive ? 2 : -2;
        const int other = topBlock.at(p);
        // Outside the blocks or the cut box there is no neighbour, so the face stays visible with
        // betweenColours false.
        if (other < 0) continue;
        if (blocks[other].colour != blocks[f.block].colour) {
            f.betweenColours = true;
            f.neighbour = uint16_t(other);
        } else {
            f.hidden = true;
        }
    }
}

// Both ends start at the low corner and only the running axis is raised in `to`. Faces that share
// an edge therefore give identical end points, which the outline uses to drop duplicates.
void faceEdges(const Face& f, FaceEdge (&edges)[4])
{
    const int n = f.normalAxis();
    const int u = n == 0 ? 1 : 0;  // first in-plane axis: Y for X faces, X otherwise
    const int v = n == 2 ? 1 : 2;  // second: Z for X and Y faces, Y for Z faces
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
    // Neighbours in this order share a cell face, while positions 0 and 2, or 1 and 3, are
    // diagonal. For an edge along Z through (2, 3, 0) the cells are (1, 2, 0), (2, 2, 0), (2, 3,
    // 0) and (1, 3, 0).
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
    // Cells outside the cut box count as not having the colour, so the outline closes at a cut
    // plane. The test comes first because cells around an edge at plane 0 have index -1.
    auto isColour = [&](const int(&c)[3]) {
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
            // Two adjacent cells of the colour mean that the surface runs on flat through this
            // edge, which is then just a seam between pieces. One cell (a convex edge), three (a
            // concave one) or two diagonal cells give a real edge.
            if (count == 2 && ((in[0] && in[1]) || (in[1] && in[2]) || (in[2] && in[3]) || (in[3] && in[0]))) continue;
            const OutlineEdge oe{uint16_t(e.from[0]), uint16_t(e.from[1]), uint16_t(e.from[2]),
                                 uint16_t(e.to[0]),   uint16_t(e.to[1]),   uint16_t(e.to[2])};
            if (std::find(m_edges.begin(), m_edges.end(), oe) != m_edges.end()) continue;
            // At the limit the edges found so far are kept and the rest are dropped without a
            // message.
            if (int(m_edges.size()) >= kCapacity) return;
            m_edges.push_back(oe);
        }
    }
}

}  // namespace velda
