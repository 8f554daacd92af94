/*
 * Shares the line rows of a grid among bands balanced by node count: the constructor totals the
 * nodes below each row over all planes, and the cuts are read off those totals.
 */
#include "core/solver/wavefront_sweep.h"

namespace velda {

WavefrontSweep::WavefrontSweep(const SystemMatrix& m) : m_a(m), m_nodesBelowRow(size_t(std::max(m.linesY, 0)) + 1, 0)
{
    for (int32_t j = 0; j < m.linesY; ++j) {
        int64_t count = 0;
        for (int32_t i = 0; i < m.linesX; ++i)
            count += m.lineStart[size_t(i * m.linesY + j) + 1] - m.lineStart[size_t(i * m.linesY + j)];
        m_nodesBelowRow[size_t(j) + 1] = m_nodesBelowRow[size_t(j)] + count;
    }
}

std::vector<int32_t> WavefrontSweep::rowShares(int bands) const
{
    const int32_t py = int32_t(m_nodesBelowRow.size()) - 1;
    std::vector<int32_t> bounds(size_t(bands) + 1, py);
    bounds[0] = 0;
    const int64_t total = m_nodesBelowRow.back();
    int32_t j = 0;
    for (int t = 1; t < bands; ++t) {
        // With totals 0, 10, 20, 30, 40 and 2 bands, the target 20 cuts at row 2.
        const int64_t target = total * t / bands;
        while (j < py && m_nodesBelowRow[size_t(j)] < target) ++j;
        bounds[size_t(t)] = j;
    }
    return bounds;
}

}  // namespace velda
