#pragma once
// The intervals that the dimensions table edits: on each axis the block boundaries divide the
// cells into runs, and a new length for a run scales its cells so that they keep their
// proportions. Computed when the table is made and after undo or redo; width edits never change
// which cells form an interval.
#include <array>
#include <cstddef>
#include <vector>

namespace velda {

class ModelStore;

class DimensionIntervals {
public:
    /// Takes the intervals and their widths from the store's blocks and cell widths.
    void compute(const ModelStore& store);

    /// Number of intervals nI of axis `a` (0 X, 1 Y, 2 Z).
    int count(int a) const { return int(m_width[size_t(a)].size()); }
    /// The width of interval `i`, model units, as the table keeps it.
    float width(int a, int i) const { return m_width[size_t(a)][size_t(i)]; }
    /// The lower plane of the first cell of interval `i`; for i = nI the axis's last plane n.
    int lowerPlane(int a, int i) const { return m_first[size_t(a)][size_t(i)]; }
    /// The interval of cell `cell`.
    int intervalOfCell(int a, int cell) const { return m_of[size_t(a)][size_t(cell)]; }
    /// The interval boundaries of axis `a`: the lower planes of every interval and plane n.
    const std::vector<int>& boundaries(int a) const { return m_first[size_t(a)]; }

    /// Gives interval `i` of axis `a` the width `v` (model units): every cell of the interval is
    /// multiplied by v / w, w its current width; an interval of cells that are all 0 wide is
    /// shared out equally. The axis's coordinates and the extents are recomputed. Refused (false,
    /// nothing changed) when v is not a finite number above 0, or when a cell width would not be a
    /// finite positive single-precision number where it was positive before.
    bool setWidth(ModelStore& store, int a, int i, double v);

private:
    std::array<std::vector<int>, 3> m_of;  ///< interval of every cell
    std::array<std::vector<float>, 3> m_width;
    std::array<std::vector<int>, 3> m_first;  ///< nI + 1 planes
};

}  // namespace velda
