#include "core/solver/multigrid_aggregation.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/solver/multigrid_test_support.h"

namespace velda {
namespace {

using namespace multigrid;

int32_t aggregateRows(MultigridLevel& l, const ParallelSettings& par = {})
{
    const MatrixRows<> rows{l.a};
    return aggregate(l, strongFromRows(l, rows), rows.entries(), par);
}

TEST(MultigridAggregation, SeedsTakeTheirStrongNeighboursAndTheRestJoinOrGroup)
{
    // A chain of ten: rows 0, 3 and 6 seed with their neighbours, 8 and 9 group at the end.
    MultigridLevel l = test::levelOf(test::chain(std::vector<double>(9, 1.0)), 10);
    EXPECT_EQ(aggregateRows(l), 4);
    EXPECT_EQ(l.agg, (std::vector<int32_t>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3}));
}

TEST(MultigridAggregation, AWeakCouplingSeparatesAndOwnVariablesComeLast)
{
    // The coupling between nodes 3 and 4 is 10⁻⁴ of the others: no aggregate crosses it, so 2
    // and 3 seed one of their own. Nodes 8 and 9 are own variables: an aggregate each, numbered
    // after the others.
    std::vector<double> g(9, 1.0);
    g[3] = 1e-4;
    MultigridLevel l = test::levelOf(test::chain(g), 8);
    const int32_t count = aggregateRows(l);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(l.agg, (std::vector<int32_t>{0, 0, 1, 1, 2, 2, 3, 3, 4, 5}));
    // A node whose couplings are all weak belongs to no aggregate.
    std::vector<double> lone(4, 1.0);
    lone[1] = lone[2] = 1e-4;
    MultigridLevel m = test::levelOf(test::chain(lone), 5);
    aggregateRows(m);
    EXPECT_EQ(m.agg[2], kRemoved);
}

TEST(MultigridAggregation, RangesOnThreadsGiveTheOneThreadAggregates)
{
    // Enough rows for several ranges of rows, the conductances varied so that the aggregates are
    // not all alike: three threads find the aggregates of one.
    std::vector<double> g(30000);
    for (size_t i = 0; i < g.size(); ++i) g[i] = 1 + double(i % 7) + (i % 97 == 0 ? -0.9999 : 0.0);
    const SparseMatrix a = test::chain(g);
    MultigridLevel one = test::levelOf(a, a.rows), three = test::levelOf(a, a.rows);
    const int32_t n1 = aggregateRows(one);
    const int32_t n3 = aggregateRows(three, ParallelSettings{.threads = 3, .threshold = 0});
    EXPECT_EQ(n1, n3);
    EXPECT_EQ(one.agg, three.agg);
    EXPECT_GT(n1, a.rows / 4);
    EXPECT_LT(n1, a.rows / 2);
}

}  // namespace
}  // namespace velda
