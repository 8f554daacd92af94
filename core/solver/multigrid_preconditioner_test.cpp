#include "core/solver/multigrid_preconditioner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/model/cell_grid.h"
#include "core/model/interruption_poll.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/parameter_set.h"
#include "core/model/temperature_field.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/calculation_outcome.h"
#include "core/solver/chebyshev_smoother.h"
#include "core/solver/discretisation.h"
#include "core/solver/finest_level_transfer.h"
#include "core/solver/galerkin_product.h"
#include "core/solver/incomplete_cholesky.h"
#include "core/solver/memory_estimate.h"
#include "core/solver/multigrid_aggregation.h"
#include "core/solver/multigrid_interpolation.h"
#include "core/solver/multigrid_level.h"
#include "core/solver/pcg_solver.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"
#include "core/solver/sparse_matrix.h"
#include "core/solver/system_matrix.h"
#include "core/solver/zone_validation.h"

namespace velda {
namespace {

using test::addBlock;
using test::environment;
using test::material;
using test::setWidths;

/// Numbers, validates and assembles the store's model as the solve driver does.
void assembleSystem(ModelStore& s, SystemMatrix& m)
{
    s.recomputeDerived();
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    numberNodes(s);
    s.zoneCount = 0;
    if (s.hasUsedColourOfType(ColourType::ZoneBoundary)) validateZones(s, *s.cellGrid);
    buildPattern(s, m);
    assemble(s, m);
}

std::vector<float> split(std::initializer_list<std::pair<float, int>> parts)
{
    std::vector<float> w;
    for (const auto& [length, cells] : parts)
        for (int c = 0; c < cells; ++c) w.push_back(length / float(cells));
    return w;
}

// The test models, each at a refinement r (cells per feature grow with r).

/// Concrete | insulation 10⁴ times less conductive | concrete, with one concrete plug through the
/// insulation that makes the field three-dimensional.
void jumpSlab(ModelStore& s, int r)
{
    s.resetModel(ParameterSet{});
    s.grun = 0.001f;
    setWidths(s, split({{50, 1}, {100, 3 * r}, {50, 2 * r}, {100, 3 * r}, {50, 1}}), split({{200, 4 * r}}),
              split({{200, 4 * r}}));
    environment(s, 1, 20, 7.7f);
    environment(s, 2, 0, 25);
    material(s, 5, 2.0f);
    material(s, 6, 2.0e-4f);
    const int nx = 6 * r + 2 * r + 2, n = 4 * r;
    addBlock(s, 1, 0, 1, 0, n, 0, n);
    addBlock(s, 5, 1, nx - 1, 0, n, 0, n);
    addBlock(s, 6, 1 + 3 * r, 1 + 5 * r, 0, n, 0, n);
    addBlock(s, 5, 1 + 3 * r, 1 + 5 * r, 0, r, 0, r);
    addBlock(s, 2, nx - 1, nx, 0, n, 0, n);
}

/// A membrane of cells 0.1 mm thick and 100 mm wide (aspect ratio 1000), cooled on half its
/// face, with a less conductive patch.
void thinCells(ModelStore& s, int r)
{
    s.resetModel(ParameterSet{});
    s.grun = 0.001f;
    setWidths(s, split({{10, 1}, {0.1f * float(4 * r), 4 * r}, {10, 1}}), split({{100.0f * float(4 * r), 4 * r}}),
              split({{100.0f * float(2 * r), 2 * r}}));
    environment(s, 1, 20, 7.7f);
    environment(s, 2, 0, 25);
    material(s, 5, 1.0f);
    material(s, 6, 0.05f);
    const int nx = 4 * r + 2, ny = 4 * r, nz = 2 * r;
    addBlock(s, 1, 0, 1, 0, ny, 0, nz);
    addBlock(s, 5, 1, nx - 1, 0, ny, 0, nz);
    addBlock(s, 6, 1, nx - 1, 0, r, 0, r);
    addBlock(s, 2, nx - 1, nx, 0, 2 * r, 0, nz);
}

/// A steel plate 3 mm thick (λ 50) from a concrete wall through 160 mm of insulation (λ 0.035)
/// into the outside air.
void steelBracket(ModelStore& s, int r)
{
    s.resetModel(ParameterSet{});
    s.grun = 0.001f;
    setWidths(s, split({{50, 1}, {150, 3 * r}, {160, 4 * r}, {50, 1}}), split({{100, 2 * r}, {3, 1}, {100, 2 * r}}),
              split({{300, 6 * r}}));
    environment(s, 1, 20, 7.7f);
    environment(s, 2, -10, 25);
    material(s, 5, 2.0f);
    material(s, 6, 0.035f);
    material(s, 7, 50.0f);
    const int nx = 7 * r + 2, ny = 4 * r + 1, nz = 6 * r;
    addBlock(s, 1, 0, 1, 0, ny, 0, nz);
    addBlock(s, 5, 1, 1 + 3 * r, 0, ny, 0, nz);
    addBlock(s, 6, 1 + 3 * r, nx - 1, 0, ny, 0, nz);
    addBlock(s, 2, nx - 1, nx, 0, ny, 0, nz);
    addBlock(s, 7, 1 + 2 * r, nx - 1, 2 * r, 2 * r + 1, 2 * r, 4 * r);
}

/// A hollow brick wall: clay (λ 0.5) with rows of air cavities (equivalent λ 0.09, a cavity is a
/// material for the system) staggered through its thickness, and an insulation layer.
void hollowBricks(ModelStore& s, int r)
{
    s.resetModel(ParameterSet{});
    s.grun = 0.001f;
    setWidths(s, split({{50, 1}, {300, 15 * r}, {100, 2 * r}, {50, 1}}), split({{240, 12 * r}}), split({{200, 2 * r}}));
    environment(s, 1, 20, 7.7f);
    environment(s, 2, 0, 25);
    material(s, 5, 0.5f);
    material(s, 6, 0.09f);
    material(s, 7, 0.035f);
    const int nx = 17 * r + 2, ny = 12 * r, nz = 2 * r;
    addBlock(s, 1, 0, 1, 0, ny, 0, nz);
    addBlock(s, 5, 1, 1 + 15 * r, 0, ny, 0, nz);
    for (int row = 0; row < 7; ++row)
        for (int hole = row % 2; hole < 6; hole += 2)
            addBlock(s, 6, 1 + r + 2 * row * r, 1 + r + 2 * row * r + r, 2 * hole * r, 2 * hole * r + r, 0, nz);
    addBlock(s, 7, 1 + 15 * r, nx - 1, 0, ny, 0, nz);
    addBlock(s, 2, nx - 1, nx, 0, ny, 0, nz);
}

/// warm | wall | room (an air zone) | wall with a window-like patch | cold.
void roomZone(ModelStore& s, int r)
{
    s.resetModel(ParameterSet{});
    s.grun = 0.001f;
    setWidths(s, split({{50, 1}, {100, 2 * r}, {300, 3 * r}, {100, 2 * r}, {50, 1}}), split({{400, 4 * r}}),
              split({{400, 4 * r}}));
    environment(s, 1, 20, 7.7f);
    environment(s, 2, 0, 25);
    environment(s, 8, 0, 4, ColourType::ZoneBoundary);
    material(s, 5, 0.5f);
    material(s, 6, 0.05f);
    const int nx = 7 * r + 2, n = 4 * r;
    addBlock(s, 1, 0, 1, 0, n, 0, n);
    addBlock(s, 5, 1, 1 + 2 * r, 0, n, 0, n);
    addBlock(s, 8, 1 + 2 * r, 1 + 5 * r, 0, n, 0, n);
    addBlock(s, 5, 1 + 5 * r, nx - 1, 0, n, 0, n);
    addBlock(s, 6, 1 + 5 * r, nx - 1, r, 3 * r, r, 2 * r);
    addBlock(s, 2, nx - 1, nx, 0, n, 0, n);
}

/// Conjugate gradients (`PcgSolver`) with the preconditioner from x = 0 until no temperature moves
/// by 10⁻⁹ °C in an iteration, a test made after every iteration (the balances, evaluated every
/// tenth at first, are left out of it, so that the count follows the convergence closely).
/// Returns the iterations, −1 when `cap` iterations do not reach it.
int solveTightly(const SystemMatrix& a, Preconditioner& preconditioner, std::vector<double>& x, int cap)
{
    PcgSolver solver(a, preconditioner);
    CalculationSettings criteria;
    criteria.iter = cap;
    criteria.mxdt = 1e-9f;
    criteria.mxod = 1e30f;
    criteria.mxnd = 1e30f;
    IterationState state;
    state.maxDeltaT = 1e30f;  // no change yet: the divergences alone would stop it at once
    bool present = false;
    x.assign(size_t(a.n), 0.0);
    const CycleResult r = solver.iterate(x.data(), present, criteria, state, {});
    return r.converged ? r.iterations : -1;
}

struct ProblemCase {
    const char* name;
    void (*build)(ModelStore&, int);
    /// The multigrid's iterations to the tight criteria at refinements 1 to 4: the cycle is
    /// deterministic, so a change that slows the convergence (of the smoother, the aggregation or
    /// the interpolation) changes these counts.
    int iterations[4];
};

void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }

class MultigridProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(MultigridProblem, SameFieldAsIncompleteCholeskyInTheExpectedIterationsUnderRefinement)
{
    std::vector<int> counts;
    for (int r = 1; r <= 4; ++r) {
        ModelStore s;
        GetParam().build(s, r);
        SystemMatrix a;
        assembleSystem(s, a);
        ASSERT_GT(a.n, 0);

        IncompleteCholesky ic(a);
        ic.setup();
        std::vector<double> xIc;
        const int itIc = solveTightly(a, ic, xIc, 3000);

        // A small coarsest level, so that these small models get several levels.
        MultigridPreconditioner mg(a, ParallelSettings{}, MultigridSettings{.coarsestRows = 30});
        mg.setup();
        std::vector<double> xMg;
        const int itMg = solveTightly(a, mg, xMg, 100);
        std::printf("%-14s r=%d nodes %7d levels %d bytes/node %5.1f  iterations IC(0) %4d multigrid %3d\n",
                    GetParam().name, r, a.n, mg.levels(), double(mg.bytes()) / a.n, itIc, itMg);
        ASSERT_GT(itIc, 0);
        ASSERT_GT(itMg, 0) << "r = " << r;
        double worst = 0;
        for (size_t i = 0; i < xIc.size(); ++i) worst = std::max(worst, std::abs(xIc[i] - xMg[i]));
        EXPECT_LT(worst, 1e-5) << "r = " << r;     // °C, between fields of 20 to 30 K difference
        EXPECT_LT(mg.bytes(), size_t(a.n) * 300);  // the levels beside the system matrix
        counts.push_back(itMg);
    }
    EXPECT_EQ(counts, std::vector<int>(std::begin(GetParam().iterations), std::end(GetParam().iterations)));
}

INSTANTIATE_TEST_SUITE_P(Generated, MultigridProblem,
                         ::testing::Values(ProblemCase{"JumpSlab", jumpSlab, {12, 13, 14, 13}},
                                           ProblemCase{"ThinCells", thinCells, {10, 12, 12, 13}},
                                           ProblemCase{"SteelBracket", steelBracket, {13, 13, 14, 14}},
                                           ProblemCase{"RoomZone", roomZone, {12, 12, 13, 12}},
                                           ProblemCase{"HollowBricks", hollowBricks, {12, 13, 13, 14}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExampleCase {
    const char* file;
    int iterations;  ///< of the multigrid, to the tight criteria
};

void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.file; }

class MultigridExample : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(MultigridExample, SameFieldAsIncompleteCholeskyInTheExpectedIterations)
{
    ModelStore s;
    const std::string path = std::string(VELDA_SOURCE_DIR) + "/examples/" + GetParam().file;
    ASSERT_TRUE(readModelFile(s, ParameterSet{}, path, false)) << path;
    SystemMatrix a;
    assembleSystem(s, a);
    IncompleteCholesky ic(a);
    ic.setup();
    std::vector<double> xIc, xMg;
    const int itIc = solveTightly(a, ic, xIc, 3000);
    MultigridPreconditioner mg(a, ParallelSettings{}, MultigridSettings{.coarsestRows = 100});
    mg.setup();
    const int itMg = solveTightly(a, mg, xMg, 100);
    std::printf("%-22s nodes %7d levels %d iterations IC(0) %4d multigrid %3d\n", GetParam().file, a.n, mg.levels(),
                itIc, itMg);
    ASSERT_GT(itIc, 0);
    EXPECT_EQ(itMg, GetParam().iterations);
    double worst = 0;
    for (size_t i = 0; i < xIc.size(); ++i) worst = std::max(worst, std::abs(xIc[i] - xMg[i]));
    EXPECT_LT(worst, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Shipped, MultigridExample,
                         ::testing::Values(ExampleCase{"balcony.vdt", 12}, ExampleCase{"floor_junction.vdt", 12},
                                           ExampleCase{"iso10211-case1.vdt", 15},
                                           ExampleCase{"iso10211-case2.vdt", 19}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

/// The bits of the multigrid on a model: the rows of its levels (the aggregation's result), one
/// application to the right-hand side, and the iterations and field of a tight solution.
struct MultigridBits {
    std::vector<int32_t> rows;
    uint64_t applied = 0;
    int iterations = 0;
    uint64_t field = 0;
};

MultigridBits multigridBits(void (*build)(ModelStore&, int), int refinement, int threads)
{
    ModelStore s;
    build(s, refinement);
    SystemMatrix a;
    assembleSystem(s, a);
    MultigridPreconditioner mg(a, ParallelSettings{.threads = threads, .threshold = 0},
                               MultigridSettings{.coarsestRows = 30});
    mg.setup();
    MultigridBits bits;
    for (int k = 0; k < mg.levels(); ++k) bits.rows.push_back(mg.rows(k));
    std::vector<double> z(size_t(a.n));
    test::BitHash applied;
    applied.add(mg.apply(a.rhs.data(), z.data()));
    for (double v : z) applied.add(v);
    bits.applied = applied.value();
    std::vector<double> x;
    bits.iterations = solveTightly(a, mg, x, 100);
    test::BitHash field;
    for (double v : x) field.add(v);
    bits.field = field.value();
    return bits;
}

TEST(MultigridPreconditioner, KeepsItsBitsLevelsAndIterations)
{
    // The multigrid on these models to the last bit, on one thread and on three: the rows of each
    // level, one cycle applied to b, the iterations and the field of a tight solution. A change
    // meant to keep the numbers (a split of the code, the order of a sum, the threads) shows here
    // when it does not; a deliberate change of the numbers recomputes these values.
    struct Case {
        const char* name;
        void (*build)(ModelStore&, int);
        int refinement;
        MultigridBits bits;
    };
    const Case cases[] = {
        {"jump slab", jumpSlab, 2, {{1377, 184, 18}, 0xdd2294323dde99f3, 13, 0x8e00c231d4f5f909}},
        {"steel bracket", steelBracket, 2, {{1950, 321, 28}, 0x9d60008dc0e5ba7b, 13, 0x7372a834b82bfb50}},
        {"room with a zone", roomZone, 3, {{2367, 345, 23}, 0x8b471dc53f536744, 13, 0xf2b11439a2b0f820}},
        {"hollow bricks", hollowBricks, 2, {{4375, 770, 74, 5}, 0x406c9a03c24cb36b, 13, 0x3ebd22e882fbe3a3}},
    };
    for (const Case& c : cases)
        for (int threads : {1, 3}) {
            const MultigridBits bits = multigridBits(c.build, c.refinement, threads);
            std::string rows;
            for (int32_t n : bits.rows) rows += std::to_string(n) + ", ";
            char text[128];
            std::snprintf(text, sizeof text, "{%s} 0x%016" PRIx64 ", %d, 0x%016" PRIx64, rows.c_str(), bits.applied,
                          bits.iterations, bits.field);
            EXPECT_EQ(bits.rows, c.bits.rows) << c.name << ", " << threads << " threads: " << text;
            EXPECT_EQ(bits.applied, c.bits.applied) << c.name << ", " << threads << " threads: " << text;
            EXPECT_EQ(bits.iterations, c.bits.iterations) << c.name << ", " << threads << " threads: " << text;
            EXPECT_EQ(bits.field, c.bits.field) << c.name << ", " << threads << " threads: " << text;
        }
}

/// The finest level of system a up to its aggregates, as the set-up makes it but with the
/// strength ε = 0.08: 1 / a_ii, the strong bits and the aggregates; returns their count.
int32_t aggregatedFinestLevel(const SystemMatrix& a, MultigridLevel& l)
{
    const multigrid::SystemRows stencil{a};
    l.n = a.n;
    l.firstOwn = a.nc;
    multigrid::prepareSmoother(l, stencil, {});
    l.strength2 = 0.08 * 0.08;
    l.strongNeighbours = multigrid::strongCornerNeighbours(l, a, {});
    return multigrid::aggregate(l, [&](int32_t i, auto&& f) { multigrid::forStrongCornerNeighbours(l, a, i, f); },
                                stencil.entries(), {});
}

TEST(MultigridPreconditioner, FinestWeightsAndLastColumnsFromTheStrongBitsAreThoseOfTheMatrix)
{
    // The finest level's interpolation weights and the last columns of its P, taken over the
    // stencil runs and the strong bits, against the same steps on the system as a general
    // matrix that tests the strength of every entry: bit for bit, with zone couplings (the
    // room) and with jumps of conductance (the bricks, the bracket).
    using Build = void (*)(ModelStore&, int);
    for (auto [build, refinement] : {std::pair<Build, int>{roomZone, 2}, std::pair<Build, int>{hollowBricks, 2},
                                     std::pair<Build, int>{steelBracket, 2}}) {
        ModelStore s;
        build(s, refinement);
        SystemMatrix a;
        assembleSystem(s, a);
        const SparseMatrix general = sparseFromSystem(a);
        const multigrid::SystemRows stencil{a};
        const multigrid::MatrixRows<> rows{general};
        MultigridLevel l;
        const int32_t coarse = aggregatedFinestLevel(a, l);
        ASSERT_GT(coarse, 0);
        MultigridLevel g;
        g.n = l.n;
        g.firstOwn = l.firstOwn;
        g.invDiag = l.invDiag;
        g.strength2 = l.strength2;
        g.agg = l.agg;
        multigrid::interpolationWeights(l, stencil, ParallelSettings{.threads = 3, .threshold = 0});
        multigrid::interpolationWeights(g, rows, {});
        EXPECT_EQ(l.omega, g.omega);
        EXPECT_EQ(l.scale, g.scale);
        int64_t terms = 0;
        const std::vector<int32_t> last =
            multigrid::finestLastColumns(l, a, ParallelSettings{.threads = 3, .threshold = 0}, terms);
        int64_t expectedTerms = 0;
        const std::vector<int32_t> expected = multigrid::lastColumns(
            l.n,
            [&](int32_t i, auto&& out) {
                multigrid::interpolationRow(l, i, multigrid::strongFromRows(g, rows), [&](int32_t c, double w) {
                    ++expectedTerms;
                    out(c, w);
                });
            },
            {});
        EXPECT_EQ(last, expected);
        EXPECT_EQ(terms, expectedTerms);
    }
}

TEST(MultigridPreconditioner, FinestTransferOverTheRunsIsPAndItsTransposeInAnyRowRanges)
{
    // The finest level's restriction and interpolation over the stencil runs against P as a
    // stored matrix (its rows from the general form), and the same bits whatever the ranges of
    // rows they are called for: ranges that cut the runs anywhere, the first and last corner and
    // the zone rows among them.
    using Build = void (*)(ModelStore&, int);
    for (auto [build, refinement] : {std::pair<Build, int>{roomZone, 2}, std::pair<Build, int>{hollowBricks, 2},
                                     std::pair<Build, int>{steelBracket, 1}}) {
        ModelStore s;
        build(s, refinement);
        SystemMatrix a;
        assembleSystem(s, a);
        const multigrid::SystemRows rows{a};
        MultigridLevel l;
        const int32_t coarse = aggregatedFinestLevel(a, l);
        ASSERT_GT(coarse, 0);
        const auto strongOf = [&](int32_t i, auto&& f) { multigrid::forStrongCornerNeighbours(l, a, i, f); };
        multigrid::interpolationWeights(l, rows, {});
        multigrid::collectMembers(l, coarse, {});
        const SparseMatrix p = multigrid::explicitInterpolation(l, strongOf, rows.entries(), coarse, {});
        const size_t n = size_t(l.n);
        std::vector<double> res(n), x(n), xc(static_cast<size_t>(coarse));
        for (size_t i = 0; i < n; ++i) {
            res[i] = std::sin(0.37 * double(i)) + 0.25;
            x[i] = std::cos(0.11 * double(i));
        }
        for (size_t c = 0; c < xc.size(); ++c) xc[c] = std::sin(0.53 * double(c)) - 0.1;
        // Pᵀ·res and x + P·xc from the stored P, with the sums of magnitudes for the tolerance.
        std::vector<double> fc(size_t(coarse), 0.0), fcSize(size_t(coarse), 0.0), y(x), ySize(n, 0.0);
        for (size_t i = 0; i < n; ++i)
            for (int64_t e = p.start[i]; e < p.start[i + 1]; ++e) {
                const size_t c = size_t(p.col[size_t(e)]);
                fc[c] += p.val[size_t(e)] * res[i];
                fcSize[c] += std::abs(p.val[size_t(e)] * res[i]);
                y[i] += p.val[size_t(e)] * xc[c];
                ySize[i] += std::abs(p.val[size_t(e)] * xc[c]);
            }
        const auto inRanges = [&](int32_t range, auto&& body) {
            for (int32_t first = 0; first < l.n; first += range) body(first, std::min(l.n, first + range));
        };
        std::vector<double> wholeW, wholeY;
        for (int32_t range : {l.n, 2048, 64, 7, 1}) {
            std::vector<double> w(n, std::nan("")), yRun(n, std::nan(""));
            inRanges(range, [&](int32_t first, int32_t last) {
                multigrid::restrictedResiduals(l, a, first, last, res.data(), w.data());
                multigrid::addInterpolated(l, a, first, last, xc.data(), x.data(), yRun.data());
            });
            for (size_t i = 0; i < n; ++i)
                if (l.agg[i] < 0) w[i] = 0;  // a row in no aggregate: its value is not read
            if (range == l.n) {
                wholeW = w;
                wholeY = yRun;
                for (int32_t c = 0; c < coarse; ++c) {
                    double sum = 0;
                    for (int32_t e = l.memberStart[size_t(c)]; e < l.memberStart[size_t(c) + 1]; ++e)
                        sum += w[size_t(l.members[size_t(e)])];
                    EXPECT_NEAR(sum, fc[size_t(c)], 1e-12 * fcSize[size_t(c)] + 1e-300) << "aggregate " << c;
                }
                for (size_t i = 0; i < n; ++i)
                    EXPECT_NEAR(yRun[i], y[i], 1e-12 * (std::abs(x[i]) + ySize[i])) << "row " << i;
            } else {
                // Bit for bit: NaN (a row left unwritten) differs from everything.
                EXPECT_EQ(std::memcmp(w.data(), wholeW.data(), n * sizeof(double)), 0) << "ranges of " << range;
                EXPECT_EQ(std::memcmp(yRun.data(), wholeY.data(), n * sizeof(double)), 0) << "ranges of " << range;
            }
        }
    }
}

TEST(MultigridPreconditioner, IsSymmetricAndPositive)
{
    // CG needs M⁻¹ symmetric positive definite: u·M⁻¹v = v·M⁻¹u and u·M⁻¹u > 0.
    for (auto build : {steelBracket, roomZone}) {
        ModelStore s;
        build(s, 2);
        SystemMatrix a;
        assembleSystem(s, a);
        MultigridPreconditioner mg(a, ParallelSettings{}, MultigridSettings{.coarsestRows = 30});
        mg.setup();
        ASSERT_GE(mg.levels(), 3);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> d(-1, 1);
        std::vector<double> u(size_t(a.n)), v(size_t(a.n)), mu(size_t(a.n)), mv(size_t(a.n));
        for (size_t i = 0; i < u.size(); ++i) {
            u[i] = d(random);
            v[i] = d(random);
        }
        const double uMu = mg.apply(u.data(), mu.data());
        mg.apply(v.data(), mv.data());
        double uMv = 0, vMu = 0;
        for (size_t i = 0; i < u.size(); ++i) {
            uMv += u[i] * mv[i];
            vMu += v[i] * mu[i];
        }
        EXPECT_GT(uMu, 0);
        EXPECT_NEAR(uMv, vMu, 1e-10 * std::abs(uMu));
        // The same input gives the same output: no state carries over between applications.
        std::vector<double> again(size_t(a.n));
        mg.apply(u.data(), again.data());
        EXPECT_EQ(again, mu);
    }
}

TEST(MultigridPreconditioner, ThreadsGiveTheSameCycle)
{
    // Every row and every sum is computed in an order fixed by the matrix: the set-up and the
    // cycle on three threads give the one-thread result bit for bit, also with a zone, whose row
    // sums over many corners, and with rows enough for the aggregation to run on several ranges
    // of rows at once (the room with its zone, the hollow bricks).
    using Build = void (*)(ModelStore&, int);
    for (auto [build, refinement] : {std::pair<Build, int>{steelBracket, 3}, std::pair<Build, int>{roomZone, 7},
                                     std::pair<Build, int>{hollowBricks, 4}}) {
        ModelStore s;
        build(s, refinement);
        SystemMatrix a;
        assembleSystem(s, a);
        const MultigridSettings small{.coarsestRows = 30};
        MultigridPreconditioner one(a, ParallelSettings{}, small);
        MultigridPreconditioner three(a, ParallelSettings{.threads = 3, .threshold = 0}, small);
        one.setup();
        three.setup();
        ASSERT_EQ(one.levels(), three.levels());
        std::vector<double> r(size_t(a.n)), z1(size_t(a.n)), z3(size_t(a.n));
        for (size_t i = 0; i < r.size(); ++i) r[i] = std::cos(0.1 * double(i));
        EXPECT_EQ(one.apply(r.data(), z1.data()), three.apply(r.data(), z3.data()));
        EXPECT_EQ(z1, z3);
        // A loop that follows the machine's load changes the count between applications.
        three.followThreads(2);
        EXPECT_EQ(three.apply(r.data(), z3.data()), one.apply(r.data(), z1.data()));
        EXPECT_EQ(z1, z3);
    }
}

TEST(MultigridPreconditioner, WorksInALentVectorWithTheSameBits)
{
    // The conjugate gradients lend their q for the finest level's third work vector: the cycle
    // gives the same bits in it, the levels hold a vector less, a set-up after the lending keeps
    // it, and a vector taken back is made again. The lender's vector is scribbled over between
    // the applications, as the iteration does.
    ModelStore s;
    steelBracket(s, 3);
    SystemMatrix a;
    assembleSystem(s, a);
    const MultigridSettings small{.coarsestRows = 30};
    MultigridPreconditioner own(a, ParallelSettings{}, small), lent(a, ParallelSettings{}, small);
    own.setup();
    lent.setup();
    const size_t n = size_t(a.n);
    std::vector<double> r(n), z1(n), z2(n), lender(n);
    for (size_t i = 0; i < n; ++i) r[i] = std::sin(0.37 * double(i));
    const double rz = own.apply(r.data(), z1.data());
    const size_t ownBytes = lent.bytes();
    lent.lendWorkVector(lender.data());
    EXPECT_EQ(lent.bytes(), ownBytes - n * sizeof(double));
    for (int round = 0; round < 2; ++round) {
        std::fill(lender.begin(), lender.end(), std::nan(""));
        EXPECT_EQ(lent.apply(r.data(), z2.data()), rz);
        EXPECT_EQ(z2, z1);
        lent.setup();  // the next cycle's set-up
        EXPECT_EQ(lent.bytes(), ownBytes - n * sizeof(double));
    }
    lent.lendWorkVector(nullptr);
    EXPECT_EQ(lent.bytes(), ownBytes);
    EXPECT_EQ(lent.apply(r.data(), z2.data()), rz);
    EXPECT_EQ(z2, z1);
}

TEST(MultigridPreconditioner, SetUpIsTheSameOnAnyThreadCount)
{
    // The set-up shares its rows out dynamically: on thread counts that divide them unevenly,
    // more threads than shares among them, every level has the rows and entries of the
    // one-thread set-up and one cycle gives its bits (the cycle reads every level's matrix).
    for (int refinement : {2, 4}) {
        ModelStore s;
        hollowBricks(s, refinement);
        SystemMatrix a;
        assembleSystem(s, a);
        const MultigridSettings small{.coarsestRows = 30};
        MultigridPreconditioner one(a, ParallelSettings{}, small);
        one.setup();
        std::vector<double> z1(size_t(a.n)), z(size_t(a.n));
        const double rz1 = one.apply(a.rhs.data(), z1.data());
        for (int threads : {2, 5, 7, 16}) {
            MultigridPreconditioner mg(a, ParallelSettings{.threads = threads, .threshold = 0}, small);
            mg.setup();
            ASSERT_EQ(mg.levels(), one.levels()) << refinement << ", " << threads << " threads";
            for (int k = 0; k < one.levels(); ++k) {
                EXPECT_EQ(mg.rows(k), one.rows(k)) << refinement << ", " << threads << " threads, level " << k;
                EXPECT_EQ(mg.matrixEntries(k), one.matrixEntries(k))
                    << refinement << ", " << threads << " threads, level " << k;
            }
            EXPECT_EQ(mg.apply(a.rhs.data(), z.data()), rz1) << refinement << ", " << threads << " threads";
            EXPECT_EQ(z, z1) << refinement << ", " << threads << " threads";
        }
    }
}

TEST(MultigridPreconditioner, CalculationGivesTheSameTemperaturesOnAnyThreadCount)
{
    // The whole calculation with the multigrid, on one thread and on four: the same bits.
    for (auto build : {hollowBricks, roomZone}) {
        ModelStore one, four;
        build(one, 2);
        build(four, 2);
        CalculationOptions o;
        o.useStoredSolution = false;
        o.preconditioner = 2;
        const CalculationResult r1 = test::cappedCalculation(one, o);
        o.parallel = ParallelSettings{.threads = 4, .threshold = 0};
        const CalculationResult r4 = test::cappedCalculation(four, o);
        ASSERT_TRUE(r1.succeeded()) << r1.message;
        ASSERT_TRUE(r4.succeeded()) << r4.message;
        EXPECT_EQ(r1.iterations, r4.iterations);
        ASSERT_EQ(one.field->size(), four.field->size());
        const std::vector<double> t1(one.field->data(), one.field->data() + one.field->size());
        const std::vector<double> t4(four.field->data(), four.field->data() + four.field->size());
        EXPECT_EQ(t1, t4);
        EXPECT_EQ(one.summary.heat, four.summary.heat);
    }
}

TEST(MultigridPreconditioner, LayeredSlabWithAJumpGivesTheLinearProfile)
{
    // 100 mm concrete (2.0) + 50 mm of a layer 10⁴ times less conductive; Rsi 0.13, Rse 0.04.
    ModelStore s;
    test::makeLayeredWall(s, {{5, 2.0f, 100, 10}, {6, 2.0e-4f, 50, 5}}, 1 / 0.13f, 25, 3, 3);
    SystemMatrix a;
    assembleSystem(s, a);
    MultigridPreconditioner mg(a, ParallelSettings{}, MultigridSettings{.coarsestRows = 20});
    mg.setup();
    ASSERT_GE(mg.levels(), 2);
    std::vector<double> x;
    ASSERT_GT(solveTightly(a, mg, x, 100), 0);
    const double R = 0.13 + 0.1 / 2.0 + 0.05 / 2.0e-4 + 0.04;
    const double q = 20 / R;
    const double tsi = 20 - q * 0.13, tint = tsi - q * 0.1 / 2.0;
    auto at = [&](int i, int j, int k) { return x[size_t(s.nodeGrid->at(i, j, k))]; };
    for (int i = 1; i <= 11; ++i)
        for (int j = 0; j <= 3; j += 3) EXPECT_NEAR(at(i, j, 1), tsi - (tsi - tint) * (i - 1) / 10.0, 1e-6) << i;
    EXPECT_NEAR(at(16, 2, 2), q * 0.04, 1e-6);
}

TEST(MultigridPreconditioner, CalculationWithItMeetsTheStopCriteriaLikeIncompleteCholesky)
{
    // The whole calculation (assembly, the balance stop test, heat flows) with either
    // preconditioner: the same temperatures and heat flow within the stop criteria.
    ModelStore ic, mg;
    hollowBricks(ic, 2);
    hollowBricks(mg, 2);
    CalculationOptions o;
    o.useStoredSolution = false;
    const CalculationResult ri = test::cappedCalculation(ic, o);
    o.preconditioner = 2;
    const CalculationResult rm = test::cappedCalculation(mg, o);
    ASSERT_TRUE(ri.succeeded()) << ri.message;
    ASSERT_TRUE(rm.succeeded()) << rm.message;
    std::printf("calculation iterations IC(0) %d multigrid %d\n", ri.iterations, rm.iterations);
    EXPECT_LT(rm.iterations, ri.iterations);
    EXPECT_NEAR(mg.summary.heat, ic.summary.heat, 2e-3 * std::abs(ic.summary.heat));
    ASSERT_EQ(ic.field->size(), mg.field->size());
    double worst = 0;
    for (size_t i = 0; i < size_t(ic.field->size()); ++i)
        worst = std::max(worst, std::abs((*ic.field)[i] - (*mg.field)[i]));
    EXPECT_LT(worst, 2e-3);  // K; the stop test allows changes up to mxdt per iteration
    EXPECT_GT(rm.workBytes, ri.workBytes);
    EXPECT_LT(rm.workBytes - ri.workBytes, kMultigridBytesPerNode * uint64_t(rm.variables));

    // The memory check counts the levels: memory enough for IC(0) alone refuses the multigrid.
    o.availableMemory = gridBytes(ic.nx(), ic.ny(), ic.nz()) + calculationBytes(ri.variables, false, false) + 64;
    o.preconditioner = 1;
    EXPECT_TRUE(test::cappedCalculation(ic, o).succeeded());
    o.preconditioner = 2;
    EXPECT_EQ(test::cappedCalculation(mg, o).outcome, Outcome::OutOfMemory);
}

TEST(MultigridPreconditioner, SetupStopsWhenInterrupted)
{
    struct Stop : InterruptionPoll {
        bool interruptRequested() override { return true; }
    } stop;
    ModelStore s;
    steelBracket(s, 1);
    SystemMatrix a;
    assembleSystem(s, a);
    MultigridPreconditioner mg(a);
    EXPECT_THROW(mg.setup(&stop), CalculationInterrupted);
}

TEST(SparseMatrix, ProductAndTransposeOfTheSystem)
{
    // The compressed rows multiply as the system does, and (Aᵀ)ᵀ·A agrees with A·A.
    ModelStore s;
    roomZone(s, 1);
    SystemMatrix m;
    assembleSystem(s, m);
    const SparseMatrix a = sparseFromSystem(m);
    std::vector<double> x(size_t(m.n)), y1(size_t(m.n)), y2(size_t(m.n)), t(size_t(m.n));
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(double(i));
    m.multiply(x.data(), y1.data());
    a.multiply(x.data(), y2.data());
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y1[i], y2[i], 1e-12 * (1 + std::abs(y1[i])));
    const SparseMatrix aa = product(transpose(transpose(a)), a);
    aa.multiply(x.data(), y2.data());
    a.multiply(x.data(), t.data());
    a.multiply(t.data(), y1.data());
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y1[i], y2[i], 1e-10 * (1 + std::abs(y1[i])));
    // On several threads (rows shared out a thousand at a time, so a few thousand rows) the
    // transpose is the same to the last bit, its rows' columns ascending.
    ModelStore larger;
    roomZone(larger, 4);
    SystemMatrix ml;
    assembleSystem(larger, ml);
    const SparseMatrix al = sparseFromSystem(ml);
    const SparseMatrix t1 = transpose(al), t3 = transpose(al, ParallelSettings{.threads = 3, .threshold = 0});
    EXPECT_EQ(t1.start, t3.start);
    EXPECT_EQ(t1.col, t3.col);
    EXPECT_EQ(t1.val, t3.val);
}

}  // namespace
}  // namespace velda
