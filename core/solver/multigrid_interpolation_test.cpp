#include "core/solver/multigrid_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/solver/multigrid_aggregation.h"
#include "core/solver/multigrid_test_support.h"

namespace velda {
namespace {

using namespace multigrid;

TEST(MultigridInterpolation, SmoothedAggregatesInterpolateAConstantAwayFromTheEnds)
{
    // On a chain with all its couplings strong, a row's weak part is its coupling to the fixed
    // ends alone: P·1 is 1 in every inner row, for even and for varied conductances, and the
    // members of each aggregate come in ascending order.
    std::vector<double> varied(39);
    for (size_t i = 0; i < varied.size(); ++i) varied[i] = 1 + 0.5 * double(i % 3);
    for (const std::vector<double>& g : {std::vector<double>(39, 1.0), varied}) {
        MultigridLevel l = test::levelOf(test::chain(g, 1e-3), 40);
        const MatrixRows<> rows{l.a};
        const int32_t coarse = aggregate(l, strongFromRows(l, rows), rows.entries(), {});
        interpolationWeights(l, rows, {});
        EXPECT_GT(l.omega, 0.5);
        EXPECT_LT(l.omega, 1.0);
        collectMembers(l, coarse, {});
        for (int32_t c = 0; c < coarse; ++c)
            for (int32_t e = l.memberStart[size_t(c)]; e < l.memberStart[size_t(c) + 1]; ++e) {
                EXPECT_EQ(l.agg[size_t(l.members[size_t(e)])], c);
                if (e > l.memberStart[size_t(c)]) {
                    EXPECT_LT(l.members[size_t(e) - 1], l.members[size_t(e)]);
                }
            }
        const SparseMatrix p = explicitInterpolation(l, strongFromRows(l, rows), rows.entries(), coarse, {});
        ASSERT_EQ(p.rows, 40);
        ASSERT_EQ(p.cols, coarse);
        std::vector<double> one(size_t(coarse), 1.0), y(40);
        p.multiply(one.data(), y.data());
        for (int32_t i = 1; i + 1 < 40; ++i) EXPECT_NEAR(y[size_t(i)], 1.0, 1e-6) << i;
        // Each row's columns once, merged.
        for (int32_t i = 0; i < 40; ++i)
            for (int64_t e = p.start[size_t(i)] + 1; e < p.start[size_t(i) + 1]; ++e)
                for (int64_t f = p.start[size_t(i)]; f < e; ++f) EXPECT_NE(p.col[size_t(e)], p.col[size_t(f)]);
    }
}

}  // namespace
}  // namespace velda
