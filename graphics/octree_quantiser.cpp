/*
 * Builds a palette for a capture and maps each pixel to it. The pixels are first summed in the
 * leaves of an octree; the occupied leaves then go on a heap, from which the smallest subtree is
 * repeatedly folded into its parent until few enough nodes hold pixels. Those nodes become the
 * palette entries, and a second pass over the pixels picks the nearest entry while spreading the
 * error. Each step reads what the one before left in the tree or the image, so the order of calls
 * in quantise is fixed.
 */
#include "graphics/octree_quantiser.h"

#include <algorithm>
#include <memory>
#include <new>

namespace velda {

namespace {

// Five bits per channel need five steps below the root, so the last level has 8^5 = 32768 leaves,
// and the largest index still fits the 16 bits of NodeRef.
constexpr int kLevels = 6;

// The sum and count cover only pixels held by the node itself: a leaf's own, or those merged up
// from children. A merged child keeps its old numbers, so the cleared mask bit in its parent is
// what marks it as gone.
struct OctreeNode {
    uint32_t sum[3] = {0, 0, 0};
    uint32_t count = 0;    ///< pixels held by the node itself
    uint32_t subtree = 0;  ///< pixels of the whole subtree: the heap key
    uint8_t mask = 0;      ///< children that still hold pixels
    uint8_t paletteIndex = 0;
};

struct NodeRef {
    uint8_t level;
    uint16_t index;
};

// Each level is a full array without child pointers: the children of node i are 8i to 8i + 7 one
// level down, and its parent is i >> 3.
class Octree {
public:
    Octree()
    {
        size_t n = 1;
        for (int l = 0; l < kLevels; ++l, n *= 8) m_levels[size_t(l)].resize(n);
    }
    OctreeNode& node(NodeRef r) { return m_levels[r.level][r.index]; }
    OctreeNode& node(int level, uint32_t index) { return m_levels[size_t(level)][index]; }

private:
    std::array<std::vector<OctreeNode>, kLevels> m_levels;
};

// Keys are read from the tree and stay fixed once collectLeaves has counted the subtrees. append
// and removeTop do not restore the heap order themselves: heapify has to follow the appends, and
// siftDown(1) a removed or replaced top.
class MinHeap {
public:
    MinHeap(Octree& tree) : m_tree(tree)
    {
        // Room for all leaves plus the unused slot 0, which puts the children of p at 2p and 2p +
        // 1.
        m_items.reserve(32768 + 1);
        m_items.push_back({0, 0});
    }
    size_t size() const { return m_items.size() - 1; }
    void append(NodeRef r) { m_items.push_back(r); }
    NodeRef& top() { return m_items[1]; }
    void removeTop()
    {
        m_items[1] = m_items.back();
        m_items.pop_back();
    }
    void heapify()
    {
        for (size_t p = size(); p >= 1; --p) siftDown(p);
    }
    void siftDown(size_t p)
    {
        const size_t n = size();
        while (2 * p <= n) {
            size_t c = 2 * p;
            if (c + 1 <= n && key(c + 1) < key(c)) ++c;
            if (!(key(c) < key(p))) break;
            std::swap(m_items[c], m_items[p]);
            p = c;
        }
    }

private:
    uint32_t key(size_t p) { return m_tree.node(m_items[p]).subtree; }
    Octree& m_tree;
    std::vector<NodeRef> m_items;  ///< 1-based
};

void assignPalette(Octree& tree, int level, uint32_t index, QuantisedImage& out, int maxColours)
{
    // Children are numbered before their parent. An inner node can hold merged pixels while some
    // of its children still stand, so both may get an entry.
    OctreeNode& n = tree.node(level, index);
    if (level + 1 < kLevels)
        for (int child = 7; child >= 0; --child)
            if (n.mask & (1u << child)) assignPalette(tree, level + 1, (index << 3) | uint32_t(child), out, maxColours);
    if (n.count == 0 || out.colourCount >= maxColours) return;
    n.paletteIndex = uint8_t(out.colourCount);
    // Adding half the count rounds the mean to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2
    // = 3.
    for (int ch = 0; ch < 3; ++ch)
        out.palette[size_t(ch)][size_t(out.colourCount)] = uint8_t((n.sum[ch] + n.count / 2) / n.count);
    ++out.colourCount;
}

/// Histogram in the leaves: three index bits per level from the top five bits of each channel.
void fillHistogram(Octree& tree, const CaptureImage& capture)
{
    for (int y = 0; y < capture.height; ++y) {
        const uint8_t* p = capture.row(y);
        for (int x = 0; x < capture.width; ++x, p += 3) {
            uint32_t index = 0;
            // The highest bits form the first octal digit, so the path from the root runs from
            // coarse to fine. A pixel (255, 0, 0) gives the digit 4 five times, which is index
            // 18724.
            for (int bit = 7; bit >= 3; --bit)
                index = (index << 3) | (uint32_t(p[0] >> bit & 1) << 2) | (uint32_t(p[1] >> bit & 1) << 1) |
                        uint32_t(p[2] >> bit & 1);
            OctreeNode& leaf = tree.node(kLevels - 1, index);
            // The full 8-bit values are summed, so the palette mean is finer than the 5-bit cell.
            for (int ch = 0; ch < 3; ++ch) leaf.sum[ch] += p[ch];
            ++leaf.count;
        }
    }
}

/// Puts every leaf that holds pixels on the heap, and counts the pixels of every subtree.
void collectLeaves(Octree& tree, MinHeap& heap)
{
    for (uint32_t i = 0; i < 32768; ++i) {
        OctreeNode& leaf = tree.node(kLevels - 1, i);
        if (leaf.count == 0) continue;
        leaf.subtree = leaf.count;
        heap.append({uint8_t(kLevels - 1), uint16_t(i)});
        uint32_t index = i;
        // Each ancestor up to the root gets the leaf's pixels in its key and the bit of the child
        // on the path.
        for (int level = kLevels - 2; level >= 0; --level) {
            OctreeNode& parent = tree.node(level, index >> 3);
            parent.subtree += leaf.count;
            parent.mask = uint8_t(parent.mask | (1u << (index & 7)));
            index >>= 3;
        }
    }
    heap.heapify();
}

/// Merges the smallest subtree into its parent until the colours fit.
void mergeSmallest(Octree& tree, MinHeap& heap, int maxColours)
{
    // The heap has one entry for each unmerged node that holds pixels, so its size is the number
    // of colours. A parent's key exceeds that of any other node still standing below it, so a node
    // reaches the top only after its whole subtree has been merged into it.
    while (heap.size() > size_t(maxColours)) {
        const NodeRef top = heap.top();
        if (top.level == 0) break;
        OctreeNode& n = tree.node(top);
        const NodeRef parentRef{uint8_t(top.level - 1), uint16_t(top.index >> 3)};
        OctreeNode& parent = tree.node(parentRef);
        // Tested before the pixels are added: a parent that already holds some has its own heap
        // entry, so the child's is dropped. Otherwise the parent takes over the child's place, and
        // the size stays the same.
        if (parent.count > 0)
            heap.removeTop();
        else
            heap.top() = parentRef;
        for (int ch = 0; ch < 3; ++ch) parent.sum[ch] += n.sum[ch];
        parent.count += n.count;
        parent.mask = uint8_t(parent.mask & ~(1u << (top.index & 7)));
        heap.siftDown(1);
    }
}

/// The palette entry nearest to a colour, taken at the centre of its 5-bit cell and cached per
/// cell.
class NearestColour {
public:
    // The palette has to be complete before the first lookup, because a cached answer is not
    // computed again.
    explicit NearestColour(const QuantisedImage& image) : m_image(image), m_cache(32768, -1) {}

