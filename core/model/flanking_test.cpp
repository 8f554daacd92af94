#include "core/model/flanking.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/model/cell_grid.h"
#include "core/model/line_reader.h"
#include "core/model/model_file.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

TEST(Flanking, AreaOfTheBoxInItsPlane)
{
    ModelStore s;
    s.resetModel(ParameterSet{});
    test::setWidths(s, std::vector<float>(8, 10), std::vector<float>(4, 10), std::vector<float>(6, 10));
    s.grun = 0.01f;
    s.flanking[0].area = {2, 6, 0, 3, 4, 4};
    s.flanking[1].area = {2, 6, 0, 3, 4, 5};  // three extents: no plane
    s.flanking[2].area = {2, 2, 1, 1, 0, 6};  // a line
    s.recomputeDerived();
    EXPECT_NEAR(s.flanking[0].A, 0.12, 1e-7);  // grun is a float
    EXPECT_EQ(s.flanking[1].A, 0.0);
    EXPECT_EQ(s.flanking[2].A, 0.0);
}

/// A wall of three layers between an inside (h 7.7) and an outside (h 25) environment, with the
/// U line along X from plane 1 to plane 4 on the edge y = 1, z = 1.
class FlankingLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.resetModel(ParameterSet{});
        test::setWidths(s, {10, 10, 10, 10, 10}, {10, 10}, {10, 10});
        s.grun = 0.01f;
        colour(1, ColourType::Boundary, 0, 7.7f);
        colour(2, ColourType::Boundary, 0, 25);
        colour(3, ColourType::Material, 0.5f, 0);
        colour(4, ColourType::Material, 0.04f, 0);
        colour(5, ColourType::Material, 0.9f, 0);
        colour(6, ColourType::ZoneBoundary, 0, 7.7f);
        column(0, 1);
        column(1, 3);
        column(2, 4);
        column(3, 4);
        column(4, 2);
        s.flanking[0].uline = {1, 4, 1, 1, 1, 1};
    }
    void colour(int n, ColourType t, float lamb, float h)
    {
        ColourEntry& c = s.colours[size_t(n)];
        c.used = true;
        c.type = t;
        c.lamb = lamb;
        c.hglo = h;
    }
    /// Paints the whole cross-section of cell column i.
    void column(int i, int colour)
    {
        s.blocks[s.blockCount++] = Block{uint8_t(colour), uint16_t(i), uint16_t(i + 1), 0, 2, 0, 2};
    }
    double u()
    {
        s.releaseSolverArrays();
        s.recomputeDerived();
        return s.flanking[0].U;
    }
    ModelStore s;
};

TEST_F(FlankingLine, LayersBetweenTwoEnvironments)
{
    // R = 1/7.7 + 0.1/0.5 + 0.1/0.04 + 0.1/0.04 + 1/25 = 5.36987
    EXPECT_NEAR(u(), 0.18622, 5e-6);
}

TEST_F(FlankingLine, ANeighbouringRowOfAnotherMaterialFails)
{
    s.blocks[s.blockCount++] = Block{5, 2, 3, 0, 1, 0, 1};  // beside the line's second layer
    EXPECT_EQ(u(), 0.0);
}

TEST_F(FlankingLine, ALineStartingInMaterialFails)
{
    s.flanking[0].uline = {2, 4, 1, 1, 1, 1};
    EXPECT_EQ(u(), 0.0);
}

TEST_F(FlankingLine, AZoneFollowedByAZoneFails)
{
    s.blockCount = 0;
    column(0, 6);
    column(1, 6);
    column(2, 4);
    column(3, 4);
    column(4, 2);
    s.flanking[0].uline = {1, 4, 1, 1, 1, 1};
    EXPECT_EQ(u(), 0.0);
}

TEST_F(FlankingLine, AZeroWidthLayerFails)
{
    s.axis(AxisX).w[2] = 0;
    EXPECT_EQ(u(), 0.0);
}

TEST_F(FlankingLine, ALineEndingAtTheLastPlaneSkipsThePositionBeyond)
{
    s.flanking[0].uline = {1, 5, 1, 1, 1, 1};  // the last environment lies inside the grid
    EXPECT_NEAR(u(), 0.18622, 5e-6);
    s.blockCount = 4;  // no outside environment: the walk ends among the layers
    EXPECT_EQ(u(), 0.0);
}

// Why a line gives no U, as the flanking-elements table says it; the same cases as above.
TEST_F(FlankingLine, TheCheckSaysWhyALineGivesNoU)
{
    auto check = [&](std::array<uint16_t, 6> l) {
        s.releaseSolverArrays();
        return checkULine(s, l);
    };
    double U = 0;
    EXPECT_EQ(checkULine(s, s.flanking[0].uline, &U), ULineCheck::Valid);
    EXPECT_NEAR(U, 0.18622, 5e-6);
    EXPECT_EQ(check({0, 0, 0, 0, 0, 0}), ULineCheck::Undefined);
    EXPECT_EQ(check({1, 4, 1, 2, 1, 1}), ULineCheck::NotStraight);  // two extents
    EXPECT_EQ(check({4, 1, 1, 1, 1, 1}), ULineCheck::NotStraight);  // reversed
    EXPECT_EQ(check({2, 4, 1, 1, 1, 1}), ULineCheck::NoStartEnvironment);
    EXPECT_EQ(check({1, 3, 1, 1, 1, 1}), ULineCheck::NoEndEnvironment);
    s.axis(AxisX).w[2] = 0;
    EXPECT_EQ(check({1, 4, 1, 1, 1, 1}), ULineCheck::ZeroLayer);
    s.axis(AxisX).w[2] = 10;
    s.blocks[s.blockCount++] = Block{5, 2, 3, 0, 1, 0, 1};
    EXPECT_EQ(check({1, 4, 1, 1, 1, 1}), ULineCheck::NotUniform);
    s.blocks[s.blockCount - 1] = Block{1, 2, 3, 0, 2, 0, 2};  // the inside air between the layers
    EXPECT_EQ(check({1, 4, 1, 1, 1, 1}), ULineCheck::Interrupted);
}

