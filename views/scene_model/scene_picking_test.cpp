#include "views/scene_model/scene_picking.h"

#include <gtest/gtest.h>

#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "graphics/face_list.h"
#include "graphics/test_models.h"

namespace velda {
namespace {

using testing_models::defineColour;
using testing_models::makeModel;

class PickingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A material (colour 10) in cells x 0..2, an environment (colour 1) in x 2..3.
        makeModel(store, {1, 1, 1}, {1, 1}, {1, 1}, {{10, 0, 2, 0, 2, 0, 2}, {1, 2, 3, 0, 2, 0, 2}});
        defineColour(store, 10, ColourType::Material, packRgb(0, 0, 255));
        defineColour(store, 1, ColourType::Boundary, packRgb(255, 0, 0));
        ASSERT_TRUE(faces.build(store));
        camera.width = 200;
        camera.height = 200;
    }
    /// Looking along −X (azimuth 0) or +X (azimuth 180), level.
    void lookFrom(float azimuth)
    {
        camera.state.azimuth = azimuth;
        camera.state.altitude = 0;
    }
    /// Window pixel of a model point.
    std::pair<double, double> pixelOf(double x, double y, double z) const
    {
        const auto w = camera.windowMatrix(store.extents).apply(x, y, z);
        return {w[0] / w[3], w[1] / w[3]};
    }
    ModelStore store;
    FaceList faces;
    ViewCamera camera;
};

TEST_F(PickingTest, MaterialDisplayNamesTheMaterialBlock)
{
    // From +X the environment block is not drawn, so the material's face behind it is hit.
    lookFrom(0);
    EXPECT_EQ(pickBlock(store, faces, camera, DisplayMode::Materials, 100, 100), std::optional<int>(0));
    EXPECT_EQ(pickBlock(store, faces, camera, DisplayMode::Materials, 1, 1), std::nullopt);
    EXPECT_EQ(pickBlock(store, faces, camera, DisplayMode::Temperatures, 100, 100), std::nullopt);
}

TEST_F(PickingTest, BoundaryDisplayNamesTheTouchingEnvironmentOrTheFreeSurface)
{
    lookFrom(0);
    EXPECT_EQ(pickBlock(store, faces, camera, DisplayMode::BoundaryConditions, 100, 100), std::optional<int>(1));
    lookFrom(180);
    EXPECT_EQ(pickBlock(store, faces, camera, DisplayMode::BoundaryConditions, 100, 100),
              std::optional<int>(kFreeSurfaceName));
}

TEST_F(PickingTest, SurfaceHitGivesFaceAndCell)
{
    lookFrom(180);  // the eye on the −X side, looking at the material's free face x = 0
    const auto [px, py] = pixelOf(0, 1.5, 0.5);
    const auto hit = pickSurface(store, faces, camera, px, py);
    ASSERT_TRUE(hit);
    const Face& f = faces[size_t(hit->face)];
    EXPECT_EQ(f.direction, 0);
    EXPECT_EQ(hit->cell[0], 1);  // y cell
    EXPECT_EQ(hit->cell[1], 0);  // z cell
}

TEST_F(PickingTest, AGridPointIsTheCellCornerNearestTheClick)
{
    lookFrom(180);
    camera.state.altitude = 20;
    camera.state.azimuth = 200;
    // Just off the corner (y 1, z 1) of the face x = 0, towards the cell (y 1, z 0).
    {
        const auto [px, py] = pixelOf(0, 1.2, 0.85);
        EXPECT_EQ(pickGridPoint(store, faces, camera, px, py), (GridPoint{0, 1, 1}));
    }
    {
        const auto [px, py] = pixelOf(0, 1.9, 0.1);
        EXPECT_EQ(pickGridPoint(store, faces, camera, px, py), (GridPoint{0, 2, 0}));
    }
    EXPECT_EQ(pickGridPoint(store, faces, camera, 1, 1), std::nullopt);  // the background
}

TEST_F(PickingTest, ReadoutAtAGridPointIsItsTemperature)
{
    store.nodeGrid = std::make_unique<NodeGrid>(3, 2, 2);
    int n = 0;
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 3; ++i) store.nodeGrid->ref(i, j, k) = n++;
    store.field = std::make_unique<TemperatureField>(n, n);
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 3; ++i) (*store.field)[size_t(store.nodeGrid->at(i, j, k))] = 10.0 * j + k * k;
    lookFrom(180);
    camera.state.altitude = 20;
    camera.state.azimuth = 200;
    const auto [px, py] = pixelOf(0, 1, 1);
    const auto t = readTemperature(store, faces, camera, px, py);
    ASSERT_TRUE(t);
    EXPECT_NEAR(*t, 11.0, 1e-6);
    EXPECT_EQ(readTemperature(store, faces, camera, 1, 1), std::nullopt);
}

TEST(InterpolateCell, MeanOfTheTrianglesThatHoldThePoint)
{
    const double x[4] = {0, 10, 10, 0}, y[4] = {0, 0, 10, 10}, t[4] = {0, 1, 2, 1};
    EXPECT_DOUBLE_EQ(interpolateCell(x, y, t, 0, 0), 0);
    EXPECT_DOUBLE_EQ(interpolateCell(x, y, t, 10, 10), 2);
    EXPECT_DOUBLE_EQ(interpolateCell(x, y, t, 5, 5), 1);
    // Just outside the left edge: the edge between corners 3 and 0, weighted by distance.
    EXPECT_NEAR(interpolateCell(x, y, t, -0.5, 2.5), (7.5 * 0 + 2.5 * 1) / 10.0, 0.05);
}

}  // namespace
}  // namespace velda
