/*
 * Builds, transposes and multiplies matrices in compressed rows. The three builders share one
 * pattern: a first pass counts the entries of each result row into start, a serial running sum
 * turns the counts into offsets, and a second pass fills col and val, sized in between. As the
 * offsets are fixed before the filling, threads write to disjoint places without locks. Both
 * passes must visit the same entries, or rows would overlap or keep gaps.
 */
#include "core/solver/sparse_matrix.h"

#include <algorithm>
#include <atomic>

#include "core/model/large_vector.h"

namespace velda {

// x and y must not overlap: rows are written while other rows still read x.
void SparseMatrix::multiply(const double* x, double* y, const ParallelSettings& par) const
{
    const int64_t* s = start.data();
    const int32_t* c = col.data();
    const double* v = val.data();
    const int32_t n = rows;
    // Shared out by the work, the entries: a coarse level has few rows but many entries per row.
    const int32_t task = rowsPerTask(n, entries());
#pragma omp parallel for schedule(dynamic, task) num_threads(par.threads) if (par.splits(entries()))
    for (int32_t r = 0; r < n; ++r) {
        double sum = 0;
        for (int64_t e = s[r]; e < s[r + 1]; ++e) sum += v[e] * x[c[e]];
        y[r] = sum;
    }
}

size_t SparseMatrix::bytes() const
{
    return start.capacity() * sizeof(int64_t) + col.capacity() * sizeof(int32_t) + val.capacity() * sizeof(double);
}

SparseMatrix sparseFromSystem(const SystemMatrix& m, const ParallelSettings& par)
{
    // One pass to count, one to fill.
    SparseMatrix a;
    a.rows = a.cols = m.n;
    a.start.assign(size_t(m.n) + 1, 0);
    const int32_t n = m.n;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
    for (int32_t i = 0; i < n; ++i) {
        int64_t count = 0;
        forEachEntry(m, i, [&](int32_t, double) { ++count; });
        // Stored one place up, so that the running sum makes it the end of row i: counts 2, 3, 1
        // are held as 0, 2, 3, 1 and become 0, 2, 5, 6.
        a.start[size_t(i) + 1] = count;
    }
    for (size_t r = 0; r < size_t(m.n); ++r) a.start[r + 1] += a.start[r];
    a.col.resize(size_t(a.entries()));
    a.val.resize(size_t(a.entries()));
#pragma omp parallel for schedule(static) num_threads(par.threads) if (par.splits(n))
    for (int32_t i = 0; i < n; ++i) {
        int64_t e = a.start[size_t(i)];
        forEachEntry(m, i, [&](int32_t c, double v) {
            a.col[size_t(e)] = c;
            a.val[size_t(e)] = v;
            ++e;
        });
    }
    return a;
}

SparseMatrix transpose(const SparseMatrix& a, const ParallelSettings& par)
{
    SparseMatrix t;
    t.rows = a.cols;
    t.cols = a.rows;
    t.start.assign(size_t(t.rows) + 1, 0);
    const int64_t entries = a.entries();
    const bool split = par.splits(entries);
    // Shifted by one: count[c] is start[c + 1], as the running sum needs it.
    int64_t* count = t.start.data() + 1;
#pragma omp parallel for schedule(static) num_threads(par.threads) if (split)
    // Entries of different rows can share a column, so the increments are atomic. Relaxed order is
    // enough, since only the totals matter and they are read after the parallel loop has ended.
    for (int64_t e = 0; e < entries; ++e)
        std::atomic_ref<int64_t>(count[a.col[size_t(e)]]).fetch_add(1, std::memory_order_relaxed);
    for (size_t r = 0; r < size_t(t.rows); ++r) t.start[r + 1] += t.start[r];
    t.col = largeVector(a.col.size(), int32_t(0));
    t.val = largeVector(a.val.size(), 0.0);
    // The next free place in each row of the result; a copy, because start itself must keep the
    // row bounds.
    std::vector<int64_t> next(t.start.begin(), t.start.end() - 1);
#pragma omp parallel for schedule(dynamic, 1024) num_threads(par.threads) if (split)
    for (int32_t r = 0; r < a.rows; ++r)
        for (int64_t e = a.start[size_t(r)]; e < a.start[size_t(r) + 1]; ++e) {
            // fetch_add returns the old value, so two threads never get the same place: if a row
            // starts at 5, its first entry goes to 5 and the second to 6.
            const int64_t to =
                std::atomic_ref<int64_t>(next[size_t(a.col[size_t(e)])]).fetch_add(1, std::memory_order_relaxed);
            t.col[size_t(to)] = r;
            t.val[size_t(to)] = a.val[size_t(e)];
        }
    // On one thread the rows of A came in ascending order; on several, each row of Aᵀ is sorted
    // by its columns (runs that are mostly in order already), so that the result does not depend
    // on the threads.
    if (split) {
#pragma omp parallel for schedule(dynamic, 256) num_threads(par.threads)
        for (int32_t r = 0; r < t.rows; ++r)
            sortRowByColumn(t.col.data() + t.start[size_t(r)], t.val.data() + t.start[size_t(r)],
                            t.start[size_t(r) + 1] - t.start[size_t(r)]);
    }
    return t;
}

SparseMatrix product(const SparseMatrix& a, const SparseMatrix& b, const ParallelSettings& par)
{
    // Gustavson's row-by-row product: one pass counts the distinct columns of every row, the
    // second fills them, each thread with its own marker of B's columns.
    SparseMatrix c;
    c.rows = a.rows;
    c.cols = b.cols;
    c.start.assign(size_t(c.rows) + 1, 0);
    const int32_t n = a.rows;
    const bool split = par.splits(a.entries());
    // Each thread's marker is made inside the region: a failed allocation is carried out of it.
    ParallelFailure failure;
#pragma omp parallel num_threads(par.threads) if (split)
    {
        // marker[j] == r means that column j is already counted for row r. Row numbers differ, so
        // nothing is reset between rows, and −1 matches no row.
        std::vector<int32_t> marker;
        failure.run([&] { marker.assign(size_t(b.cols), -1); });
#pragma omp for schedule(static)
        for (int32_t r = 0; r < n; ++r) {
            // An OpenMP loop can't be left early, so the remaining rows are passed over; a thread
            // whose allocation failed has no marker to index.
            if (failure.failed()) continue;
            int64_t count = 0;
            for (int64_t e = a.start[size_t(r)]; e < a.start[size_t(r) + 1]; ++e) {
                const int32_t k = a.col[size_t(e)];
                for (int64_t f = b.start[size_t(k)]; f < b.start[size_t(k) + 1]; ++f) {
                    const int32_t j = b.col[size_t(f)];
                    if (marker[size_t(j)] != r) {
                        marker[size_t(j)] = r;
                        ++count;
                    }
                }
            }
            c.start[size_t(r) + 1] = count;
        }
    }
    failure.rethrow();
    for (size_t r = 0; r < size_t(c.rows); ++r) c.start[r + 1] += c.start[r];
    c.col.resize(size_t(c.entries()));
    c.val.resize(size_t(c.entries()));
#pragma omp parallel num_threads(par.threads) if (split)
    {
        std::vector<int64_t> where;
        failure.run([&] { where.assign(size_t(b.cols), -1); });
#pragma omp for schedule(static)
        for (int32_t r = 0; r < n; ++r) {
            if (failure.failed()) continue;
            const int64_t rowStart = c.start[size_t(r)];
            int64_t end = rowStart;
            for (int64_t e = a.start[size_t(r)]; e < a.start[size_t(r) + 1]; ++e) {
                const int32_t k = a.col[size_t(e)];
                const double av = a.val[size_t(e)];
                for (int64_t f = b.start[size_t(k)]; f < b.start[size_t(k) + 1]; ++f) {
                    const int32_t j = b.col[size_t(f)];
                    const int64_t w = where[size_t(j)];
                    // A place before rowStart is −1 or left from an earlier row, so column j is
                    // new here. With rowStart 10, a stored 7 opens a new entry and a stored 12 is
                    // added to. This needs each thread to take its rows in ascending order, as the
                    // static schedule does; a place left from a later row would pass for one of
                    // this row.
                    if (w < rowStart) {
                        where[size_t(j)] = end;
                        c.col[size_t(end)] = j;
                        c.val[size_t(end)] = av * b.val[size_t(f)];
                        ++end;
                    } else {
                        // A sum that cancels to zero stays as an entry, since the counting pass
                        // looked at columns only.
                        c.val[size_t(w)] += av * b.val[size_t(f)];
                    }
                }
            }
        }
    }
    failure.rethrow();
    return c;
}

}  // namespace velda
