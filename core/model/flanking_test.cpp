#include "core/model/flanking.h"

#include <gtest/gtest.h>

#include "core/model/cell_grid.h"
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

}  // namespace
}  // namespace velda
