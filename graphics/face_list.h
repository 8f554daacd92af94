#pragma once
// The visible axis-aligned rectangles of the object, built from the blocks and the cut box, with
// the colours on their two sides; and the outline of a colour's surface.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/messages.h"

namespace velda {

class ModelStore;
struct Block;

/// Outward directions: 0 −X, 1 +X, 2 −Y, 3 +Y, 4 −Z, 5 +Z.
struct Face {
    uint8_t direction = 0;
    bool betweenColours = false;                              ///< the neighbour block has another colour
    bool hidden = false;                                      ///< not drawn and not picked
    uint16_t block = 0;                                       ///< index in the block list
    uint16_t neighbour = 0;                                   ///< block on the other side; valid with betweenColours
    uint16_t x1 = 0, x2 = 0, y1 = 0, y2 = 0, z1 = 0, z2 = 0;  ///< plane indices

    int normalAxis() const { return direction >> 1; }
    bool operator==(const Face&) const = default;
};

class FaceList {
public:
    /// A list that holds at most `capacity` faces (the parameter mfac).
    explicit FaceList(int32_t capacity = 10000);

    int32_t capacity() const { return m_capacity; }
    int32_t count() const { return int32_t(m_faces.size()); }
    const Face& operator[](size_t i) const { return m_faces[i]; }
    const std::vector<Face>& faces() const { return m_faces; }

    /// Rebuilds the list for the store's blocks and cut box. False when the list would exceed
    /// its capacity (the caller shows capacityMessages()); the list is then left empty.
    bool build(const ModelStore& store);
    /// What a build beyond the capacity says: message 343, then the capacity with its
    /// Kerno.prm key.
    std::vector<Message> capacityMessages() const;

    /// Builds without the block buckets and the top-block grid, visiting every block for every
    /// face; the same list, slower. For checking the indexes.
    void setUseIndexes(bool on) { m_useIndexes = on; }

private:
    /// One face per side of every block that overlaps the cut box, clipped to it.
    bool addBlockSides(const ModelStore& store);
    /// Splits every face at the block bounds that cross its inside; the pieces are split again.
    bool splitAtBlockBounds(const ModelStore& store);
    /// Splits face `fi` at the bounds of one block; false when the list is full.
    bool cutAtBlock(size_t fi, const Block& block);
    /// Hides the faces covered by a later block or lying between cells of one colour, and marks
    /// those between two colours.
    void classify(const ModelStore& store);

    int32_t m_capacity;
    std::vector<Face> m_faces;
    bool m_useIndexes = true;
};

struct OutlineEdge {
    uint16_t x1, y1, z1, x2, y2, z2;  ///< start and end grid points, plane indices
    bool operator==(const OutlineEdge&) const = default;
};

/// The edges drawn around the surface of a selected colour, at most 1000.
class SelectionOutline {
public:
    static constexpr int kCapacity = 1000;
    /// Computes the outline of colour `colour` over the faces; paints the store's cell grid when
    /// it has none.
    void compute(ModelStore& store, const FaceList& faces, int colour);
    const std::vector<OutlineEdge>& edges() const { return m_edges; }

private:
    std::vector<OutlineEdge> m_edges;
};

/// The four edges of a face rectangle, each from its lower to its upper end: for a face normal to
/// X the edges along Y at z1 and z2, then along Z at y1 and y2; likewise for Y (X at z1, z2; Z at
/// x1, x2) and Z (X at y1, y2; Y at x1, x2). Each edge is {start, end} as plane-index triples.
struct FaceEdge {
    int from[3], to[3];
    int axis;  ///< the axis the edge runs along
};
void faceEdges(const Face& f, FaceEdge (&edges)[4]);

/// The four cells around an edge line through grid point p running along `axis`, taken at the
/// first cell along the edge, in cyclic order.
void cellsAroundEdge(const int (&p)[3], int axis, int (&cells)[4][3]);

}  // namespace velda
