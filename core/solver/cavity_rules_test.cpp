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

/// The conductivity of the air-cavity model for thickness d, width b (m), aspect ratio factor.
double expected(const ColourEntry& c, double d, double b, double dT, double tm, double r)
{
    const double h1 = c.con1 / d, h2 = c.con2 * std::pow(d * d * d * dT, double(c.con3)) / d;
    const double ha = b >= 0.005 ? std::max(h1, h2) : h1;
    const double t = tm + 273.16;
    return (9.2782e-08 * t * t * t * (std::sqrt(r * r + 1) + 1 - r) + ha) * d;
}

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
    struct Case {
        int rule;
        float d, b;  // mm
    };
    for (const Case c : {Case{1, 4, 200}, Case{1, 20, 200}, Case{7, 20, 200}, Case{1, 20, 3}}) {
        ModelStore s;
        makeCavity(s, c.rule, c.d, c.b);
        applyRules(s, true, false);
        const ColourEntry& e = s.colours[9];
        const CavityGeometry g = cavityGeometry(s, 9);
        EXPECT_NEAR(g.d, c.d * 1e-3, 1e-7);
        EXPECT_NEAR(g.b, c.b * 1e-3, 1e-7);
        EXPECT_EQ(g.adiabaticFaces, 0);
        double want = expected(e, c.d * 1e-3, c.b * 1e-3, s.settings.dtas, 10, c.d / c.b);
        if (c.rule >= 7) want *= 2;
        EXPECT_NEAR(e.lamb, want, 1e-6 * want) << c.rule << " " << c.d;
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
        const double want = expected(s.colours[9], 0.02, 0.2, s.settings.dtas, 10, 0.02 / 0.4);
        EXPECT_NEAR(s.colours[9].lamb, want, 1e-6 * want);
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
    const double want = expected(s.colours[9], 0.02, 0.2, 10, 10, 0.1);
    EXPECT_NEAR(s.colours[9].lamb, want, 1e-6 * want);
    s.colours[9].tmin = 20;
    s.colours[9].tmax = 22;
    applyRules(s, false, true);
    const double warmer = expected(s.colours[9], 0.02, 0.2, 2, 21, 0.1);
    EXPECT_NEAR(s.colours[9].lamb, warmer, 1e-6 * warmer);
}

}  // namespace
}  // namespace velda
