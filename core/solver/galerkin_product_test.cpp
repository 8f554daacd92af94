/*
 * Compares a sparse triple product with a dense one built from its definition, and checks that
 * rows kept in chunks read back as written. The first test takes a chain matrix through
 * aggregation, interpolation weights, the explicit P and its transpose, then forms the product
 * with default settings and again with three threads. The second fills row storage, by hand and
 * through a chunk allocator, and compares what a shared helper reads back.
 */
#include "core/solver/galerkin_product.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/solver/multigrid_aggregation.h"
#include "core/solver/multigrid_interpolation.h"
#include "core/solver/multigrid_test_support.h"

namespace velda {
namespace {

using namespace multigrid;

/// Pᵀ·A·P densely, summed in the plain order of the definition.
std::vector<double> denseGalerkin(const SparseMatrix& a, const SparseMatrix& p)
{
    const size_t n = size_t(a.rows), m = size_t(p.cols);
    std::vector<double> ad(n * n, 0.0), pd(n * m, 0.0), ap(n * m, 0.0), c(m * m, 0.0);
    for (size_t i = 0; i < n; ++i) {
        // Adding rather than assigning lets repeated columns in a row sum up, as they would in a
        // sparse product.
        for (int64_t e = a.start[i]; e < a.start[i + 1]; ++e) ad[i * n + size_t(a.col[size_t(e)])] += a.val[size_t(e)];
        for (int64_t e = p.start[i]; e < p.start[i + 1]; ++e) pd[i * m + size_t(p.col[size_t(e)])] += p.val[size_t(e)];
    }
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < n; ++k)
            for (size_t j = 0; j < m; ++j) ap[i * m + j] += ad[i * n + k] * pd[k * m + j];
    // The transpose is never formed: row r of Pᵀ is column r of P, read as pd[i * m + r].
    for (size_t r = 0; r < m; ++r)
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < m; ++j) c[r * m + j] += pd[i * m + r] * ap[i * m + j];
    return c;
}

TEST(GalerkinProduct, IsPtAPSymmetricToTheLastBitOnAnyThreads)
{
    std::vector<double> g(299);
    // Values run from 1 to 5 except at multiples of 11, where some jump: i = 44 gives 1 + 4 · 100
    // = 401, but i = 55 stays at 1 because 55 % 5 is 0.
    for (size_t i = 0; i < g.size(); ++i) g[i] = 1 + double(i % 5) * (i % 11 == 0 ? 100.0 : 1.0);
    MultigridLevel l = test::levelOf(test::chain(g), 300);
    const MatrixRows<> rows{l.a};
    const int32_t coarse = aggregate(l, strongFromRows(l, rows), rows.entries(), {});
    interpolationWeights(l, rows, {});
    const SparseMatrix p = explicitInterpolation(l, strongFromRows(l, rows), rows.entries(), coarse, {});
    const SparseMatrix r = transpose(p);
    const std::vector<int32_t> last = lastColumns(l.n, storedRows(p), {});
    const SparseMatrix c = galerkinProduct(rows, storedRows(r), storedRows(p), last.data(), coarse, {});
    const SparseMatrix c3 = galerkinProduct(rows, storedRows(r), storedRows(p), last.data(), coarse,
                                            ParallelSettings{.threads = 3, .threshold = 0});
    // Exact comparison, so even a different rounding of one sum between the two runs fails.
    EXPECT_EQ(c.start, c3.start);
    EXPECT_EQ(c.col, c3.col);
    EXPECT_EQ(c.val, c3.val);

    const std::vector<double> expected = denseGalerkin(l.a, p);
    const size_t m = size_t(coarse);
    // Starts at zero so that an entry absent from the sparse result is still compared with its
    // dense value.
    std::vector<double> got(m * m, 0.0);
    for (size_t i = 0; i < m; ++i) {
        for (int64_t e = c.start[i]; e < c.start[i + 1]; ++e) {
            got[i * m + size_t(c.col[size_t(e)])] = c.val[size_t(e)];
            if (e > c.start[i]) {
                EXPECT_LT(c.col[size_t(e) - 1], c.col[size_t(e)]);  // ascending
            }
        }
    }
    for (size_t i = 0; i < m; ++i)
        for (size_t j = 0; j < m; ++j) {
            // The dense sums may round differently, so the tolerance is relative for large entries
            // and about 1e-9 near zero.
            EXPECT_NEAR(got[i * m + j], expected[i * m + j], 1e-9 * (1 + std::abs(expected[i * m + j])))
                << i << ", " << j;
            EXPECT_EQ(got[i * m + j], got[j * m + i]);
        }
}

/// The columns and values of a share's rows as forRows gives them.
std::vector<std::vector<std::pair<int32_t, double>>> readBack(const ShareRows<>& share)
{
    std::vector<std::vector<std::pair<int32_t, double>>> rows;
    share.forRows([&](size_t r, const int32_t* cols, const double* vals, size_t count) {
        // Rows must arrive numbered from 0 without gaps, empty ones included.
        EXPECT_EQ(r, rows.size());
        rows.emplace_back();
        for (size_t e = 0; e < count; ++e) rows.back().emplace_back(cols[e], vals[e]);
    });
    return rows;
}

TEST(GalerkinProduct, ShareRowsReadBackWhatWasWrittenWhereverTheChunksLie)
{
    // A new chunk whose columns happen to follow the old ones' in memory while its values lie
    // elsewhere (as a sanitizer's size-class allocator may place them): the rows after it are
    // read from the new values, not past the end of the old ones.
    int32_t cols[6] = {0, 1, 2, 3, 4, 5};
    // The -1 values are markers: reading on past the third old value would return them instead of
    // 13, 14, 15.
    double oldVals[6] = {10, 11, 12, -1, -1, -1}, newVals[3] = {13, 14, 15};
    ShareRows<> share;
    share.add({cols, oldVals, true}, 3);
    share.add({cols + 3, newVals, true}, 3);
    EXPECT_EQ(readBack(share), (std::vector<std::vector<std::pair<int32_t, double>>>{
                                   {{0, 10.0}, {1, 11.0}, {2, 12.0}}, {{3, 13.0}, {4, 14.0}, {5, 15.0}}}));

    // Rows of every length, empty ones among them, through chunks of four entries.
    const std::vector<size_t> lengths = {0, 3, 1, 2, 0, 4, 5, 1, 0, 3};
    // The row of length 5 exceeds this chunk size, yet its place must still hold five consecutive
    // entries.
    EntryChunks<> chunks(4);
    ShareRows<> rows;
    std::vector<std::vector<std::pair<int32_t, double>>> expected;
    // Runs on across rows, so each of the 19 entries is distinct and a misplaced one shows.
    int32_t next = 0;
    for (size_t n : lengths) {
        const EntryChunks<>::Place place = chunks.take(n);
        expected.emplace_back();
        for (size_t e = 0; e < n; ++e, ++next) {
            place.cols[e] = next;
            place.vals[e] = 0.5 * next;
            expected.back().emplace_back(next, 0.5 * next);
        }
        rows.add(place, n);
    }
    EXPECT_EQ(readBack(rows), expected);
}

}  // namespace
}  // namespace velda
