#include "core/solver/cavity_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/cell_grid.h"
#include "core/model/model_store.h"
#include "core/solver/solver_test_support.h"

namespace velda {
namespace {

using test::addBlock;

/// A cavity of colour 9 (rule `rule`) inside material 5; widths in mm.
void makeCavity(ModelStore& s, int rule, float thickness, float width)
{
    s.resetModel(ParameterSet{});
    s.grun = 0.001f;
    test::setWidths(s, {20, thickness, 20}, {20, width, 20}, {20, 100, 20});
    test::material(s, 5, 1);
    ColourEntry& c = test::material(s, 9, 0.1f);
    c.type = ColourType::Cavity;
    c.rule = rule;
    addBlock(s, 5, 0, 3, 0, 3, 0, 3);
    addBlock(s, 9, 1, 2, 1, 2, 1, 2);
    s.recomputeDerived();
}

// The conductivities below are worked out by hand from the air-cavity model of EN ISO 10077-2
// with the fresh colour's constants C1 = 0.025, C2 = 0.73, C3 = 1/3. Without measured
// temperatures ΔT = 10 K and Tm = 10 °C, so T = 283.16 K, T³ = 22 703 651 and the radiation term
// is 9.2782e-08 · T³ · (√(r² + 1) + 1 − r) = 2.106491 · (√(r² + 1) + 1 − r) W/(m².K). For a cavity of
// d = 20 mm, C2·(d³·ΔT)^(1/3)/d = 0.73 · 0.04309 / 0.02 = 1.572737 W/(m².K) beats C1/d = 1.25.

TEST(CavityRules, BoundaryRulesSetTheStandardCoefficients)
{
    ModelStore s;
    test::makeLayeredWall(s, {{5, 1, 100, 2}}, 3, 3);
    s.colours[1].rule = 1;
    s.colours[2].rule = 3;
    EXPECT_TRUE(applyRules(s, true, false));
    EXPECT_EQ(s.colours[1].hglo, 7.7f);
    EXPECT_EQ(s.colours[2].hglo, 25.0f);
    EXPECT_TRUE(s.modified);
    s.modified = false;
    EXPECT_FALSE(applyRules(s, false, false));  // nothing changes a second time
    s.colours[1].rule = 0;
    s.colours[1].hglo = 12;
    EXPECT_FALSE(applyRules(s, false, false));
    EXPECT_EQ(s.colours[1].hglo, 12.0f);
    EXPECT_EQ(boundaryRuleCoefficient(2, 1), 5.0f);
}

TEST(CavityRules, EquivalentConductivityOfARectangularCavity)
{
    // Rule 1: heat flow along X (d), width along Y (b); the material around conducts, so neither
    // face across Y is adiabatic.
    // d = 4 mm: C1/d = 6.25 beats C2·(d³·ΔT)^(1/3)/d = 1.5727; r = 0.02, radiation 4.171272.
    // d = 20 mm, b = 200 mm: r = 0.1, radiation 4.012838, so (4.012838 + 1.572737) · 0.02.
    // b = 3 mm, narrower than 5 mm: C1/d only, r = 20/3, radiation 2.263598.
    struct Case {
        int rule;
        float d, b;     // mm
        double lambda;  // W/(m.K)
    };
    for (const Case c : {Case{1, 4, 200, (4.171272 + 6.25) * 0.004}, Case{1, 20, 200, 0.1117115},
                         Case{7, 20, 200, 2 * 0.1117115}, Case{1, 20, 3, (2.263598 + 1.25) * 0.02}}) {
        ModelStore s;
        makeCavity(s, c.rule, c.d, c.b);
        applyRules(s, true, false);
        const ColourEntry& e = s.colours[9];
        const CavityGeometry g = cavityGeometry(s, 9);
        EXPECT_NEAR(g.d, c.d * 1e-3, 1e-7);
        EXPECT_NEAR(g.b, c.b * 1e-3, 1e-7);
        EXPECT_EQ(g.adiabaticFaces, 0);
        EXPECT_NEAR(e.lamb, c.lambda, 2e-6 * c.lambda) << c.rule << " " << c.d << " " << c.b;
    }
}

TEST(CavityRules, AdiabaticFacesAndFillFactor)
{
    {
        // Empty cells beyond both faces across the width axis: aspect ratio 0.
        ModelStore s;
        makeCavity(s, 1, 20, 200);
        s.blocks[0] = Block{5, 0, 3, 1, 2, 0, 3};  // no material above or below the cavity
        s.recomputeDerived();
        applyRules(s, true, true);
        EXPECT_EQ(cavityGeometry(s, 9).adiabaticFaces, 2);
        // Aspect ratio 0: radiation 2 · 2.106491, so (4.212982 + 1.572737) · 0.02.
        EXPECT_NEAR(s.colours[9].lamb, 0.1157144, 2e-6 * 0.1157144);
    }
    {
        // One adiabatic face: the width counts twice.
        ModelStore s;
        makeCavity(s, 1, 20, 200);
        s.blocks[0] = Block{5, 0, 3, 0, 2, 0, 3};
        s.recomputeDerived();
        applyRules(s, true, false);
        const CavityGeometry g = cavityGeometry(s, 9);
        EXPECT_EQ(g.adiabaticFaces, 1);
        // b doubled to 400 mm: r = 0.05, radiation 4.110287, so (4.110287 + 1.572737) · 0.02.
        EXPECT_NEAR(s.colours[9].lamb, 0.1136605, 2e-6 * 0.1136605);
    }
    {
        // An L-shaped cavity filling three quarters of its bounding box.
        ModelStore s;
        s.resetModel(ParameterSet{});
        s.grun = 0.001f;
        test::setWidths(s, {20, 10, 10, 20}, {20, 50, 50, 20}, {20, 100, 20});
        test::material(s, 5, 1);
        ColourEntry& c = test::material(s, 9, 0.1f);
        c.type = ColourType::Cavity;
        c.rule = 1;
        addBlock(s, 5, 0, 4, 0, 4, 0, 3);
        addBlock(s, 9, 1, 3, 1, 2, 1, 2);
        addBlock(s, 9, 1, 2, 2, 3, 1, 2);
        s.recomputeDerived();
        applyRules(s, true, false);
        const CavityGeometry g = cavityGeometry(s, 9);
        EXPECT_NEAR(g.d, std::sqrt(0.75) * 0.020, 1e-7);
        EXPECT_NEAR(g.b, std::sqrt(0.75) * 0.100, 1e-7);
    }
    {
        // A cavity colour without cells conducts nothing.
        ModelStore s;
        makeCavity(s, 1, 20, 200);
        s.blockCount = 1;
        EXPECT_TRUE(applyRules(s, true, false));
        EXPECT_EQ(s.colours[9].lamb, 0.0f);
    }
}

TEST(CavityRules, MeasuredTemperaturesReplaceTheAssumedDifference)
{
    ModelStore s;
    makeCavity(s, 1, 20, 200);
    s.colours[9].tmin = 5;
    s.colours[9].tmax = 15;
    applyRules(s, true, true);
    // Measured ΔT = 10 K and Tm = 10 °C: as assumed.
    EXPECT_NEAR(s.colours[9].lamb, 0.1117115, 2e-6 * 0.1117115);
    s.colours[9].tmin = 20;
    s.colours[9].tmax = 22;
    applyRules(s, false, true);
    // ΔT = 2 K, T = 294.16 K: convection max(1.25, 0.73 · (8e-6 · 2)^(1/3) / 0.02 = 0.919742) = 1.25,
    // radiation 9.2782e-08 · 294.16³ · (√1.01 + 0.9) = 4.498904; (4.498904 + 1.25) · 0.02.
    EXPECT_NEAR(s.colours[9].lamb, 0.1149781, 2e-6 * 0.1149781);
}

}  // namespace
}  // namespace velda
