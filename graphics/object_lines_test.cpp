#include "graphics/object_lines.h"

#include <gtest/gtest.h>

#include "core/model/cell_grid.h"
#include "graphics/test_models.h"

namespace velda {
namespace {

using namespace testing_models;

TEST(ObjectLines, JointsOfEqualMaterialsHaveNoLine)
{
    ModelStore s;
    makeModel(s, {1, 1}, {1}, {1}, {{2, 0, 1, 0, 1, 0, 1}, {5, 1, 2, 0, 1, 0, 1}});
    defineColour(s, 2, ColourType::Material, 0x0000FF, 0.5f);
    defineColour(s, 5, ColourType::Material, 0x0000FF, 0.5f);
    s.colours[5].name = s.colours[2].name;
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    EXPECT_EQ(canonicalColour(s, 5), 2);
    const int p[3] = {1, 0, 0};
    // The edge along Y at x = 1, z = 0 between the two blocks, on the bottom of the object.
    EXPECT_FALSE(isObjectEdge(s, p, 1));
    s.colours[5].lamb = 0.6f;
    EXPECT_EQ(canonicalColour(s, 5), 5);
    EXPECT_TRUE(isObjectEdge(s, p, 1));
    // The outline of the material: the edge at x = 0 has material on one side only.
    const int q[3] = {0, 0, 0};
    EXPECT_TRUE(isObjectEdge(s, q, 1));
}

TEST(ObjectLines, MaterialMeetingAnEnvironmentOnAPlane)
{
    ModelStore s;
    makeModel(s, {1, 1}, {1, 1}, {1}, {{2, 0, 2, 0, 2, 0, 1}, {9, 1, 2, 1, 2, 0, 1}});
    defineColour(s, 2, ColourType::Material, 0x0000FF);
    defineColour(s, 9, ColourType::Boundary, 0x00FF00);
    s.cellGrid = std::make_unique<CellGrid>(paintCellGrid(s));
    // Edge along Z through (1, 1, 0): three material cells... in 2D: cells (0,0), (1,0) material,
    // (1,1) environment, (0,1) material: m = 3, drawn.
    const int p[3] = {1, 1, 0};
    EXPECT_TRUE(isObjectEdge(s, p, 2));
    // Edge along Z through (1, 0, 0): cells (0,−1), (1,−1) outside, (1,0), (0,0) material of one
    // kind, side by side: no line.
    const int q[3] = {1, 0, 0};
    EXPECT_FALSE(isObjectEdge(s, q, 2));
}

}  // namespace
}  // namespace velda
