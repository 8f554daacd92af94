// A failed allocation anywhere in a calculation, also on a worker thread inside a parallel loop,
// ends as std::bad_alloc out of the set-up and as the out-of-memory outcome of the calculation,
// never as the end of the program. This executable replaces the global operator new so that the
// n-th allocation of a step fails; it is built apart from the other solver tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/solver/calculation_outcome.h"
#include "core/solver/discretisation.h"
#include "core/solver/multigrid_preconditioner.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"
#include "core/solver/sparse_matrix.h"
#include "core/solver/system_matrix.h"

namespace {

std::atomic<bool> g_armed{false};
std::atomic<int64_t> g_seen{0};
std::atomic<int64_t> g_failAt{-1};  ///< the allocation (counted from 0 while armed) that fails; −1 none

void* allocate(std::size_t n)
{
    if (g_armed.load(std::memory_order_relaxed)) {
        const int64_t k = g_seen.fetch_add(1, std::memory_order_relaxed);
        if (k == g_failAt.load(std::memory_order_relaxed)) throw std::bad_alloc();
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace velda {
namespace {

/// Runs step() with the allocation `failAt` of it failing (−1: none); returns the allocations
/// it made.
template <class Step>
int64_t withFailingAllocation(int64_t failAt, Step&& step)
{
    g_seen = 0;
    g_failAt = failAt;
    g_armed = true;
    step();
    g_armed = false;
    return g_seen.load();
}

/// A wall of three layers with a conducting plug through the middle one: a field in 3D, enough
/// nodes for a few multigrid levels.
void pluggedWall(ModelStore& s)
{
    test::makeLayeredWall(s, {{5, 2.0f, 100, 4}, {6, 0.04f, 100, 4}, {7, 1.0f, 100, 4}}, 7.7f, 25, 10, 10);
    test::addBlock(s, 5, 5, 9, 4, 6, 4, 6);
    s.recomputeDerived();
}

/// Loops split over two threads however short they are.
ParallelSettings twoThreads()
{
    ParallelSettings par;
    par.threads = 2;
    par.threshold = 0;
    return par;
}

/// The allocations of a step are swept in this many strides at most, each run failing one.
constexpr int64_t kRuns = 400;

TEST(AllocationFailure, MultigridSetUpOnThreadsThrowsBadAlloc)
{
    ModelStore s;
    pluggedWall(s);
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    numberNodes(s);
    SystemMatrix m;
    buildPattern(s, m);
    assemble(s, m);
    MultigridSettings settings;
    settings.coarsestRows = 40;  // several stored coarse levels
    const int64_t total = withFailingAllocation(-1, [&] {
        MultigridPreconditioner mg(m, twoThreads(), settings);
        mg.setup(nullptr);
        EXPECT_GE(mg.levels(), 3);
    });
    ASSERT_GT(total, 20);
    int failures = 0;
    for (int64_t k = 0; k < total; k += std::max<int64_t>(1, total / kRuns)) {
        bool threw = false;
        withFailingAllocation(k, [&] {
            try {
                MultigridPreconditioner mg(m, twoThreads(), settings);
                mg.setup(nullptr);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        });
        failures += threw;
    }
    EXPECT_GT(failures, 0);
}

TEST(AllocationFailure, SparseProductOnThreadsThrowsBadAlloc)
{
    SparseMatrix a;
    a.rows = a.cols = 300;
    a.start.assign(301, 0);
    for (int32_t r = 0; r < 300; ++r) {
        for (int32_t c : {r - 1, r, r + 1})
            if (c >= 0 && c < 300) {
                a.col.push_back(c);
                a.val.push_back(c == r ? 2.0 : -1.0);
            }
        a.start[size_t(r) + 1] = int64_t(a.col.size());
    }
    const int64_t total = withFailingAllocation(-1, [&] { (void)product(a, a, twoThreads()); });
    for (int64_t k = 0; k < total; ++k) {
        bool threw = false;
        const int64_t made = withFailingAllocation(k, [&] {
            try {
                (void)product(a, a, twoThreads());
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        });
        // A run may make fewer allocations than the first (the threads' order differs).
        if (made > k) {
            EXPECT_TRUE(threw) << "allocation " << k;
        }
    }
}

TEST(AllocationFailure, CalculationEndsOutOfMemory)
{
    // The whole calculation with either preconditioner on two threads: every failed allocation
    // ends as the out-of-memory outcome with its message.
    for (int prec : {1, 2}) {
        CalculationOptions o;
        o.useStoredSolution = false;
        o.parallel = twoThreads();
        o.preconditioner = prec;
        o.availableMemory = uint64_t(1) << 40;
        int64_t total = 0;
        {
            ModelStore s;
            pluggedWall(s);
            total = withFailingAllocation(-1, [&] { EXPECT_TRUE(runCalculation(s, nullptr, nullptr, o).succeeded()); });
        }
        ASSERT_GT(total, 20);
        int outOfMemory = 0;
        for (int64_t k = 0; k < total; k += std::max<int64_t>(1, total / kRuns)) {
            ModelStore s;
            pluggedWall(s);
            CalculationResult r;
            withFailingAllocation(k, [&] { r = runCalculation(s, nullptr, nullptr, o); });
            if (r.succeeded()) continue;
            ++outOfMemory;
            EXPECT_EQ(r.outcome, Outcome::OutOfMemory) << "preconditioner " << prec << ", allocation " << k;
            EXPECT_EQ(r.message, "Onvoldoende geheugen") << "preconditioner " << prec << ", allocation " << k;
        }
        EXPECT_GT(outOfMemory, 0) << "preconditioner " << prec;
    }
}

}  // namespace
}  // namespace velda
