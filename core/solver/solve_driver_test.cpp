#include "core/solver/solve_driver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/convergence.h"
#include "core/solver/discretisation.h"
#include "core/solver/heat_flows.h"
#include "core/solver/incomplete_cholesky.h"
#include "core/solver/interruption.h"
#include "core/solver/memory_estimate.h"
#include "core/solver/parallel.h"
#include "core/solver/solve_progress.h"
#include "core/solver/solver_test_support.h"
#include "core/solver/system_matrix.h"

namespace velda {
namespace {

using test::addBlock;
using test::environment;
using test::material;

CalculationResult solve(ModelStore& s, ProgressReport* progress = nullptr, InterruptionPoll* poll = nullptr)
{
    CalculationOptions o;
    o.useStoredSolution = false;
    return test::cappedCalculation(s, o, test::kIterationCap, progress, poll);
}

/// Interrupts at the n-th poll.
class CountingPoll final : public InterruptionPoll {
public:
    explicit CountingPoll(int at) : m_at(at) {}
    bool interruptRequested() override { return ++polls >= m_at; }
    int polls = 0;

private:
    int m_at;
};

/// A steel bar across the insulation, so that the field is three-dimensional.
void addBlockSteel(ModelStore& s) { s.blocks[s.blockCount++] = Block{7, 7, 17, 3, 5, 2, 4}; }

class RecordingProgress final : public ProgressReport {
public:
    void started(const ProgressValues& v) override { variables = v.variables; }
    void iterated(const ProgressValues& v) override { lastIteration = v.iteration, ++reports; }
    int32_t variables = 0;
    int lastIteration = 0, reports = 0;
};

TEST(SolveDriver, NodesAreTheCornersOfConductingCellsWhateverTheirConductivity)
{
    ModelStore s;
    s.resetModel(ParameterSet{});
    test::setWidths(s, test::uniform(4, 1), test::uniform(1, 1), test::uniform(1, 1));
    material(s, 5, 0);  // conducts nothing, yet its corners are nodes
    environment(s, 1, 20, 10);
    addBlock(s, 1, 0, 1, 0, 1, 0, 1);
    addBlock(s, 5, 2, 3, 0, 1, 0, 1);
    s.recomputeDerived();
    const CalculationResult r = solve(s);
    ASSERT_TRUE(r.succeeded()) << r.message;
    EXPECT_EQ(r.corners, 8);
    EXPECT_EQ(s.nodeGrid->at(0, 0, 0), -1);  // touched by the environment cell only
    EXPECT_EQ(s.nodeGrid->at(1, 0, 0), -1);
    EXPECT_EQ(s.nodeGrid->at(2, 0, 0), 0);
    EXPECT_EQ(s.nodeGrid->at(3, 1, 1), 7);
    for (int32_t n = 0; n < 8; ++n) EXPECT_EQ((*s.field)[size_t(n)], 0.0);
}

TEST(SolveDriver, AModelWithoutConductingCellsHasNoNodes)
{
    ModelStore s;
    s.resetModel(ParameterSet{});
    test::setWidths(s, test::uniform(2, 1), test::uniform(2, 1), test::uniform(2, 1));
    environment(s, 1, 20, 10);
    addBlock(s, 1, 0, 2, 0, 2, 0, 2);
    s.recomputeDerived();
    const CalculationResult r = solve(s);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.variables, 0);
    EXPECT_EQ(s.field->size(), 0);
}

TEST(SolveDriver, StopCriteriaAndIterationLimit)
{
    struct Case {
        float mxod, mxnd, mxdt;
        int32_t iter;
        int32_t iterations;  ///< expected completed iterations, −1: fewer than 10
        bool converged;
    };
    const Case cases[] = {
        {300, 300, 1, 10000, 0, true},      // the first stop test ends the cycle
        {0.001f, 1, 0.0001f, 3, 3, false},  // the limit ends it: kept, but not converged
        {0.001f, 1, 0.0001f, 10000, -1, true},
    };
    for (const Case& c : cases) {
        ModelStore s;
        test::makeLayeredWall(s, {{5, 1.0f, 100, 10}}, 8, 25, 3, 3);
        s.settings.mxod = c.mxod;
        s.settings.mxnd = c.mxnd;
        s.settings.mxdt = c.mxdt;
        s.settings.iter = c.iter;
        RecordingProgress progress;
        const CalculationResult r = solve(s, &progress);
        ASSERT_TRUE(r.succeeded());
        if (c.iterations >= 0) {
            EXPECT_EQ(r.iterations, c.iterations);
        } else {
            // The balance is evaluated as soon as the largest change comes within ten times
            // its criterion, not only at the tenth iteration: the cycle stops before it.
            EXPECT_LT(r.iterations, 10);
        }
        // The number shown at the end is one more than the completed iterations.
        EXPECT_EQ(progress.lastIteration, r.iterations + 1);
        EXPECT_EQ(r.converged, c.converged);
        // A reopened model judges by the stored measures as the calculation did.
        EXPECT_EQ(meetsStopCriteria(s.field->measures, s.settings), c.converged);
        EXPECT_EQ(fieldUnconverged(s), !c.converged);
        EXPECT_GT(s.summary.heat, 0);  // the outcome is kept
        EXPECT_EQ(progress.variables, r.variables);
    }
}

TEST(SolveDriver, ConvergenceCriteriaText)
{
    CalculationSettings settings;  // mxdt 0.0001 °C, mxod 0.001 %, mxnd 1 %
    const FieldMeasures m{0.00125f, 0.0004f, 1.0f};
    EXPECT_EQ(convergenceCriteriaText(m, settings),
              "max dT 0.00125 °C (criterium 0.0001, niet bereikt), obj.div. 0.0004 % (criterium 0.001, bereikt), "
              "knoopdiv. 1 % (criterium 1, bereikt)");
    EXPECT_FALSE(meetsStopCriteria(m, settings));
    // Equal in the results file's six digits counts as met; a vanished change always does.
    EXPECT_TRUE(meetsStopCriteria(FieldMeasures{0.0000999999f, 0.001f, 0.5f}, settings));
    EXPECT_TRUE(meetsStopCriteria(FieldMeasures{0, 200, 200}, settings));
    EXPECT_FALSE(meetsStopCriteria(FieldMeasures{0.0002f, 0, 0}, settings));
}

TEST(SolveDriver, AZeroRightHandSideEndsByTheVanishingChange)
{
    ModelStore s;
    test::makeLayeredWall(s, {{5, 1.0f, 100, 4}}, 8, 25);
    s.colours[1].temp = 0;
    const CalculationResult r = solve(s);
    ASSERT_TRUE(r.succeeded());
    EXPECT_EQ(r.iterations, 1);
    EXPECT_EQ(r.state.maxDeltaT, 0.0f);
    EXPECT_EQ(s.summary.heat, 0);
    EXPECT_EQ(s.summary.tfac, 0);
}

TEST(SolveDriver, NegativeConductivityOrCoefficientIsRefused)
{
    for (int which = 0; which < 2; ++which) {
        ModelStore s;
        test::makeLayeredWall(s, {{5, 1.0f, 100, 4}}, 8, 25);
        if (which == 0)
            s.colours[5].lamb = -1;
        else
            s.colours[2].hglo = -3;
        s.summary.heat = 7;
        const CalculationResult r = solve(s);
        EXPECT_EQ(r.outcome, Outcome::IndefiniteSystem);
        EXPECT_EQ(r.message, which == 0 ? "Kleur 5 heeft een negatieve of ongeldige warmtegeleidingscoëfficiënt "
                                          "(-1 W/(m.K)).\nDe berekening wordt niet gestart."
                                        : "Kleur 2 heeft een negatieve of ongeldige warmteoverdrachtscoëfficiënt "
                                          "(-3 W/(m².K)).\nDe berekening wordt niet gestart.");
        EXPECT_FALSE(s.field);
        EXPECT_FALSE(s.fieldPresent);
        EXPECT_EQ(s.summary.heat, 0);
    }
}

// A calculation that would not fit in memory is refused before its arrays are made, with the
// estimate in the message; one that just fits runs.
TEST(SolveDriver, ACalculationBeyondTheAvailableMemoryIsRefused)
{
    ModelStore s;
    test::makeLayeredWall(s, {{5, 1.0f, 100, 8}}, 8, 25, 10, 10);
    CalculationOptions o;
    o.useStoredSolution = false;
    const CalculationResult fits = test::cappedCalculation(s, o);
    ASSERT_TRUE(fits.succeeded());
    EXPECT_LE(nodeCountLowerBound(s), fits.variables);
    // The estimate covers what the calculation really held (matrix, factor, vectors, field), and
    // not by much more: a solver that needs more per node must change the estimate too.
    const uint64_t held = fits.workBytes + sizeof(double) * uint64_t(fits.variables);
    EXPECT_GE(calculationBytes(fits.variables, false, false), held);
    EXPECT_LE(calculationBytes(fits.variables, false, false), held * 3 / 2);
    const uint64_t grids = gridBytes(s.nx(), s.ny(), s.nz());
    const uint64_t need = grids + calculationBytes(fits.variables, false, false);
    o.availableMemory = need;
    EXPECT_TRUE(test::cappedCalculation(s, o).succeeded());
    for (const uint64_t available : {need - 1, grids - 1}) {
        o.availableMemory = available;
        s.summary.heat = 7;
        const CalculationResult r = test::cappedCalculation(s, o);
        EXPECT_EQ(r.outcome, Outcome::OutOfMemory);
        EXPECT_EQ(r.message,
                  "Onvoldoende geheugen\nDe berekening vraagt ongeveer 1 MB geheugen; er is 1 MB beschikbaar.");
        EXPECT_FALSE(s.fieldPresent);
        EXPECT_EQ(s.summary.heat, 0);
        if (available < grids) {
            EXPECT_FALSE(s.cellGrid);  // refused before painting
        }
    }
}

// A large cube inside environment layers that overlap its faces is refused from its blocks,
// before its grids are painted.
TEST(SolveDriver, ALargeCubeIsRefusedBeforeItsGridsArePainted)
{
    ModelStore s;
    s.resetModel(ParameterSet{});
    const int n = 200;
    test::setWidths(s, test::uniform(n, 10), test::uniform(n, 10), test::uniform(n, 10));
    test::material(s, 5, 1.0f);
    test::environment(s, 1, 20, 8);
    test::environment(s, 2, 0, 25);
    test::addBlock(s, 5, 0, n, 0, n, 0, n);
    test::addBlock(s, 1, 0, 1, 0, n, 0, n);
    test::addBlock(s, 2, n - 1, n, 0, n, 0, n);
    s.recomputeDerived();
    CalculationOptions o;
    o.useStoredSolution = false;
    o.availableMemory = gridBytes(n, n, n) + (uint64_t(64) << 20);
    const CalculationResult r = test::cappedCalculation(s, o);
    EXPECT_EQ(r.outcome, Outcome::OutOfMemory);
    EXPECT_EQ(r.message.rfind("Onvoldoende geheugen\nDe berekening vraagt ongeveer", 0), 0u) << r.message;
    EXPECT_FALSE(s.cellGrid);
    EXPECT_FALSE(s.nodeGrid);
}

// A conducting cell narrower than a thousandth of a millimetre is refused before the
// calculation: at zero width its conductance is infinite and the field stops being finite, at
// 1e-30 m the iteration ran into temperatures of ±7e5 °C that were saved as results.
TEST(SolveDriver, ACellTooNarrowToCalculateIsRefused)
{
    struct Case {
        int axis, cell;
        float width;  ///< model units of 1 mm
        const char* message;
    };
    const Case cases[] = {
        {0, 2, 0.0f, "Cel 3 langs de X-as is 0 mm breed"},
        {0, 3, 1e-30f, "Cel 4 langs de X-as is 1e-30 mm breed"},
        {1, 0, 9e-4f, "Cel 1 langs de Y-as is 0.0009 mm breed"},
        {2, 1, std::nanf(""), "Cel 2 langs de Z-as is 0 mm breed"},
    };
    for (const Case& c : cases) {
        ModelStore s;
        test::makeLayeredWall(s, {{5, 1.0f, 100, 4}}, 8, 25, 2, 2);
        s.axis(c.axis).w[size_t(c.cell)] = c.width;
        s.recomputeDerived();
        const CalculationResult r = solve(s);
        EXPECT_EQ(r.outcome, Outcome::IndefiniteSystem) << c.message;
        EXPECT_EQ(r.message, std::string(c.message) +
                                 ": smaller dan 0.001 mm, de kleinste breedte waarmee het programma rekent.\n"
                                 "De berekening wordt niet gestart.");
        EXPECT_FALSE(s.fieldPresent);
    }
    // At the smallest width, and a narrow slab of environment cells, which conducts nothing
    // across itself, the calculation runs.
    ModelStore s;
    test::makeLayeredWall(s, {{5, 1.0f, 100, 4}}, 8, 25);
    s.axis(0).w[2] = 0.001f;
    s.axis(0).w[0] = 0;
    s.recomputeDerived();
    const CalculationResult r = solve(s);
    EXPECT_TRUE(r.succeeded()) << r.message;
    EXPECT_TRUE(r.converged);
}

TEST(SolveDriver, InterruptionKeepsThePartialFieldWithoutSummary)
{
    {
        ModelStore s;
        test::makeLayeredWall(s, {{5, 1.0f, 100, 10}, {6, 0.04f, 50, 5}}, 8, 25, 3, 3);
        CountingPoll poll(40);  // within the iteration
        const CalculationResult r = solve(s, nullptr, &poll);
        EXPECT_TRUE(r.interrupted);
        EXPECT_FALSE(r.converged);
        EXPECT_EQ(r.outcome, Outcome::Success);
        ASSERT_TRUE(s.field);
        EXPECT_TRUE(s.fieldPresent);
        EXPECT_GT(r.iterations, 0);
        EXPECT_EQ(s.summary, ResultSummary{});
        // The per-colour results come from the partial temperatures.
        EXPECT_LT(s.colours[5].tmin, s.colours[5].tmax);
    }
    {
        ModelStore s;
        test::makeLayeredWall(s, {{5, 1.0f, 100, 4}}, 8, 25);
        CountingPoll poll(1);  // the first poll, during set-up
        const CalculationResult r = solve(s, nullptr, &poll);
        EXPECT_TRUE(r.interrupted);
        EXPECT_EQ(r.iterations, 0);
        EXPECT_EQ(s.summary, ResultSummary{});
    }
}

TEST(SolveDriver, ZoneTemperatureIsTheWeightedMeanOfItsSurfaces)
{
    // warm | wall | room (zone) | wall | cold, the two walls alike: the room settles halfway.
    ModelStore s;
    test::zoneWall(s);
    const CalculationResult r = solve(s);
    ASSERT_TRUE(r.succeeded()) << r.message;
    EXPECT_EQ(r.variables, r.corners + 1);
    EXPECT_NEAR(s.colours[7].zoneTemperature, 10.0, 1e-4);
    EXPECT_NEAR((*s.field)[size_t(r.corners)], 10.0, 1e-4);
    // Heat passes through: what enters warm leaves cold, and the zone neither gains nor loses.
    // By hand: R = 1/8 + 0.1/0.5 + 1/4 + 1/4 + 0.1/0.5 + 1/8 = 1.15 m².K/W over 0.2 × 0.2 m²,
    // Q = 0.04 · 20 / 1.15 = 0.695652 W, which enters the zone on one wall and leaves on the other.
    const double Q = 0.04 * 20 / 1.15;
    EXPECT_NEAR(s.colours[1].heatIn, Q, 1e-4 * Q);
    EXPECT_NEAR(s.colours[2].heatOut, Q, 1e-4 * Q);
    EXPECT_NEAR(s.colours[7].heatIn, Q, 1e-4 * Q);
    EXPECT_NEAR(s.colours[7].heatOut, Q, 1e-4 * Q);
    EXPECT_EQ(s.colours[1].heatOut + s.colours[2].heatIn, 0);
}

TEST(SolveDriver, CyclesRunOnlyForCavityRulesWithCyclesEnabled)
{
    auto make = [](ModelStore& s, int ccen) {
        test::makeLayeredWall(s, {{5, 1.0f, 50, 5}, {9, 0.1f, 30, 3}, {6, 1.0f, 50, 5}}, 8, 25, 2, 2);
        ColourEntry& cavity = s.colours[9];
        cavity.type = ColourType::Cavity;
        cavity.rule = 1;  // heat flow along X, width along Y
        s.settings.ccen = ccen;
        s.settings.cycl = 5;
    };
    ModelStore once;
    make(once, 0);
    const CalculationResult r1 = solve(once);
    ASSERT_TRUE(r1.succeeded());
    EXPECT_EQ(r1.cycles, 1);
    EXPECT_EQ(r1.cyclesAllowed, 1);

    ModelStore cycled;
    make(cycled, 1);
    const CalculationResult r2 = solve(cycled);
    ASSERT_TRUE(r2.succeeded()) << r2.message;
    EXPECT_EQ(r2.cyclesAllowed, 5);
    EXPECT_GT(r2.cycles, 1);
    if (r2.cycles < 5) {
        EXPECT_LE(r2.cycleChange, cycled.settings.mxdc);
    }
    EXPECT_TRUE(cycled.modified);  // the rule changed the cavity's conductivity
    EXPECT_NE(cycled.colours[9].lamb, 0.1f);
}

TEST(SolveDriver, ThreadsDoNotChangeTheNumbers)
{
    // A grid larger than one pipeline band per thread and than one share of a sum, with the
    // parallel paths forced on.
    struct Run {
        std::vector<double> x, z;
        int32_t iterations = 0;
        IterationState state;
        std::vector<float> heat;  ///< heat in and out of both environments
    };
    auto run = [](int threads) {
        ParallelSettings par;
        par.threads = threads;
        par.threshold = 0;
        ModelStore s;
        test::makeLayeredWall(s, {{5, 2.0f, 100, 6}, {6, 0.04f, 50, 4}, {7, 50, 10, 2}}, 8, 25, 30, 28);
        s.colours[7].lamb = 50;
        addBlockSteel(s);
        CalculationOptions o;
        o.useStoredSolution = false;
        o.parallel = par;
        const CalculationResult r = test::cappedCalculation(s, o);
        Run out;
        EXPECT_TRUE(r.succeeded());
        EXPECT_EQ(r.threads, threads);  // a count that does not follow the load is kept to the end
        if (!s.field) return out;
        out.x = s.field->values();
        out.iterations = r.iterations;
        out.state = r.state;
        for (int c : {1, 2})
            out.heat.insert(out.heat.end(), {s.colours[size_t(c)].heatIn, s.colours[size_t(c)].heatOut});
        EXPECT_GT(r.variables, 2 * kSumShare);
        SystemMatrix m;
        buildPattern(s, m, nullptr, par);
        assemble(s, m, nullptr, par);
        IncompleteCholesky factor(m, par);
        factor.setup();
        out.z.assign(size_t(m.n), 0.0);
        factor.apply(m.rhs.data(), out.z.data());
        return out;
    };
    const Run one = run(1);
    ASSERT_FALSE(one.x.empty());
    for (int threads : {3, 4}) {
        const Run many = run(threads);
        // The sweeps compute every node exactly as one thread does, and every sum is taken in
        // the same order, so the field and the heat flows are the same to the last bit.
        EXPECT_EQ(one.z, many.z) << threads;
        EXPECT_EQ(one.x, many.x) << threads;
        EXPECT_EQ(one.iterations, many.iterations) << threads;
        EXPECT_EQ(one.state.objectDivergence, many.state.objectDivergence) << threads;
        EXPECT_EQ(one.state.nodeDivergence, many.state.nodeDivergence) << threads;
        EXPECT_EQ(one.heat, many.heat) << threads;
    }
}

}  // namespace
}  // namespace velda
