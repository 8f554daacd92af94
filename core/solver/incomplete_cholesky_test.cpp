#include "core/solver/incomplete_cholesky.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/model/cell_grid.h"
#include "core/model/interruption_poll.h"
#include "core/model/model_store.h"
#include "core/model/temperature_field.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/calculation_outcome.h"
#include "core/solver/discretisation.h"
#include "core/solver/parallel.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"
#include "core/solver/system_matrix.h"

namespace velda {
namespace {

using test::addBlock;
using test::environment;
using test::material;

void wallWithSteelBar(ModelStore& s)
{
    test::makeLayeredWall(s, {{5, 2.0f, 100, 6}, {6, 0.04f, 50, 4}, {7, 50, 10, 2}}, 8, 25, 30, 28);
    s.blocks[s.blockCount++] = Block{7, 7, 17, 3, 5, 2, 4};
}

void roomCrossedBySteel(ModelStore& s)
{
    test::makeLayeredWall(s, {{5, 1.0f, 50, 4}, {8, 1.0f, 40, 3}, {6, 0.5f, 50, 4}}, 8, 25, 12, 10);
    environment(s, 8, 5, 4, ColourType::ZoneBoundary);
    material(s, 7, 50);
    addBlock(s, 7, 2, 10, 3, 5, 2, 4);
    s.recomputeDerived();
}

void cavityWithRules(ModelStore& s)
{
    test::makeLayeredWall(s, {{5, 1.0f, 50, 5}, {9, 0.1f, 30, 3}, {6, 1.0f, 50, 5}}, 8, 25, 6, 5);
    ColourEntry& cavity = s.colours[9];
    cavity.type = ColourType::Cavity;
    cavity.rule = 1;
    s.settings.ccen = 1;
    s.settings.cycl = 5;
}

struct Bits {
    uint64_t hash = 0;
    int32_t zones = 0;
    int cycles = 0;
};

/// The bits of a calculation's field, measures and iteration count.
Bits calculationBits(void (*make)(ModelStore&), int threads)
{
    ModelStore s;
    make(s);
    CalculationOptions o;
    o.useStoredSolution = false;
    o.parallel.threads = threads;
    o.parallel.threshold = 0;  // the parallel paths also on these small grids
    // These take 14 to 40 iterations: a tight cap, so that a slower loop fails at once even with
    // four threads on a loaded machine.
    const CalculationResult r = test::cappedCalculation(s, o, 200);
    EXPECT_TRUE(r.succeeded()) << r.message;
    if (!s.field) return {};
    test::BitHash h;
    for (double t : s.field->values()) h.add(t);
    h.add(r.iterations);
    h.add(r.cycles);
    h.add(r.state.maxDeltaT);
    h.add(r.state.objectDivergence);
    h.add(r.state.nodeDivergence);
    return {h.value(), r.variables - r.corners, r.cycles};
}

TEST(IncompleteCholesky, CalculationsKeepTheirBits)
{
    // The fields of these calculations with the incomplete Cholesky factor, to the last bit, on
    // one thread and on several: a change meant to keep the numbers (of the factor, the sweeps,
    // the loop or the order of a sum) shows here when it does not. A deliberate change of the
    // numbers (of the assembly, say) recomputes these values.
    struct Case {
        const char* name;
        void (*make)(ModelStore&);
        uint64_t hash;
        int32_t zones;
        bool cycles;  ///< more than one cycle
    };
    const Case cases[] = {
        {"wall with a steel bar", wallWithSteelBar, 0xd2f3288cf9d8d958, 0, false},
        {"room crossed by steel", roomCrossedBySteel, 0x541621e1ceb33158, 1, false},
        {"cavity with rules, several cycles", cavityWithRules, 0x5a897199883561aa, 0, true},
    };
    for (const Case& c : cases)
        for (int threads : {1, 4}) {
            const Bits bits = calculationBits(c.make, threads);
            char text[32];
            std::snprintf(text, sizeof text, "0x%016" PRIx64, bits.hash);
            EXPECT_EQ(bits.hash, c.hash) << c.name << ", " << threads << " threads: " << text;
            EXPECT_EQ(bits.zones, c.zones) << c.name;
            EXPECT_EQ(bits.cycles > 1, c.cycles) << c.name;
        }
}

TEST(IncompleteCholesky, SetupStopsWhenInterrupted)
{
    struct Stop : InterruptionPoll {
        bool interruptRequested() override { return true; }
    } stop;
    ModelStore s;
    wallWithSteelBar(s);
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    numberNodes(s);
    SystemMatrix m;
    buildPattern(s, m);
    assemble(s, m);
    IncompleteCholesky factor(m);
    EXPECT_THROW(factor.setup(&stop), CalculationInterrupted);
    // Without a poll the same factor is made, and applied to b it gives a positive r·z.
    factor.setup();
    std::vector<double> z(size_t(m.n));
    EXPECT_GT(factor.apply(m.rhs.data(), z.data()), 0);
}

}  // namespace
}  // namespace velda
