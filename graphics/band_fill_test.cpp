/*
 * Checks the band cutting by the triangles it emits, without a pass or a surface. Each test gives
 * corner values on a 10 by 10 square to cut, which records what the sink receives in order;
 * several then reduce the triangles to their run of colours and compare that with the expected
 * one.
 */
#include "graphics/band_fill.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/model/colour_palette.h"
#include "graphics/level_step.h"
#include "graphics/picture_fixture.h"

namespace velda {
namespace {

struct Triangle {
    ScreenPoint p[3];
    Colour colour;
};

// The corners run (0, 0), (10, 0), (10, 10), (0, 10), so a crossing at fraction t of edge 0 lies
// at x = 10t.
std::vector<Triangle> cut(const double (&f)[4], const DisplayRanges& r, bool flux = false, bool heatFlow = false)
{
    static const ColourScale scale = testing_models::testScale();
    const ScreenPoint p[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    std::vector<Triangle> out;
    cutQuadIntoBands(f, p, r, flux, heatFlow, scale,
                     [&](const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, Colour colour) {
                         out.push_back({{a, b, c}, colour});
                     });
    return out;
}

// Merges neighbours of equal colour and keeps the order of emission, so two adjacent bands that
// share a colour count as one.
std::vector<Colour> colours(const std::vector<Triangle>& ts)
{
    std::vector<Colour> c;
    for (const Triangle& t : ts)
        if (c.empty() || c.back() != t.colour) c.push_back(t.colour);
    return c;
}

TEST(BandFill, BelowTheFirstMultipleIsGrey)
{
    DisplayRanges r{};
    r.tmin = 0.5f;
    const double f[4] = {0.7, 1.5, 3.2, 2.0};
    const ColourScale scale = testing_models::testScale();
    const std::vector<Colour> expected = {kScaleOutsideColour, scale.scaleColour(0.5 / 19.5),
                                          scale.scaleColour(1.5 / 19.5), scale.scaleColour(2.5 / 19.5)};
    EXPECT_EQ(colours(cut(f, r)), expected);
}

// The range lifts lo to 10 while hi stays 3, so U = 3.5 lies below L = 10: no coloured band is
// cut, and the grey one below 10 takes the whole quad.
TEST(BandFill, WhollyBelowTheRangeIsOneGreyBand)
{
    DisplayRanges r{};
    r.tmin = 10;
    const double f[4] = {1, 2, 3, 2};
    const auto ts = cut(f, r);
    ASSERT_FALSE(ts.empty());
    EXPECT_EQ(colours(ts), std::vector<Colour>{kScaleOutsideColour});
}

TEST(BandFill, AboveTheLastBandIsGrey)
{
    const double f[4] = {18.2, 25, 22, 19.5};
    const auto c = colours(cut(f, DisplayRanges{}));
    const ColourScale scale = testing_models::testScale();
    // [18, 19] and [19, 20] (both the top colour of this five-colour scale), then grey above 20.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], scale.scaleColour(19.0 / 20));
    EXPECT_EQ(c.back(), kScaleOutsideColour);
}

TEST(BandFill, ZeroFluxIsGrey)
{
    const double f[4] = {0, 0, 0, 0};
    const auto ts = cut(f, DisplayRanges{}, true);
    // Four corners and no crossings make one fan of two triangles.
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(ts[0].colour, kScaleOutsideColour);
}

TEST(BandFill, SaddleBandSplitsIntoTwoQuadrilaterals)
{
    DisplayRanges r{};
    // With these limits L = 4 and U drops from 7 to 5, which leaves one coloured band.
    r.tin1 = 2;
    r.tmin = 4;
    r.tmax = 6;
    // Only the band [4, 6]: cut it directly through a range that holds just this band.
    const double f[4] = {0, 10, 0, 10};
    const auto ts = cut(f, r);
    // Grey below 4, band [4, 6], grey above 6; the middle band gives two fans of two triangles.
    std::vector<Triangle> band;
    for (const Triangle& t : ts)
        if (t.colour != kScaleOutsideColour) band.push_back(t);
    ASSERT_EQ(band.size(), 4u);
    // First fan: points on edges 0 and 1 around corner 1 (10, 0).
    for (int i = 0; i < 2; ++i)
        for (const ScreenPoint& p : band[size_t(i)].p) EXPECT_TRUE(p.x >= 4 - 1e-9 && p.y <= 6 + 1e-9);
    for (int i = 2; i < 4; ++i)
        for (const ScreenPoint& p : band[size_t(i)].p) EXPECT_TRUE(p.x <= 6 + 1e-9 && p.y >= 4 - 1e-9);
}

// U is 2.5, so the strips start at 0, 1 and 2. The 1e37 corners lie above the 1e36 mark for
// undefined values and give grey.
TEST(BandFill, HeatFlowStripsUseBandColours)
{
    DisplayRanges r{};
    r.tin1 = 1;
    r.tin2 = 5;
    const double f[4] = {0.2, 2.5, 2.5, 0.2};
    const std::vector<Colour> expected = {bandColour(0, 1, 5), bandColour(1, 1, 5), bandColour(2, 1, 5)};
    EXPECT_EQ(colours(cut(f, r, true, true)), expected);
    const double undefined[4] = {1e37, 1e37, 1e37, 1e37};
    EXPECT_EQ(colours(cut(undefined, r, true, true)), std::vector<Colour>{kScaleOutsideColour});
}

// At an increment of 0.001 the temperature range of 2,000,000 spans about 2e9 multiples, so the
// level count has to be capped.
TEST(BandFill, BandsAreBoundedByTheirCount)
{
    DisplayRanges r{};
    r.tmin = -1e6f;
    r.tmax = 1e6f;
    r.tin1 = 1e-3f;
    const double wide[4] = {-1e6, 1e6, 1e6, -1e6};
    const double huge[4] = {0, 1e30, 1e30, 0};
    const struct {
        const char* name;
        const double (&f)[4];
        bool flux, heatFlow;
    } cases[] = {{"temperatures", wide, false, false}, {"heat flows", huge, true, true}};
    for (const auto& c : cases) {
        const auto bands = cut(c.f, r, c.flux, c.heatFlow);
        EXPECT_GT(bands.size(), 0u) << c.name;
        // Each band of a quad gives a few triangles.
        EXPECT_LE(bands.size(), size_t(8 * (kMaxLevelsPerQuad + 3))) << c.name;
    }
}

}  // namespace
}  // namespace velda
