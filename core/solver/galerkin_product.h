#pragma once
// The multigrid's coarse matrices: the Galerkin product Pᵀ·A·P, computed row by row on all
// threads with the same bits on any number of them.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/model/large_vector.h"
#include "core/solver/multigrid_level.h"
#include "core/solver/parallel.h"
#include "core/solver/sparse_matrix.h"

namespace velda::multigrid {

/// Coarse rows per share of the Galerkin product at most: a small coarse matrix, whose rows are
/// long, still gets a few hundred shares for the threads.
inline constexpr int32_t kProductShare = 1024;

/// The largest column of each of the n rows of P (−1 for an empty row), for the Galerkin
/// product; pRow(i, out) calls out(c, w) for the entries of row i.
template <class PRow>
std::vector<int32_t> lastColumns(int32_t n, const PRow& pRow, const ParallelSettings& par)
{
    std::vector<int32_t> last = largeVector(size_t(n), int32_t(-1));
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
    for (int32_t i = 0; i < n; ++i) pRow(i, [&](int32_t c, double) { last[size_t(i)] = std::max(last[size_t(i)], c); });
    return last;
}

/// Sums by row or column within one coarse row of the Galerkin product: an open-addressing table
/// small enough to stay in the cache, its keys kept in the order they first came.
class RowSums {
public:
    void clear()
    {
        for (uint32_t slot : m_used) m_keys[slot] = -1;
        m_used.clear();
    }
    void add(int32_t key, double v)
    {
        if (2 * m_used.size() + 2 > m_keys.size()) grow();
        uint32_t h = hash(key);
        while (m_keys[h] != key && m_keys[h] >= 0) h = (h + 1) & m_mask;
        if (m_keys[h] == key) {
            m_sums[h] += v;
            return;
        }
        m_keys[h] = key;
        m_sums[h] = v;
        m_used.push_back(h);
    }
    size_t size() const { return m_used.size(); }
    int32_t key(size_t k) const { return m_keys[m_used[k]]; }
    double sum(size_t k) const { return m_sums[m_used[k]]; }

private:
    /// Fibonacci hashing: the high bits of the product, which depend on all bits of the key.
    uint32_t hash(int32_t key) const
    {
        return uint32_t((uint64_t(uint32_t(key)) * 11400714819323198485ull) >> m_shift);
    }
    [[gnu::noinline]] void grow()
    {
        std::vector<int32_t> keys = std::move(m_keys);
        std::vector<double> sums = std::move(m_sums);
        std::vector<uint32_t> used = std::move(m_used);
        const size_t slots = std::max<size_t>(64, 2 * keys.size());
        m_shift = 64;
        for (size_t n = slots; n > 1; n /= 2) --m_shift;
        m_mask = uint32_t(slots - 1);
        m_keys.assign(slots, -1);
        m_sums.assign(slots, 0.0);
        m_used.clear();
        for (uint32_t slot : used) add(keys[slot], sums[slot]);
    }
    std::vector<int32_t> m_keys;   ///< by slot, −1 for a free one
    std::vector<double> m_sums;    ///< by slot
    std::vector<uint32_t> m_used;  ///< the slots in use, in the order they were taken
    int m_shift = 64;
    uint32_t m_mask = 0;
};

/// The entries of the rows one thread computes, in a few large chunks: many small buffers that
/// grow would each take fresh pages, and map and unmap memory while the other threads fault in
/// theirs. The values are kept as the matrix will hold them.
template <class Value = double>
class EntryChunks {
public:
    struct Place {
        int32_t* cols;
        Value* vals;
        bool fresh;  ///< the place begins a chunk: it does not follow the entries taken before it
    };
    explicit EntryChunks(size_t chunkEntries) : m_chunkEntries(chunkEntries) {}
    /// Room for n entries in a row.
    Place take(size_t n)
    {
        const bool fresh = m_chunks.empty() || m_used + n > m_chunks.back().cols.size();
        if (fresh) {
            m_chunks.push_back(Chunk{largeVector(std::max(n, m_chunkEntries), int32_t(0)),
                                     largeVector(std::max(n, m_chunkEntries), Value(0))});
            m_used = 0;
        }
        Chunk& c = m_chunks.back();
        const Place place{c.cols.data() + m_used, c.vals.data() + m_used, fresh};
        m_used += n;
        return place;
    }

private:
    struct Chunk {
        std::vector<int32_t> cols;
        std::vector<Value> vals;
    };
    size_t m_chunkEntries;
    std::vector<Chunk> m_chunks;
    size_t m_used = 0;
};

/// The rows of one share of the product, taken one after another from one thread's chunks:
/// their lengths and the runs of entries they fill (most often one, two where a chunk filled up).
/// A run ends where a fresh chunk begins, not where the columns stop being adjacent in memory:
/// an allocator may place a new chunk's columns right after the old ones' and its values
/// elsewhere.
template <class Value = double>
class ShareRows {
public:
    void reserve(size_t rows) { m_lengths.reserve(rows); }
    /// A row of `count` entries written at `place`, the share's next place in its chunks.
    void add(const typename EntryChunks<Value>::Place& place, size_t count)
    {
        m_lengths.push_back(int32_t(count));
        if (!m_runs.empty() && (!place.fresh || count == 0))
            m_runs.back().count += count;
        else
            m_runs.push_back(Run{place.cols, place.vals, count});
    }
    /// Calls f(r, cols, vals, count) for the share's rows r = 0, 1, … in order.
    template <class F>
    void forRows(F&& f) const
    {
        size_t run = 0, offset = 0;
        for (size_t r = 0; r < m_lengths.size(); ++r) {
            const size_t count = size_t(m_lengths[r]);
            if (count > 0 && offset == m_runs[run].count) ++run, offset = 0;
            f(r, m_runs.empty() ? nullptr : m_runs[run].cols + offset,
              m_runs.empty() ? nullptr : m_runs[run].vals + offset, count);
            offset += count;
        }
    }
    size_t rows() const { return m_lengths.size(); }
    size_t length(size_t r) const { return size_t(m_lengths[r]); }

private:
    struct Run {
        const int32_t* cols;
        const Value* vals;
        size_t count;
    };
    std::vector<int32_t> m_lengths;
    std::vector<Run> m_runs;
};

/// The coarse matrix Pᵀ·A·P, row by row: row c is Σ_k u_k·P_k with u_k = Σ_i P_ic·a_ik over the
/// rows i of column c of P, so that each row k of P is visited once per coarse row; every row's
/// columns ascending. pColumn(c, f) calls f(i, w) for the entries of column c of P, a row
/// possibly more than once; pRow(i, out) calls out(c, w) for the entries of row i, a column
/// possibly more than once. Only the upper half of each row is computed; the lower half is its
/// mirror, so that the result is symmetric to the last bit and the strength of a coupling and the
/// cycle's Pᵀ are exactly those of the transpose. lastColumn[k] is the largest column of row k
/// of P (−1 for an empty row): a row of P whose columns all lie below c adds nothing to the upper
/// half of row c, so u_k is not even summed for it. The rows are computed in shares on all
/// threads, kept in each thread's chunks and copied into the matrix at the end, so that for a
/// while the chunks hold half as much again as the matrix. The pattern goes to `a` (its val left
/// empty), the values, rounded once to Value from the double sums as each row is done, to
/// `values`: a coarse level keeps its matrix in single precision from here on.
template <class Value, class Rows, class PColumn, class PRow>
void galerkinProduct(const Rows& rows, const PColumn& pColumn, const PRow& pRow, const int32_t* lastColumn,
                     int32_t coarse, const ParallelSettings& par, SparseMatrix& a, std::vector<Value>& values)
{
    const int32_t shareRows = std::clamp(coarse / 256, 16, kProductShare);
    const int32_t shares = (coarse + shareRows - 1) / shareRows;
    std::vector<ShareRows<Value>> out(static_cast<size_t>(shares));
    const bool split = par.splits(rows.entries());
    const int threads = split ? std::max(1, par.threads) : 1;
    // About a quarter of a thread's part of the result (some 40 entries a row) per chunk.
    const size_t chunkEntries = std::clamp<size_t>(size_t(coarse) * 10 / size_t(threads), 1 << 12, 1 << 21);
    std::vector<EntryChunks<Value>> chunks(static_cast<size_t>(threads), EntryChunks<Value>(chunkEntries));
    // Every buffer of a thread grows inside the region: a failed allocation is carried out of it.
    ParallelFailure failure;
#pragma omp parallel num_threads(par.threads) if (split)
    {
        std::vector<int32_t> where;
        std::vector<std::pair<int32_t, double>> row;
        RowSums column, u;
        failure.run([&] { where.assign(size_t(coarse), -1); });
        EntryChunks<Value>& mine = chunks[size_t(threadIndex())];
#pragma omp for schedule(dynamic, 1)
        for (int32_t s = 0; s < shares; ++s)
            failure.run([&] {
                ShareRows<Value>& share = out[size_t(s)];
                const int32_t first = s * shareRows, last = std::min(coarse, first + shareRows);
                share.reserve(size_t(last - first));
                for (int32_t c = first; c < last; ++c) {
                    column.clear();
                    pColumn(c, [&](int32_t i, double w) { column.add(i, w); });
                    u.clear();
                    for (size_t e = 0; e < column.size(); ++e) {
                        const double pic = column.sum(e);
                        if (pic != 0)
                            rows.forRow(column.key(e), [&](int32_t k, double a) {
                                if (lastColumn[k] >= c) u.add(k, pic * a);
                            });
                    }
                    row.clear();
                    for (size_t e = 0; e < u.size(); ++e) {
                        const double t = u.sum(e);
                        pRow(u.key(e), [&](int32_t d, double w) {
                            if (d < c) return;  // the lower half is the upper one's mirror
                            int32_t& at = where[size_t(d)];
                            if (at < 0) {
                                at = int32_t(row.size());
                                row.emplace_back(d, t * w);
                            } else {
                                row[size_t(at)].second += t * w;
                            }
                        });
                    }
                    for (const auto& entry : row) where[size_t(entry.first)] = -1;
                    std::sort(row.begin(), row.end());
                    const typename EntryChunks<Value>::Place place = mine.take(row.size());
                    for (size_t e = 0; e < row.size(); ++e) {
                        place.cols[e] = row[e].first;
                        place.vals[e] = Value(row[e].second);
                    }
                    share.add(place, row.size());
                }
            });
    }
    failure.rethrow();
    // Calls f(c, cols, vals, count) for the upper-half rows of share s.
    auto forRows = [&](int32_t s, auto&& f) {
        out[size_t(s)].forRows([&](size_t r, const int32_t* cols, const Value* vals, size_t count) {
            f(s * shareRows + int32_t(r), cols, vals, count);
        });
    };
    // Each row: the mirrors of the upper entries of the rows above it, then its own upper half.
    std::vector<int32_t> lower(size_t(coarse), 0);
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (split)
    for (int32_t s = 0; s < shares; ++s)
        forRows(s, [&](int32_t c, const int32_t* cols, const Value*, size_t count) {
            for (size_t e = 0; e < count; ++e)
                if (cols[e] > c)
                    std::atomic_ref<int32_t>(lower[size_t(cols[e])]).fetch_add(1, std::memory_order_relaxed);
        });
    a = SparseMatrix{};
    a.rows = a.cols = coarse;
    a.start.assign(size_t(coarse) + 1, 0);
    for (int32_t s = 0; s < shares; ++s) {
        const ShareRows<Value>& share = out[size_t(s)];
        for (size_t r = 0; r < share.rows(); ++r) {
            const size_t c = size_t(s * shareRows) + r;
            a.start[c + 1] = a.start[c] + lower[c] + int64_t(share.length(r));
        }
    }
    a.col = largeVector(size_t(a.entries()), int32_t(0));
    values = largeVector(size_t(a.entries()), Value(0));
    std::vector<int32_t> filled(size_t(coarse), 0);
#pragma omp parallel for schedule(dynamic, 1) num_threads(par.threads) if (split)
    for (int32_t s = 0; s < shares; ++s)
        forRows(s, [&](int32_t c, const int32_t* cols, const Value* vals, size_t count) {
            const int64_t own = a.start[size_t(c)] + lower[size_t(c)];
            std::copy(cols, cols + count, a.col.begin() + own);
            std::copy(vals, vals + count, values.begin() + own);
            for (size_t e = 0; e < count; ++e) {
                const int32_t d = cols[e];
                if (d <= c) continue;
                const int32_t k = std::atomic_ref<int32_t>(filled[size_t(d)]).fetch_add(1, std::memory_order_relaxed);
                a.col[size_t(a.start[size_t(d)] + k)] = c;
                values[size_t(a.start[size_t(d)] + k)] = vals[e];
            }
        });
    chunks.clear();
    out.clear();
    releaseFreedMemory();
    // The mirrored entries came in any order: each row's lower part sorted by column (an
    // insertion sort of a few dozen), so that the result does not depend on the threads.
#pragma omp parallel for schedule(dynamic, 256) num_threads(par.threads) if (split)
    for (int32_t c = 0; c < coarse; ++c)
        sortRowByColumn(a.col.data() + a.start[size_t(c)], values.data() + a.start[size_t(c)], lower[size_t(c)]);
}

/// The product in double precision, as a whole matrix.
template <class Rows, class PColumn, class PRow>
SparseMatrix galerkinProduct(const Rows& rows, const PColumn& pColumn, const PRow& pRow, const int32_t* lastColumn,
                             int32_t coarse, const ParallelSettings& par)
{
    SparseMatrix a;
    std::vector<double> values;
    galerkinProduct(rows, pColumn, pRow, lastColumn, coarse, par, a, values);
    a.val = std::move(values);
    return a;
}

}  // namespace velda::multigrid
