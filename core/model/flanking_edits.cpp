/*
 * Edits the six-index boxes and lines of the flanking elements and builds such index sets from two
 * grid points. The setters check the element and the axis limits before they write, and leave A
 * and U as they were. The builders only return a value, so nothing changes in the store until that
 * value is set.
 */
#include "core/model/flanking_edits.h"

#include <algorithm>

#include "core/model/model_store.h"

namespace velda {

namespace {

std::array<uint16_t, 6>* partOf(ModelStore& store, int element, FlankingPart part)
{
    if (element < 0 || element >= kFlankingCount) return nullptr;
    FlankingElement& f = store.flanking[size_t(element)];
    return part == FlankingPart::Area ? &f.area : &f.uline;
}

// Sorts each axis by itself, so the points may come in either order. The casts keep the values
// only for points that passed inGrid, which both callers check first.
std::array<uint16_t, 6> boxBetween(const GridPoint& p, const GridPoint& q)
{
    std::array<uint16_t, 6> b{};
    for (size_t a = 0; a < 3; ++a) {
        b[2 * a] = uint16_t(std::min(p[a], q[a]));
        b[2 * a + 1] = uint16_t(std::max(p[a], q[a]));
    }
    return b;
}

// Tests only that the indices fit in uint16_t, not that they lie on the axes of a particular
// store.
bool inGrid(const GridPoint& p)
{
    return std::all_of(p.begin(), p.end(), [](int v) { return v >= 0 && v <= 65535; });
}

}  // namespace

bool setFlankingIndex(ModelStore& store, int element, FlankingPart part, int k, int plane)
{
    std::array<uint16_t, 6>* box = partOf(store, element, part);
    // k / 2 gives the axis of the pair. An axis of n cells has planes 0 to n, so plane n is
    // accepted.
    if (!box || k < 0 || k >= 6 || plane < 0 || plane > store.axis(k / 2).n) return false;
    (*box)[size_t(k)] = uint16_t(plane);
    return true;
}

bool setFlankingPart(ModelStore& store, int element, FlankingPart part, const std::array<uint16_t, 6>& indices)
{
    std::array<uint16_t, 6>* box = partOf(store, element, part);
    if (!box) return false;
    // All six indices are checked before the assignment, so a refusal leaves the old values whole.
    for (int k = 0; k < 6; ++k)
        if (indices[size_t(k)] > store.axis(k / 2).n) return false;
    *box = indices;
    return true;
}

bool clearFlankingElement(ModelStore& store, int element)
{
    if (element < 0 || element >= kFlankingCount) return false;
    FlankingElement& f = store.flanking[size_t(element)];
    if (!f.areaDefined() && !f.ulineDefined()) return false;
    // Also resets A and U to 0.
    f = FlankingElement{};
    return true;
}

std::optional<std::array<uint16_t, 6>> ulineBetween(const GridPoint& p, const GridPoint& q)
{
    if (!inGrid(p) || !inGrid(q)) return std::nullopt;
    int differing = 0;
    for (size_t a = 0; a < 3; ++a) differing += p[a] != q[a];
    if (differing != 1) return std::nullopt;
    return boxBetween(p, q);
}

std::optional<std::array<uint16_t, 6>> areaBetween(const ModelStore& store, const GridPoint& p, const GridPoint& q)
{
    if (!inGrid(p) || !inGrid(q)) return std::nullopt;
    int differing = 0, along = -1;
    for (int a = 0; a < 3; ++a)
        if (p[size_t(a)] != q[size_t(a)]) ++differing, along = a;
    std::array<uint16_t, 6> b = boxBetween(p, q);
    if (differing == 2) return b;
    // With several axes one cell thick, Z is preferred, then Y, then X.
    const int thin = store.nz() == 1 ? 2 : store.ny() == 1 ? 1 : store.nx() == 1 ? 0 : -1;
    if (differing != 1 || thin < 0 || along == thin) return std::nullopt;
    // With Y thin, points (2, 0, 1) and (2, 0, 5) give 2, 2, 0, 1, 1, 5.
    b[size_t(2 * thin)] = 0;
    b[size_t(2 * thin + 1)] = 1;
    return b;
}

}  // namespace velda
