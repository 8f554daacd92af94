#include "core/model/grid_grading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "core/model/cell_grid.h"
#include "core/model/grid_planes.h"
#include "core/model/line_reader.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

using test::RecordingSink;

// ---- The grading rule on plane lists.

struct GradeCase {
    const char* name;
    std::vector<double> planes;
    std::vector<bool> boundary;
    GridGrading grading;
    std::vector<double> expected;  ///< the planes it must give; empty: only the rule is checked
};

void PrintTo(const GradeCase& c, std::ostream* os) { *os << c.name; }

class GradePlanesTest : public ::testing::TestWithParam<GradeCase> {};

TEST_P(GradePlanesTest, KeepsEveryPlaneAndFollowsTheRule)
{
    const GradeCase& c = GetParam();
    const std::vector<double> p = gradePlanes(c.planes, c.boundary, c.grading, 1000);
    ASSERT_FALSE(p.empty());
    ASSERT_TRUE(std::is_sorted(p.begin(), p.end()));
    for (double old : c.planes) EXPECT_NE(std::find(p.begin(), p.end(), old), p.end()) << "plane " << old << " lost";
    const double slack = 1 + 1e-6;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const double w = p[i + 1] - p[i];
        EXPECT_GT(w, 0) << i;
        EXPECT_LE(w, c.grading.maxCell * slack) << "cell " << i;
        if (i + 2 < p.size()) {
            const double next = p[i + 2] - p[i + 1];
            EXPECT_LE(std::max(w, next) / std::min(w, next), c.grading.ratio * slack) << "cells " << i << ", " << i + 1;
        }
    }
    for (size_t b = 0; b < c.boundary.size(); ++b) {
        if (!c.boundary[b]) continue;
        const size_t at = size_t(std::find(p.begin(), p.end(), c.planes[b]) - p.begin());
        if (at > 0) {
            EXPECT_LE(p[at] - p[at - 1], c.grading.boundaryCell * slack) << "before boundary " << b;
        }
        if (at + 1 < p.size()) {
            EXPECT_LE(p[at + 1] - p[at], c.grading.boundaryCell * slack) << "after boundary " << b;
        }
    }
    if (!c.expected.empty()) {
        ASSERT_EQ(p.size(), c.expected.size());
        for (size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], c.expected[i], 1e-9) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GradePlanesTest,
    ::testing::Values(
        // A grid that follows the rule is left as it is.
        GradeCase{"AlreadyGraded", {0, 10, 20, 30}, {}, {10, 1.5, 0}, {0, 10, 20, 30}},
        GradeCase{"OneCellUnderTheLargest", {0, 50}, {}, {100, 1.5, 0}, {0, 50}},
        // A long cell with nothing small beside it: equal cells.
        GradeCase{"EvenSplit", {0, 100}, {}, {30, 1.5, 0}, {0, 25, 50, 75, 100}},
        // A thin layer: the cells beside it double up to the largest; the last one takes the rest.
        GradeCase{"ThinLayerGradesOut", {0, 1, 101}, {}, {50, 2, 0}, {0, 1, 3, 7, 15, 31, 63, 101}},
        // The same from the other side: the rule has no direction.
        GradeCase{"ThinLayerAtTheEnd", {0, 100, 101}, {}, {50, 2, 0}, {0, 38, 70, 86, 94, 98, 100, 101}},
        // A material boundary with its own cell size: both sides grade away from it.
        GradeCase{
            "BoundaryCell", {0, 100, 200}, {false, true, false}, {40, 2, 10}, {0, 35, 70, 90, 100, 110, 130, 165, 200}},
        // A boundary cell larger than the largest cell is the largest cell.
        GradeCase{"BoundaryCellAboveTheLargest", {0, 100}, {true, false}, {25, 1.5, 60}, {0, 25, 50, 75, 100}},
        // An unsplit cell of 10 beside 15 breaks a tight ratio: both sides are split until their
        // cells meet within it.
        GradeCase{"TightRatioSplitsBothSides", {0, 10, 25}, {}, {100, 1.2, 0}, {0, 5, 10, 15, 20, 25}},
        // Awkward decimals, several thin layers close together, a boundary among them.
        GradeCase{"ThinLayersAndDecimals",
                  {0, 0.1, 0.35, 0.352, 0.5, 1.7, 1.71, 3.0},
                  {false, true, false, true, false, true, false, false},
                  {0.07, 1.3, 0.02},
                  {}},
        GradeCase{"RatioCloseToOne", {0, 3, 7, 7.5, 20}, {}, {2, 1.05, 0}, {}}),
    [](const ::testing::TestParamInfo<GradeCase>& info) { return std::string(info.param.name); });