TEST(FlankingArea, TheCheckSaysWhyABoxGivesNoArea)
{
    ModelStore s;
    s.resetModel(ParameterSet{});
    test::setWidths(s, std::vector<float>(8, 10), std::vector<float>(4, 10), std::vector<float>(6, 10));
    s.recomputeCoordinatesAndExtents();
    EXPECT_EQ(checkArea(s, {0, 0, 0, 0, 0, 0}), AreaCheck::Undefined);
    EXPECT_EQ(checkArea(s, {2, 6, 0, 3, 4, 4}), AreaCheck::Valid);
    EXPECT_EQ(checkArea(s, {2, 6, 0, 3, 4, 5}), AreaCheck::NotInOnePlane);
    EXPECT_EQ(checkArea(s, {2, 2, 1, 1, 0, 6}), AreaCheck::NoRectangle);
    EXPECT_EQ(checkArea(s, {6, 2, 0, 3, 4, 4}), AreaCheck::Reversed);
}

// Reading a model computes U from the cells around each line only: a model of 1000³ cells, as
// the default capacities allow, reads without painting its 2 GB cell grid.
TEST(FlankingCells, ALargeModelIsReadWithoutPaintingItsCellGrid)
{
    ModelStore s;
    s.resetModel(ParameterSet{});
    const std::vector<float> widths(1000, 1);
    test::setWidths(s, widths, widths, widths);
    s.grun = 0.1f;
    test::useColour(s, 1, 0, 0, 0, ColourType::Boundary, "binnen").hglo = 8;
    test::useColour(s, 2, 0, 0, 0, ColourType::Boundary, "buiten").hglo = 25;
    test::useColour(s, 3, 0, 0, 0, ColourType::Material, "beton").lamb = 2;
    s.blocks[0] = Block{1, 0, 1, 0, 1000, 0, 1000};
    s.blocks[1] = Block{3, 1, 999, 0, 1000, 0, 1000};
    s.blocks[2] = Block{2, 999, 1000, 0, 1000, 0, 1000};
    s.blockCount = 3;
    s.flanking[1].uline = {1, 999, 500, 500, 0, 0};  // along X on the edge of the grid at z = 0
    s.recomputeDerived();
    EXPECT_FALSE(s.cellGrid);
    EXPECT_NEAR(s.flanking[1].U, 1 / (1 / 8.0 + 99.8 / 2 + 1 / 25.0), 1e-6);
}

// Whatever the line, the cells around it give the U that the whole painted grid gives.
TEST(FlankingCells, TheCellsAroundALineGiveTheUOfTheWholeGrid)
{
    // The balcony example: a slab through an insulated cavity wall, 25 x 24 x 12 cells.
    std::string bytes;
    ASSERT_TRUE(readFileBytes(std::string(VELDA_SOURCE_DIR) + "/examples/balcony.vdt", bytes));
    ModelStore s, painted;
    test::RecordingSink sink;
    ASSERT_TRUE(readModelText(s, ParameterSet{}, bytes, "balcony.vdt", false));
    ASSERT_TRUE(readModelText(painted, ParameterSet{}, bytes, "balcony.vdt", false));
    painted.cellGrid = std::make_unique<CellGrid>(paintCellGrid(painted));
    int lines = 0, nonZero = 0;
    const int n[3] = {s.nx(), s.ny(), s.nz()};
    for (int axis = 0; axis < 3; ++axis) {
        const int b = (axis + 1) % 3, c = (axis + 2) % 3;
        for (int from : {0, 1, n[axis] / 2})
            for (int to = from + 1; to <= n[axis]; ++to)
                for (int pb = 0; pb <= n[b]; ++pb)
                    for (int pc = 0; pc <= n[c]; ++pc) {
                        std::array<uint16_t, 6> l{};
                        l[size_t(2 * axis)] = uint16_t(from), l[size_t(2 * axis + 1)] = uint16_t(to);
                        l[size_t(2 * b)] = l[size_t(2 * b + 1)] = uint16_t(pb);
                        l[size_t(2 * c)] = l[size_t(2 * c + 1)] = uint16_t(pc);
                        s.flanking[0].uline = painted.flanking[0].uline = l;
                        computeFlankingTransmittances(s);
                        computeFlankingTransmittances(painted);
                        ASSERT_EQ(s.flanking[0].U, painted.flanking[0].U)
                            << axis << ": " << from << ".." << to << " at " << pb << ", " << pc;
                        ++lines;
                        nonZero += s.flanking[0].U > 0;
                    }
    }
    EXPECT_FALSE(s.cellGrid);
    EXPECT_GT(lines, 100);
    EXPECT_GT(nonZero, 0);  // the comparison covers lines that qualify
}

}  // namespace
}  // namespace velda
