#include "graphics/contour.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/level_step.h"
#include "graphics/picture_fixture.h"

namespace velda {
namespace {

struct Segment {
    ScreenPoint a, b;
    Pen pen;
};

std::vector<Segment> contour(const double (&f)[4], const DisplayRanges& r, const LineStyleSet& styles,
                             bool flux = false)
{
    const ScreenPoint p[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    std::vector<Segment> out;
    contourQuad(f, p, r, styles, flux, [&](const ScreenPoint& a, const ScreenPoint& b, const Pen& pen) {
        out.push_back({a, b, pen});
    });
    return out;
}

LineStyleSet styles()
{
    LineStyleSet s;
    s.colour[LineStyleSet::Isotherm1] = 1;
    s.colour[LineStyleSet::Isotherm2] = 2;
    s.width[LineStyleSet::Isotherm1] = 1;
    s.width[LineStyleSet::Isotherm2] = 3;
    return s;
}

TEST(ContourQuad, LevelsOneToSevenWithFiveInTheSecondStyle)
{
    const double f[4] = {0.5, 3.2, 7.9, 4.0};
    const DisplayRanges r{};  // 0..20, increments 1 and 5
    const auto segs = contour(f, r, styles());
    ASSERT_EQ(segs.size(), 7u);
    for (size_t i = 0; i < segs.size(); ++i) {
        const bool second = i == 4;  // level 5
        EXPECT_EQ(segs[i].pen.colour, second ? 2u : 1u) << i;
        EXPECT_EQ(segs[i].pen.width, second ? 3 : 1);
    }
}

TEST(ContourQuad, RangeLimitsTheLevels)
{
    const double f[4] = {0.5, 3.2, 7.9, 4.0};
    DisplayRanges r{};
    r.tmin = 2;
    r.tmax = 6;
    EXPECT_EQ(contour(f, r, styles()).size(), 5u);  // 2..6
}

TEST(ContourQuad, LevelOnACornerIsTracedJustBesideIt)
{
    const double f[4] = {0.5, 3.2, 7.9, 4.0};
    DisplayRanges r{};
    r.tmin = 4;
    r.tmax = 4;
    const auto segs = contour(f, r, styles());
    ASSERT_EQ(segs.size(), 1u);
    // Level 4.0001 crosses edge 2 (7.9 → 4.0) just before corner 3 at (0, 10).
    EXPECT_NEAR(segs[0].b.x, 10 * (4.0001 - 4.0) / (7.9 - 4.0), 1e-6);
}

TEST(ContourQuad, SaddleJoinsEdgesZeroOneAndTwoThree)
{
    const double f[4] = {0, 10, 0, 10};
    DisplayRanges r{};
    r.tmin = 5;
    r.tmax = 5;
    const auto segs = contour(f, r, styles());
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_DOUBLE_EQ(segs[0].a.x, 5);   // edge 0 at its middle
    EXPECT_DOUBLE_EQ(segs[0].b.x, 10);  // edge 1
    EXPECT_DOUBLE_EQ(segs[0].b.y, 5);
    EXPECT_DOUBLE_EQ(segs[1].a.y, 10);  // edge 2
    EXPECT_DOUBLE_EQ(segs[1].b.x, 0);   // edge 3
}

TEST(ContourQuad, ZeroFirstWidthLeavesOnlySecondIncrements)
{
    const double f[4] = {0.5, 3.2, 7.9, 4.0};
    LineStyleSet s = styles();
    s.width[LineStyleSet::Isotherm1] = 0;
    const auto segs = contour(f, DisplayRanges{}, s);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].pen.colour, 2u);
}

TEST(ContourQuad, NegativeLevelsAndUndefinedFluxes)
{
    const double f[4] = {-7, -3, -4, -6};
    DisplayRanges r{};
    r.tmin = -10;
    const auto segs = contour(f, r, styles());
    // −7 (on corner 0, traced at −6.9999), −6, −5, −4; −3 is traced at −2.9999, above every corner.
    ASSERT_EQ(segs.size(), 4u);
    EXPECT_EQ(segs[2].pen.colour, 2u);  // −5 is a second-increment level
    EXPECT_EQ(segs[1].pen.colour, 1u);
    const double undefined[4] = {1e37, 1e37, 1e37, 1e37};
    EXPECT_TRUE(contour(undefined, r, styles(), true).empty());
}

TEST(ContourQuad, LevelsAreBoundedByTheirCount)
{
    // Huge values (a damaged field, tiny cells) or a tiny increment: at most kMaxLevelsPerQuad
    // levels, at a whole multiple of the increment, and the call returns at once.
    struct Case {
        const char* name;
        double f[4];
        float tmin, tmax, tin1;
        bool flux;
    };
    const Case cases[] = {
        {"flux of 1e30", {0, 1e30, 1e30, 0}, 0, 20, 1, true},
        {"flux of 1e12", {0, 1e12, 2e12, 0}, 0, 20, 1, true},
        {"increment 1e-30", {0.5, 3.2, 7.9, 4.0}, 0, 20, 1e-30f, false},
        {"increment 1e-6 over a wide range", {-1e6, 1e6, 1e6, -1e6}, -1e6f, 1e6f, 1e-6f, false},
    };
    for (const Case& c : cases) {
        DisplayRanges r{};
        r.tmin = c.tmin, r.tmax = c.tmax, r.tin1 = c.tin1;
        const auto segs = contour(c.f, r, styles(), c.flux);
        EXPECT_GT(segs.size(), 0u) << c.name;
        EXPECT_LE(segs.size(), size_t(2 * (kMaxLevelsPerQuad + 1))) << c.name;
    }
    EXPECT_EQ(levelStep(0, 5000, 1), 5);
    EXPECT_EQ(levelStep(0, 20, 1), 1);
}

TEST(SurfaceFlux, MaterialAgainstABoundary)
{
    ModelStore s;
    using namespace testing_models;
    makeModel(s, {1, 1}, {1, 1}, {1, 1}, {{2, 0, 1, 0, 2, 0, 2}, {9, 1, 2, 0, 2, 0, 2}});
    defineColour(s, 2, ColourType::Material, 0xFF, 1);
    defineColour(s, 9, ColourType::Boundary, 0xFF00, 1, 20, 8);
    makeField(s, [](double, double, double) { return 15.0; });
    // Node (1, 1, 1) on the +X face of the material: every counted cell gives 8·(20 − 15).
    EXPECT_DOUBLE_EQ(surfaceFlux(s, 1, 1, 1, 1), 40.0);
    // Through the material the same node sees a uniform field: no flux.
    EXPECT_DOUBLE_EQ(surfaceFlux(s, 1, 1, 1, 0), 0.0);
}

TEST(SurfaceFlux, ConductionBetweenMaterials)
{
    ModelStore s;
    using namespace testing_models;
    makeModel(s, {1, 1}, {1}, {1}, {{2, 0, 1, 0, 1, 0, 1}, {3, 1, 2, 0, 1, 0, 1}});
    defineColour(s, 2, ColourType::Material, 0xFF, 2);
    defineColour(s, 3, ColourType::Material, 0xFF00, 1);
    makeField(s, [](double x, double, double) { return 10.0 * x; });
    // (λin (T0 − Tin)/din + λout (Tout − T0)/dout) / 2 with inside cell 1 (λ 1) and outside 0 (λ 2).
    EXPECT_DOUBLE_EQ(surfaceFlux(s, 1, 0, 0, 0), (1 * (10 - 20) + 2 * (0 - 10)) / 2.0);
}

}  // namespace
}  // namespace velda