TEST(GradePlanes, AddsNoMoreCellsThanTheRuleNeeds)
{
    // 1 mm beside 1 m with ratio 1.5 and at most 100: the widths 1.5, 2.25, ... reach 100 in
    // about ten cells, and the rest is cells of 100.
    const std::vector<double> p = gradePlanes({0, 1, 1001}, {}, {100, 1.5, 0}, 1000);
    ASSERT_FALSE(p.empty());
    EXPECT_LE(p.size(), 2u + 11u + 10u);
    EXPECT_GE(p.size(), 2u + 8u + 8u);
}

TEST(GradePlanes, RefusesBeyondTheLimitAndAnInvalidGrading)
{
    EXPECT_TRUE(gradePlanes({0, 1000}, {}, {1, 1.5, 0}, 999).empty());
    EXPECT_EQ(gradePlanes({0, 1000}, {}, {1, 1.5, 0}, 1000).size(), 1001u);
    EXPECT_TRUE(gradePlanes({0, 0.001, 1000}, {}, {100, 1.0001, 0}, 1000).empty());
    EXPECT_TRUE(gradePlanes({0, 10}, {}, {0, 1.5, 0}, 1000).empty());
    EXPECT_TRUE(gradePlanes({0, 10}, {}, {5, 1, 0}, 1000).empty());
    EXPECT_TRUE(gradePlanes({0, 10}, {}, {5, 1.5, -1}, 1000).empty());
}

// ---- The plane lists of the reference cases.

TEST(GradedPlanes, ThroughEveryKeyFineAtTheFocusAndCoarseAway)
{
    const std::vector<double> p = gradedPlanes({0, 1.5, 15, 500}, {0, 15}, 1.0, 1.3, 40);
    for (double key : {0.0, 1.5, 15.0, 500.0}) EXPECT_NE(std::find(p.begin(), p.end(), key), p.end()) << key;
    ASSERT_TRUE(std::is_sorted(p.begin(), p.end()));
    double widest = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const double w = p[i + 1] - p[i];
        EXPECT_GT(w, 0);
        EXPECT_LE(w, 40 * 1.05);
        if (i + 2 < p.size()) {
            EXPECT_LT((p[i + 2] - p[i + 1]) / w, 2.0) << i;  // no jumps
        }
        widest = std::max(widest, w);
    }
    EXPECT_LE(p[1] - p[0], 1.0);  // 1.5 mm at the focus: two cells
    EXPECT_GT(widest, 30);        // far from it the cells reach the coarse width
}

TEST(GradedPlanes, RefinementHalvesEveryCell)
{
    const std::vector<double> base{0, 1, 3, 7};
    EXPECT_EQ(refinedPlanes(base, 0), base);
    EXPECT_EQ(refinedPlanes(base, 1), (std::vector<double>{0, 0.5, 1, 2, 3, 5, 7}));
    EXPECT_EQ(refinedPlanes(base, 2).size(), 13u);
}

// ---- Grading a model.

/// The balcony example: a slab through an insulated cavity wall, 25 x 12 x 24 cells.
void readBalcony(ModelStore& s)
{
    std::string bytes;
    ASSERT_TRUE(readFileBytes(std::string(VELDA_SOURCE_DIR) + "/examples/balcony.vdt", bytes));
    ASSERT_TRUE(readModelText(s, ParameterSet{}, bytes, "balcony.vdt", false));
}

