#pragma once
// The variable number of the corner node at each grid point, −1 where there is none.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/model/large_vector.h"

namespace velda {

class NodeGrid {
public:
    /// A grid of (nx+1)·(ny+1)·(nz+1) points, all without a node.
    NodeGrid(int nx, int ny, int nz)
        : m_px(nx + 1), m_py(ny + 1), m_pz(nz + 1),
          m_nodes(largeVector(size_t(m_px) * size_t(m_py) * size_t(m_pz), int32_t(-1)))
    {
    }

    int pointsX() const { return m_px; }
    int pointsY() const { return m_py; }
    int pointsZ() const { return m_pz; }
    size_t size() const { return m_nodes.size(); }
    size_t index(int i, int j, int k) const
    {
        return size_t(i) + size_t(m_px) * (size_t(j) + size_t(m_py) * size_t(k));
    }
    bool inside(int i, int j, int k) const { return i >= 0 && j >= 0 && k >= 0 && i < m_px && j < m_py && k < m_pz; }

    /// Variable at grid point (i, j, k); −1 without a node and outside the grid.
    int32_t at(int i, int j, int k) const { return inside(i, j, k) ? m_nodes[index(i, j, k)] : -1; }
    int32_t& ref(int i, int j, int k) { return m_nodes[index(i, j, k)]; }
    int32_t* data() { return m_nodes.data(); }
    const int32_t* data() const { return m_nodes.data(); }

private:
    int m_px, m_py, m_pz;
    std::vector<int32_t> m_nodes;
};

}  // namespace velda
