#include "core/solver/multigrid_preconditioner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/model/cell_grid.h"
#include "core/model/interruption_poll.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/parameter_set.h"
#include "core/model/temperature_field.h"
#include "core/solver/calculation_outcome.h"
#include "core/solver/discretisation.h"
#include "core/solver/incomplete_cholesky.h"
#include "core/solver/memory_estimate.h"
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

/// Preconditioned conjugate gradients to ‖r‖ ≤ tol·‖b‖ from x = 0; returns the iterations
/// (−1 without convergence in `maxIterations`).
int pcg(const SystemMatrix& a, const std::function<double(const double*, double*)>& precondition,
        std::vector<double>& x, double tol, int maxIterations = 2000)
{
    const size_t n = size_t(a.n);
    x.assign(n, 0.0);
    std::vector<double> r(a.rhs), z(n), p(n), q(n);
    double bb = 0;
    for (double v : r) bb += v * v;
    double rz = precondition(r.data(), z.data());
    p = z;
    for (int k = 1; k <= maxIterations; ++k) {
        const double pq = a.multiply(p.data(), q.data());
        const double alpha = rz / pq;
        double rr = 0;
        for (size_t i = 0; i < n; ++i) {
            x[i] += alpha * p[i];
            r[i] -= alpha * q[i];
            rr += r[i] * r[i];
        }
        if (rr <= tol * tol * bb) return k;
        const double rzNext = precondition(r.data(), z.data());
        const double beta = rzNext / rz;
        rz = rzNext;
        for (size_t i = 0; i < n; ++i) p[i] = z[i] + beta * p[i];
    }
    return -1;
}

struct ProblemCase {
    const char* name;
    void (*build)(ModelStore&, int);
};

class MultigridProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(MultigridProblem, SameFieldAsIncompleteCholeskyAndIterationsBoundedUnderRefinement)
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
        const int itIc = pcg(
            a, [&](const double* rr, double* z) { return ic.apply(rr, z); }, xIc, 1e-10);

        // A small coarsest level, so that these small models get several levels.
        MultigridPreconditioner mg(a, ParallelSettings{}, MultigridSettings{.coarsestRows = 30});
        mg.setup();
        std::vector<double> xMg;
        const int itMg = pcg(
            a, [&](const double* rr, double* z) { return mg.apply(rr, z); }, xMg, 1e-10);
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
    // Nearly constant: loose bounds only, the counts are printed above.
    EXPECT_LE(counts.back(), 2 * counts.front() + 6);
    EXPECT_LE(counts.back(), 40);
}

INSTANTIATE_TEST_SUITE_P(Generated, MultigridProblem,
                         ::testing::Values(ProblemCase{"JumpSlab", jumpSlab}, ProblemCase{"ThinCells", thinCells},
                                           ProblemCase{"SteelBracket", steelBracket}, ProblemCase{"RoomZone", roomZone},
                                           ProblemCase{"HollowBricks", hollowBricks}),
                         [](const auto& info) { return std::string(info.param.name); });

class MultigridExample : public ::testing::TestWithParam<const char*> {};

TEST_P(MultigridExample, SameFieldAsIncompleteCholesky)
{
    ModelStore s;
    test::RecordingSink sink;
    const std::string path = std::string(VELDA_SOURCE_DIR) + "/examples/" + GetParam();
    ASSERT_TRUE(readModelFile(s, ParameterSet{}, path, false)) << path;
    SystemMatrix a;
    assembleSystem(s, a);
    IncompleteCholesky ic(a);
    ic.setup();
    std::vector<double> xIc, xMg;
    const int itIc = pcg(
        a, [&](const double* r, double* z) { return ic.apply(r, z); }, xIc, 1e-10);
    MultigridPreconditioner mg(a, ParallelSettings{}, MultigridSettings{.coarsestRows = 100});
    mg.setup();
    const int itMg = pcg(
        a, [&](const double* r, double* z) { return mg.apply(r, z); }, xMg, 1e-10);
    std::printf("%-22s nodes %7d levels %d iterations IC(0) %4d multigrid %3d\n", GetParam(), a.n, mg.levels(), itIc,
                itMg);
    ASSERT_GT(itIc, 0);
    ASSERT_GT(itMg, 0);
    EXPECT_LT(itMg, itIc);
    double worst = 0;
    for (size_t i = 0; i < xIc.size(); ++i) worst = std::max(worst, std::abs(xIc[i] - xMg[i]));
    EXPECT_LT(worst, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Shipped, MultigridExample,
                         ::testing::Values("balcony.vdt", "floor_junction.vdt", "iso10211-case1.vdt",
                                           "iso10211-case2.vdt"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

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
        const CalculationResult r1 = runCalculation(one, nullptr, nullptr, o);
        o.parallel = ParallelSettings{.threads = 4, .threshold = 0};
        const CalculationResult r4 = runCalculation(four, nullptr, nullptr, o);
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
    ASSERT_GT(pcg(
                  a, [&](const double* r, double* z) { return mg.apply(r, z); }, x, 1e-12),
              0);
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
    const CalculationResult ri = runCalculation(ic, nullptr, nullptr, o);
    o.preconditioner = 2;
    const CalculationResult rm = runCalculation(mg, nullptr, nullptr, o);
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
    EXPECT_TRUE(runCalculation(ic, nullptr, nullptr, o).succeeded());
    o.preconditioner = 2;
    EXPECT_EQ(runCalculation(mg, nullptr, nullptr, o).outcome, Outcome::OutOfMemory);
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