/// The coordinates of every plane index that a block, the cut box or a flanking element holds.
std::vector<float> heldCoordinates(const ModelStore& s)
{
    std::vector<float> out;
    for (const Block* b = s.blockBegin(); b != s.blockEnd(); ++b)
        for (float c : {s.planeCoordinate(0, b->x1), s.planeCoordinate(0, b->x2), s.planeCoordinate(1, b->y1),
                        s.planeCoordinate(1, b->y2), s.planeCoordinate(2, b->z1), s.planeCoordinate(2, b->z2)})
            out.push_back(c);
    const CutBox& k = s.cutBox;
    for (float c : {s.planeCoordinate(0, k.xmin), s.planeCoordinate(0, k.xmax), s.planeCoordinate(1, k.ymin),
                    s.planeCoordinate(1, k.ymax), s.planeCoordinate(2, k.zmin), s.planeCoordinate(2, k.zmax)})
        out.push_back(c);
    for (const FlankingElement& f : s.flanking)
        for (size_t i = 0; i < 6; ++i) {
            out.push_back(s.planeCoordinate(int(i / 2), f.area[i]));
            out.push_back(s.planeCoordinate(int(i / 2), f.uline[i]));
        }
    return out;
}

TEST(GradeGrid, TheBalconyKeepsEveryExtentExactly)
{
    ModelStore s;
    readBalcony(s);
    const std::vector<float> before = heldCoordinates(s);
    const double A = s.flanking[0].A, U = s.flanking[0].U;
    const CellGrid painted = paintCellGrid(s);
    std::vector<std::vector<float>> oldPlanes(3);
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i <= s.axis(a).n; ++i) oldPlanes[size_t(a)].push_back(s.planeCoordinate(a, i));

    RecordingSink sink;
    int added = 0;
    ASSERT_TRUE(gradeGrid(s, {40, 1.3, 10}, {true, true, true}, sink, &added)) << sink.messages.front();
    EXPECT_TRUE(sink.ids.empty());
    EXPECT_GT(added, 0);
    EXPECT_EQ(int(s.nx()) + s.ny() + s.nz(), 25 + 12 + 24 + added);
    EXPECT_TRUE(s.modified);
    EXPECT_EQ(heldCoordinates(s), before);  // float for float
    EXPECT_DOUBLE_EQ(s.flanking[0].A, A);
    EXPECT_NEAR(s.flanking[0].U, U, 1e-6 * U);
    for (int a = 0; a < 3; ++a) {
        // Every old plane is still there, at its coordinate to the bit.
        const Axis& ax = s.axis(a);
        std::vector<float> now;
        for (int i = 0; i <= ax.n; ++i) now.push_back(ax.planeCoordinate(i));
        for (float c : oldPlanes[size_t(a)])
            EXPECT_NE(std::find(now.begin(), now.end(), c), now.end()) << "axis " << a << " plane " << c;
        for (int i = 0; i < ax.n; ++i) EXPECT_LE(ax.w[size_t(i)], 40 * (1 + 1e-6)) << a << ": " << i;
    }
    // Every new cell paints the colour of the old cell it lies in.
    const CellGrid fine = paintCellGrid(s);
    auto oldCell = [&](int a, int i) {
        const float mid = (s.planeCoordinate(a, i) + s.planeCoordinate(a, i + 1)) / 2;
        const std::vector<float>& p = oldPlanes[size_t(a)];
        return int(std::upper_bound(p.begin(), p.end(), mid) - p.begin()) - 1;
    };
    for (int k = 0; k < s.nz(); k += 3)
        for (int j = 0; j < s.ny(); ++j)
            for (int i = 0; i < s.nx(); ++i)
                ASSERT_EQ(fine.at(i, j, k), painted.at(oldCell(0, i), oldCell(1, j), oldCell(2, k))) << i << j << k;
}