    int operator()(int c0, int c1, int c2)
    {
        const int key = (c0 >> 3) << 10 | (c1 >> 3) << 5 | (c2 >> 3);
        if (m_cache[size_t(key)] < 0) {
            // For example, a channel value of 203 lies in the cell 200 to 207 and is compared as
            // 204.
            const int v[3] = {(c0 & ~7) + 4, (c1 & ~7) + 4, (c2 & ~7) + 4};
            int best = 0;
            // Above the largest possible distance, 3 · 255² = 195075, so the first entry is
            // accepted; a tie keeps the lower index.
            long bestDistance = 200000;
            for (int i = 0; i < m_image.colourCount; ++i) {
                long d = 0;
                for (int ch = 0; ch < 3; ++ch) {
                    const long e = v[ch] - m_image.palette[size_t(ch)][size_t(i)];
                    d += e * e;
                }
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            m_cache[size_t(key)] = int16_t(best);
        }
        return m_cache[size_t(key)];
    }

private:
    const QuantisedImage& m_image;
    std::vector<int16_t> m_cache;
};

/// Maps every pixel to the palette in serpentine order, correcting it by half the errors of the
/// pixel above and the previous one.
void mapPixels(const CaptureImage& capture, QuantisedImage& out)
{
    NearestColour nearest(out);
    // One spare entry at each end takes the error passed on by the last pixel of a row in either
    // direction.
    const size_t rowEntries = size_t(capture.width) + 2;
    std::vector<int16_t> rowA(rowEntries * 3, 0), rowB(rowEntries * 3, 0);
    int16_t* readRow = rowA.data();
    int16_t* writeRow = rowB.data();
    for (int y = 0; y < capture.height; ++y) {
        const uint8_t* src = capture.row(y);
        uint8_t* dst = out.indices.data() + size_t(y) * size_t(capture.width);
        const bool forward = (y & 1) == 0;
        for (int j = 0; j < capture.width; ++j) {
            const int x = forward ? j : capture.width - 1 - j;
            const size_t e = size_t(x) + 1;               // this column's entry
            const size_t next = forward ? e + 1 : e - 1;  // the next pixel in scan order
            int v[3];
            // The entry holds the error from above plus the one from the previous pixel. With 10
            // and 6, a value of 100 becomes 100 + (16 >> 1) = 108.
            for (int ch = 0; ch < 3; ++ch)
                v[ch] = std::clamp(int(src[size_t(x) * 3 + size_t(ch)]) + (readRow[e * 3 + size_t(ch)] >> 1), 0, 255);
            const int index = nearest(v[0], v[1], v[2]);
            dst[x] = uint8_t(index);
            for (int ch = 0; ch < 3; ++ch) {
                const int16_t err = int16_t(std::clamp(v[ch] - int(out.palette[size_t(ch)][size_t(index)]), -20, 20));
                // Assigned, not added, which replaces what the buffer held from two rows earlier;
                // the buffers therefore need no clearing between rows.
                writeRow[e * 3 + size_t(ch)] = err;
                readRow[next * 3 + size_t(ch)] = int16_t(readRow[next * 3 + size_t(ch)] + err);
            }
        }
        std::swap(readRow, writeRow);
    }
}

}  // namespace

std::optional<QuantisedImage> quantise(const CaptureImage& capture, int maxColours)
{
    // The palette arrays have 256 entries and the pixel indices 8 bits, so more colours could not
    // be stored.
    maxColours = std::clamp(maxColours, 1, 256);
    try {
        auto tree = std::make_unique<Octree>();
        QuantisedImage out;
        out.width = capture.width;
        out.height = capture.height;
        out.indices.resize(size_t(capture.width) * size_t(capture.height));
        fillHistogram(*tree, capture);
        MinHeap heap(*tree);
        collectLeaves(*tree, heap);
        mergeSmallest(*tree, heap, maxColours);
        assignPalette(*tree, 0, 0, out, maxColours);
        mapPixels(capture, out);
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace velda
