/*
 * Checks the legend by drawing it for small models onto a surface that records instead of
 * painting, then comparing the recorded swatches and labels. Both are kept in drawing order, so an
 * index into them also tests the order: item labels from the bottom up, then the unit, then the
 * section plane. The fixed text size and the rectangle kRect make the expected pixels simple to
 * work out by hand.
 */
#include "graphics/legend.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/model/colour_palette.h"
#include "graphics/object_lines.h"
#include "graphics/picture_fixture.h"

namespace velda {
namespace {

using namespace testing_models;

// Records the swatches and texts of a legend; text is 10 pixels high and 6 per character.
class RecordingSurface final : public Surface {
public:
    struct Text {
        std::string text;
        int x, y;
    };
    // Filled by fillRect alone; pattern swatches go through fillQuad and are not recorded.
    std::vector<std::pair<PixelRect, Colour>> rects;
    std::vector<Text> texts;

    int width() const override { return 1000; }
    int height() const override { return 1000; }
    void setPixel(int, int, Colour) override {}
    void fillRun(int, int, int, Colour) override {}
    void fillRect(const PixelRect& r, Colour c) override { rects.emplace_back(r, c); }
    void fillQuad(const PointF (&)[4], Colour) override {}
    void fillQuad(const PointF (&)[4], const PatternBrush&) override {}
    void setClip(const PixelRect&) override {}
    void clearClip() override {}
    void setOrigin(int, int) override {}
    int originX() const override { return 0; }
    int originY() const override { return 0; }
    // A fixed size, whatever the font, makes centred positions predictable: text is drawn 5 pixels
    // above the middle of its rectangle.
    TextExtent measureText(const TextFont&, std::string_view t) override { return {int(t.size()) * 6, 10}; }
    void drawText(const TextFont&, int x, int y, std::string_view t, Colour) override
    {
        texts.push_back({std::string(t), x, y});
    }

    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (const Text& t : texts) out.push_back(t.text);
        return out;
    }
};

// A legend rectangle of 300 × 240 pixels: with R = 24 rows each row is 10 pixels.
const PixelRect kRect{0, 0, 300, 240};

// The section adds a row to both counts: 1 + 3 + 2 = 6 and 1 + 3 + max(3, 20) = 24. Row 6 is the
// top edge, and row 6 − 24 = −18 the bottom one.
TEST(LegendGrid, ThreeMaterialsInASection)
{
    const LegendGrid g(kRect, true, 3, 20);
    EXPECT_EQ(g.topRow(), 6);
    EXPECT_EQ(g.rowCount(), 24);
    int x, y;
    g.point(0, 6, x, y);
    EXPECT_EQ(y, 0);
    g.point(0, 0, x, y);
    EXPECT_EQ(y, 60);
    g.point(30, -18, x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 240);
}

// Covers selection, sorting and merging together. The cavity counts as a material and is listed,
// the boundary colour is not, and colour 6 disappears into colour 2 once their names agree too.
TEST(Legend, MaterialsSortedByConductivityWithSectionLabel)
{
    ModelStore s;
    makeModel(s, {1, 1, 1, 1, 1}, {1}, {1}, {{2, 0, 1, 0, 1, 0, 1}});
    defineColour(s, 2, ColourType::Material, 0x0000FF, 1.7f);
    defineColour(s, 3, ColourType::Material, 0x00FF00, 0.04f);
    defineColour(s, 5, ColourType::Cavity, 0xFF0000, 0.2f);
    defineColour(s, 6, ColourType::Material, 0x0000FF, 1.7f);  // equal to 2 but its name
    s.colours[6].name = s.colours[2].name;                     // now fully equal: shown once
    defineColour(s, 9, ColourType::Boundary, 0xFFFF00);
    // The label must come from this side of the cut box, the one that SectionXmin shows.
    s.cutBox.xmin = 4;
    const ColourScale scale = testScale();
    RecordingSurface r;
    drawLegend(r, kRect, LegendInput{s, scale, nullptr, FillMode::Materials, Projection::SectionXmin, 8});
    EXPECT_EQ(r.labels(), (std::vector<std::string>{"0.040", "0.200", "1.700", "[W/mK]", "X = 4"}));
    ASSERT_EQ(r.rects.size(), 3u);
    EXPECT_EQ(r.rects[0].second, s.colours[3].crgb);
    // Swatch i from (5, i + 1) to (12, i): the lowest one spans rows 1..0, pixels 50..60.
    EXPECT_EQ(r.rects[0].first, (PixelRect{50, 50, 120, 60}));
    // "[W/mK]" is centred at row 3.5 (y 25), the label "X = 4" at row 5 (y 10).
    EXPECT_EQ(r.texts[3].y + 5, 25);
    // Adding 5, half the text height, turns the recorded top of a text back into the middle of its
    // rectangle.
    EXPECT_EQ(r.texts[4].y + 5, 10);
}

// Two colours alike in conductivity and colour value must keep a row each as long as
// canonicalColour does not unite them; the last check confirms that 7 stands for itself.
TEST(Legend, EqualConductivityDifferentNamesByColourNumber)
{
    ModelStore s;
    makeModel(s, {1}, {1}, {1}, {{2, 0, 1, 0, 1, 0, 1}});
    defineColour(s, 7, ColourType::Material, 0x0000FF, 0.5f);
    defineColour(s, 4, ColourType::Material, 0x0000FF, 0.5f);
    const ColourScale scale = testScale();
    RecordingSurface r;
    drawLegend(r, kRect, LegendInput{s, scale, nullptr, FillMode::Materials, Projection::Perspective, 8});
    EXPECT_EQ(r.labels(), (std::vector<std::string>{"0.500", "0.500", "[W/mK]"}));
    EXPECT_EQ(canonicalColour(s, 7), 7);
}

// `firstLabels` lists the lowest labels and may stop early; `boxes` fixes how many there are in
// total.
struct ScaleCase {
    float tmin, tmax, tin1;
    int boxes;
    std::vector<std::string> firstLabels;
};

// GoogleTest finds this function by argument lookup and uses it to print the parameter, so it must
// stay in the namespace of ScaleCase.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.tmin << " to " << c.tmax << " by " << c.tin1; }

class TemperatureLegend : public testing::TestWithParam<ScaleCase> {};

TEST_P(TemperatureLegend, LabelsAndBoxes)
{
    const ScaleCase& c = GetParam();
    ModelStore s;
    makeModel(s, {1}, {1}, {1}, {});
    s.ranges.tmin = c.tmin;
    s.ranges.tmax = c.tmax;
    s.ranges.tin1 = c.tin1;
    const ColourScale scale = testScale();
    RecordingSurface r;
    drawLegend(r, kRect, LegendInput{s, scale, nullptr, FillMode::Temperatures, Projection::Perspective, 8});
    EXPECT_EQ(int(r.rects.size()), c.boxes);
    const auto labels = r.labels();
    ASSERT_GE(labels.size(), c.firstLabels.size());
    for (size_t i = 0; i < c.firstLabels.size(); ++i) EXPECT_EQ(labels[i], c.firstLabels[i]);
    EXPECT_EQ(labels.back(), "[°C]");
    // n boxes have n + 1 bounds, and the unit adds one more text; the perspective has no plane
    // label.
    EXPECT_EQ(labels.size(), size_t(c.boxes) + 2);
}

// The second case shows that all labels share the decimals of the longest one, so 0 prints as
// "0.00". In the third, U = 4.5 lies below L0 = 5 and the count truncates to 0, which the legend
// replaces by one box from 4 to 5.
INSTANTIATE_TEST_SUITE_P(Cases, TemperatureLegend,
                         testing::Values(ScaleCase{0, 20, 1, 20, {"0", "1", "2"}},
                                         ScaleCase{0, 1, 0.25f, 4, {"0.00", "0.25", "0.50", "0.75", "1.00"}},
                                         ScaleCase{5, 5, 1, 1, {"4", "5"}}));

// No increment is set here, so the test relies on the model's own being above zero; with any other
// the legend would draw no box.
TEST(Legend, EqualRangeShowsTheMiddleColour)
{
    ModelStore s;
    makeModel(s, {1}, {1}, {1}, {});
    s.ranges.tmin = s.ranges.tmax = 5;
    const ColourScale scale = testScale();
    RecordingSurface r;
    drawLegend(r, kRect, LegendInput{s, scale, nullptr, FillMode::Temperatures, Projection::Perspective, 8});
    ASSERT_EQ(r.rects.size(), 1u);
    EXPECT_EQ(r.rects[0].second, scale.scaleColour(0.5));
}

// Ranges of more boxes than an int holds (a step of 1e-9, a top of 1e19) draw the most boxes the
// legend draws, and a count beyond an int is never converted to one.
TEST(Legend, RangesOfMoreBoxesThanAnIntHoldsDrawTheMost)
{
    struct Case {
        float tmin, tmax, tin1, tin2;
        FillMode mode;
    };
    // The first case asks for 20 / 1e-9 = 2e10 boxes, already beyond a 32-bit int. The last sets a
    // large tin2 because the heat-flow legend counts its strips from that, not from the range.
    const Case cases[] = {
        {0, 20, 1e-9f, 5, FillMode::Temperatures},
        {0, 1e19f, 1, 5, FillMode::Temperatures},
        {-3e38f, 3e38f, 1e-30f, 5, FillMode::Temperatures},
        {0, 20, 1e-9f, 1e30f, FillMode::Fluxes},
    };
    for (const Case& c : cases) {
        ModelStore s;
        makeModel(s, {1}, {1}, {1}, {});
        // Temperature and flux ranges get the same values, so each case works whichever of them
        // its fill mode reads.
        s.ranges.tmin = s.ranges.qmin = c.tmin;
        s.ranges.tmax = s.ranges.qmax = c.tmax;
        s.ranges.tin1 = s.ranges.qin1 = c.tin1;
        s.ranges.tin2 = s.ranges.qin2 = c.tin2;
        const ColourScale scale = testScale();
        RecordingSurface r;
        drawLegend(r, kRect, LegendInput{s, scale, nullptr, c.mode, Projection::Perspective, 8});
        // Only the upper limit is checked; the values appended name the failing case.
        EXPECT_LE(r.rects.size(), 10000u) << c.tmax << " " << c.tin1;
    }
}

// A period of 2·5 in steps of 1 makes 10 strips. The labels 0 to 10 fill indices 0 to 10, which
// puts the unit at 11 and the section plane at 12.
TEST(Legend, HeatFlowsShowOnePeriod)
{
    ModelStore s;
    makeModel(s, {1, 1}, {1, 1}, {1}, {});
    s.ranges.qin1 = 1;
    s.ranges.qin2 = 5;
    const ColourScale scale = testScale();
    RecordingSurface r;
    drawLegend(r, kRect, LegendInput{s, scale, nullptr, FillMode::Fluxes, Projection::SectionZmax, 8});
    ASSERT_EQ(r.rects.size(), 10u);
    EXPECT_EQ(r.rects[5].second, bandColour(5, 1, 5));
    const auto labels = r.labels();
    EXPECT_EQ(labels.front(), "0");
    EXPECT_EQ(labels[10], "10");
    EXPECT_EQ(labels[11], "[W/m]");
    EXPECT_EQ(labels[12], "Z = 1");
}

// Each line of a block is a separate drawText call, so one colour yields two labels and the units
// two more. The second line lies one text height, 10 pixels, below the first.
TEST(Legend, BoundaryConditionsAsBlocks)
{
    ModelStore s;
    makeModel(s, {1}, {1}, {1}, {});
    defineColour(s, 9, ColourType::Boundary, 0xFFFF00, 1, 20, 7.7f);
    const ColourScale scale = testScale();
    RecordingSurface r;
    drawLegend(r, kRect, LegendInput{s, scale, nullptr, FillMode::BoundaryConditions, Projection::Perspective, 8});
    EXPECT_EQ(r.labels(), (std::vector<std::string>{"20.0", "7.70", "[°C]", "[W/m²K]"}));
    EXPECT_EQ(r.texts[1].y - r.texts[0].y, 10);
}

// The step 0.1 has no exact float value, yet its sums must still count one decimal after rounding
// to four.
TEST(LabelDecimals, TrailingZerosDoNotCount)
{
    EXPECT_EQ(labelDecimals(0, 1, 20), 0);
    EXPECT_EQ(labelDecimals(0, 0.25, 4), 2);
    EXPECT_EQ(labelDecimals(0, 0.1, 3), 1);
}

}  // namespace
}  // namespace velda