TEST(GradeGrid, ATwoDimensionalModelStaysOneCellThickByDefault)
{
    ModelStore s;
    test::makeDetailA(s);  // X 10, 20, 10; Y one cell of 100; Z 30, 30
    RecordingSink sink;
    int added = 0;
    ASSERT_TRUE(gradeGrid(s, {8, 1.5, 0}, defaultRefineAxes(s), sink, &added));
    EXPECT_EQ(s.ny(), 1);
    EXPECT_EQ(s.nx(), 2 + 3 + 2);  // 10 into two, 20 into three, 10 into two
    EXPECT_EQ(s.nz(), 4 + 4);
    EXPECT_EQ(added, 4 + 6);
    EXPECT_FLOAT_EQ(s.extents.X, 40);
}

TEST(GradeGrid, AGradedGridIsLeftUnchanged)
{
    ModelStore s;
    test::makeDetailA(s);
    RecordingSink sink;
    int added = -1;
    ASSERT_TRUE(gradeGrid(s, {100, 2, 0}, {true, false, true}, sink, &added));
    EXPECT_EQ(added, 0);
    EXPECT_FALSE(s.modified);
    EXPECT_EQ(s.nx(), 3);
}

struct RefusedGrading {
    const char* name;
    GridGrading grading;
    int message;
};
void PrintTo(const RefusedGrading& c, std::ostream* os) { *os << c.name; }

class RefusedGradingTest : public ::testing::TestWithParam<RefusedGrading> {};

TEST_P(RefusedGradingTest, ChangesNothing)
{
    ModelStore s(Capacities{20, 10, 1000});
    test::makeDetailA(s);
    const std::string before = modelFileText(s);
    RecordingSink sink;
    EXPECT_FALSE(gradeGrid(s, GetParam().grading, {true, true, true}, sink));
    EXPECT_EQ(sink.ids, std::vector<int>{GetParam().message});
    EXPECT_EQ(modelFileText(s), before);
    EXPECT_FALSE(s.modified);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedGradingTest,
    ::testing::Values(RefusedGrading{"ZeroLargestCell", {0, 1.5, 0}, MsgGradeBadMaxCell},
                      RefusedGrading{"NotANumber", {std::nan(""), 1.5, 0}, MsgGradeBadMaxCell},
                      RefusedGrading{"RatioOne", {5, 1, 0}, MsgGradeBadRatio},
                      RefusedGrading{"NegativeBoundaryCell", {5, 1.5, -2}, MsgGradeBadBoundaryCell},
                      // X needs 40 cells of 1, more than mcrd 20; Y alone would fit.
                      RefusedGrading{"BeyondMcrd", {1, 1.5, 0}, MsgTooManyCells}),
    [](const ::testing::TestParamInfo<RefusedGrading>& info) { return std::string(info.param.name); });

TEST(MaterialBoundaryPlanes, WhereTheColourChangesAsPainted)
{
    ModelStore s(Capacities{12, 10, 1000});
    s.resetModel(ParameterSet{});
    test::setWidths(s, {1, 1, 1, 1, 1}, {1, 1}, {1});
    s.blockCount = 3;
    s.blocks[0] = Block{3, 0, 5, 0, 2, 0, 1};  // everything colour 3
    s.blocks[1] = Block{7, 1, 2, 0, 1, 0, 1};  // X cell 1, Y cell 0: colour 7
    s.blocks[2] = Block{3, 0, 2, 0, 2, 0, 1};  // painted over it again: the change at X 1..2 is gone
    s.recomputeDerived();
    EXPECT_EQ(materialBoundaryPlanes(s, AxisX), (std::vector<bool>{false, false, false, false, false, false}));
    s.blocks[2] = Block{5, 3, 5, 1, 2, 0, 1};  // X cells 3..4 of Y cell 1
    s.recomputeDerived();
    EXPECT_EQ(materialBoundaryPlanes(s, AxisX), (std::vector<bool>{false, true, true, true, false, false}));
    EXPECT_EQ(materialBoundaryPlanes(s, AxisY), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(materialBoundaryPlanes(s, AxisZ), (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace velda
