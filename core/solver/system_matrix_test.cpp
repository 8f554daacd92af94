#include "core/solver/system_matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/parameter_set.h"
#include "core/solver/discretisation.h"
#include "core/solver/solver_test_support.h"

namespace velda {
namespace {

using test::addBlock;
using test::environment;
using test::material;
using test::setWidths;

/// A block of two materials with an inner void and a notch cut out by environment cells, so that
/// grid lines have gaps and their neighbour lines differ: the stencil runs are cut in many places.
void holedBlock(ModelStore& s, SystemMatrix& m)
{
    s.resetModel(ParameterSet{});
    setWidths(s, test::uniform(9, 50), test::uniform(7, 40), test::uniform(11, 30));
    environment(s, 1, 20, 7.7f);
    environment(s, 2, 0, 25);
    material(s, 5, 2.0f);
    material(s, 6, 0.04f);
    addBlock(s, 1, 0, 1, 0, 7, 0, 11);
    addBlock(s, 5, 1, 9, 0, 7, 0, 11);
    addBlock(s, 6, 4, 6, 0, 7, 0, 11);
    addBlock(s, 2, 3, 7, 2, 5, 3, 8);    // an inner void
    addBlock(s, 2, 6, 9, 5, 7, 0, 4);    // a notch at an edge
    addBlock(s, 2, 1, 9, 0, 7, 10, 11);  // the top layer along X
    s.recomputeDerived();
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    numberNodes(s);
    buildPattern(s, m);
    assemble(s, m);
}

/// The columns of the four X–Y neighbours of every corner row, −X, −Y, +Y, +X, read from the
/// node grid (the row itself where there is no neighbour).
std::vector<std::array<int32_t, 4>> gridColumns(const ModelStore& s, int32_t nc)
{
    const NodeGrid& g = *s.nodeGrid;
    std::vector<std::array<int32_t, 4>> cols(static_cast<size_t>(nc));
    for (int k = 0; k < g.pointsZ(); ++k)
        for (int j = 0; j < g.pointsY(); ++j)
            for (int i = 0; i < g.pointsX(); ++i) {
                const int32_t n = g.at(i, j, k);
                if (n < 0) continue;
                auto col = [n](int32_t v) { return v >= 0 ? v : n; };
                cols[size_t(n)] = {col(g.at(i - 1, j, k)), col(g.at(i, j - 1, k)), col(g.at(i, j + 1, k)),
                                   col(g.at(i + 1, j, k))};
            }
    return cols;
}

TEST(SystemMatrix, RunsCoverTheCornerRowsWithTheirNeighboursOffsets)
{
    ModelStore s;
    SystemMatrix m;
    holedBlock(s, m);
    ASSERT_GT(m.nc, 300);
    ASSERT_GT(m.runs.size(), 20u);
    const auto cols = gridColumns(s, m.nc);
    int32_t next = 0;
    bool absentX = false, absentY = false;
    for (const StencilRun& r : m.runs) {
        ASSERT_EQ(r.first, next);
        ASSERT_LT(r.first, r.last);
        for (int32_t i = r.first; i < r.last; ++i) {
            const auto& c = cols[size_t(i)];
            ASSERT_EQ(i + r.xm, c[0]) << i;
            ASSERT_EQ(i + r.ym, c[1]) << i;
            ASSERT_EQ(i + r.yp, c[2]) << i;
            ASSERT_EQ(i + r.xp, c[3]) << i;
            ASSERT_EQ(m.runs.data() + m.runIndexOf(i), &r) << i;  // the look-up of a single row finds its run
            const StencilRun& found = m.runOf(i);
            ASSERT_TRUE(found.first == r.first && found.last == r.last && found.xm == r.xm && found.ym == r.ym &&
                        found.yp == r.yp && found.xp == r.xp)
                << i;
        }
        absentX = absentX || (r.xp == 0 && r.xm != 0);
        absentY = absentY || (r.yp == 0 && r.ym != 0);
        next = r.last;
    }
    EXPECT_EQ(next, m.nc);
    EXPECT_TRUE(absentX && absentY);  // the fixture has one-sided rows of both kinds
    // A run that goes on from one line into the next is one run (the rows at a line's end in
    // a uniform part), so that runs do not get shorter than the lines.
    for (size_t k = 1; k < m.runs.size(); ++k) {
        const StencilRun &a = m.runs[k - 1], &b = m.runs[k];
        EXPECT_FALSE(a.xm == b.xm && a.ym == b.ym && a.yp == b.yp && a.xp == b.xp) << k;
    }
    // The neighbours of each row, single or walked, with the columns of the grid and the
    // coefficients held once: the +Y / +X one is the neighbour's −Y / −X one.
    for (int32_t i = 0; i < m.nc; ++i) {
        std::vector<std::pair<int32_t, double>> got;
        m.forEachNeighbour(i, [&](int32_t j, double v) { got.emplace_back(j, v); });
        const auto& c = cols[size_t(i)];
        const size_t u = size_t(i);
        const std::vector<std::pair<int32_t, double>> expected = {{c[0], m.lowX[u]},
                                                                  {c[1], m.lowY[u]},
                                                                  {i > 0 ? i - 1 : i, m.lowZ[u]},
                                                                  {i + 1 < m.nc ? i + 1 : i, m.lowZ[u + 1]},
                                                                  {c[2], c[2] != i ? m.lowY[size_t(c[2])] : 0.0},
                                                                  {c[3], c[3] != i ? m.lowX[size_t(c[3])] : 0.0}};
        ASSERT_EQ(got, expected) << i;
    }
}

/// The products over the runs are those of the row-by-row form to the last bit, over any range
/// of rows (one that starts or ends inside a run, the first and the last corner), and the
/// row-by-row form is the product with the grid's columns.
TEST(SystemMatrix, ProductsOverRunsKeepTheBitsOfTheRowByRowForm)
{
    ModelStore s;
    SystemMatrix m;
    holedBlock(s, m);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-20, 40);
    std::vector<double> p(size_t(m.n));
    for (double& v : p) v = value(random);
    const auto cols = gridColumns(s, m.nc);
    for (int32_t i = 0; i < m.nc; ++i) {
        const size_t u = size_t(i);
        const auto& c = cols[u];
        const int32_t zm = i > 0 ? i - 1 : 0, zp = i + 1 < m.nc ? i + 1 : i;
        const double uy = c[2] != i ? m.lowY[size_t(c[2])] : 0.0, ux = c[3] != i ? m.lowX[size_t(c[3])] : 0.0;
        const double expected = m.diag[u] * p[u] + m.lowZ[u] * p[size_t(zm)] + m.lowZ[u + 1] * p[size_t(zp)] +
                                m.lowY[u] * p[size_t(c[1])] + uy * p[size_t(c[2])] + m.lowX[u] * p[size_t(c[0])] +
                                ux * p[size_t(c[3])];
        ASSERT_EQ(std::bit_cast<uint64_t>(expected), std::bit_cast<uint64_t>(m.cornerProduct(i, p.data()))) << i;
    }
    std::vector<std::pair<int32_t, int32_t>> ranges = {{0, m.nc}, {0, 1}, {m.nc - 1, m.nc}, {1, m.nc - 1}, {5, 5}};
    for (int k = 0; k < 40; ++k) {
        const int32_t a = int32_t(random() % uint32_t(m.nc)), b = int32_t(random() % uint32_t(m.nc + 1));
        ranges.emplace_back(std::min(a, b), std::max(a, b));
    }
    for (const auto& range : ranges) {
        const int32_t first = range.first, last = range.second;
        int32_t expected = first;
        m.cornerProducts(first, last, p.data(), [&](int32_t i, double v) {
            ASSERT_EQ(i, expected);
            ++expected;
            EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(m.cornerProduct(i, p.data())))
                << "row " << i << " of " << first << ".." << last;
        });
        EXPECT_EQ(expected, last);
    }
    // The whole product, split over threads, gives the same bits as on one.
    std::vector<double> q1(size_t(m.n)), q3(size_t(m.n));
    const double pq1 = m.multiply(p.data(), q1.data(), ParallelSettings{1, 0});
    const double pq3 = m.multiply(p.data(), q3.data(), ParallelSettings{3, 0});
    EXPECT_EQ(std::bit_cast<uint64_t>(pq1), std::bit_cast<uint64_t>(pq3));
    for (int32_t i = 0; i < m.nc; ++i)
        ASSERT_EQ(std::bit_cast<uint64_t>(q1[size_t(i)]), std::bit_cast<uint64_t>(m.cornerProduct(i, p.data())));
    EXPECT_EQ(q1, q3);
}

}  // namespace
}  // namespace velda
