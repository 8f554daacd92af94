#include "core/solver/system_matrix.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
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

TEST(SystemMatrix, RunsCoverTheCornerRowsWithTheirNeighboursOffsets)
{
    ModelStore s;
    SystemMatrix m;
    holedBlock(s, m);
    ASSERT_GT(m.nc, 300);
    ASSERT_GT(m.runs.size(), 20u);
    int32_t next = 0;
    bool absentX = false, absentY = false;
    for (const StencilRun& r : m.runs) {
        ASSERT_EQ(r.first, next);
        ASSERT_LT(r.first, r.last);
        for (int32_t i = r.first; i < r.last; ++i) {
            const size_t u = size_t(i);
            ASSERT_EQ(i + r.xm, m.colXm[u]) << i;
            ASSERT_EQ(i + r.ym, m.colYm[u]) << i;
            ASSERT_EQ(i + r.yp, m.colYp[u]) << i;
            ASSERT_EQ(i + r.xp, m.colXp[u]) << i;
        }
        absentX = absentX || (r.xp == 0 && r.xm != 0);
        absentY = absentY || (r.yp == 0 && r.ym != 0);
        next = r.last;
    }
    EXPECT_EQ(next, m.nc);
    EXPECT_TRUE(absentX && absentY);  // the fixture has one-sided rows of both kinds
}

/// The products over the runs are those of the row-by-row form to the last bit, over any range
/// of rows (one that starts or ends inside a run, the first and the last corner), and without
/// runs.
TEST(SystemMatrix, ProductsOverRunsKeepTheBitsOfTheRowByRowForm)
{
    ModelStore s;
    SystemMatrix m;
    holedBlock(s, m);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-20, 40);
    std::vector<double> p(size_t(m.n));
    for (double& v : p) v = value(random);
    std::vector<std::pair<int32_t, int32_t>> ranges = {{0, m.nc}, {0, 1}, {m.nc - 1, m.nc}, {1, m.nc - 1}};
    for (int k = 0; k < 40; ++k) {
        const int32_t a = int32_t(random() % uint32_t(m.nc)), b = int32_t(random() % uint32_t(m.nc + 1));
        ranges.emplace_back(std::min(a, b), std::max(a, b));
    }
    SystemMatrix withoutRuns = m;
    withoutRuns.runs.clear();
    for (const SystemMatrix* matrix : {&m, &withoutRuns})
        for (const auto& range : ranges) {
            const int32_t first = range.first, last = range.second;
            int32_t expected = first;
            matrix->cornerProducts(first, last, p.data(), [&](int32_t i, double v) {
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
