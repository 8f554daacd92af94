/*
 * Checks the perspective items and fills on a single material cube in a 200 × 200 picture. Each
 * test sets the camera through look, which also rebuilds the items, then inspects the item list or
 * reads pixels back from the surface.
 */
#include "graphics/perspective.h"

#include <gtest/gtest.h>

#include "graphics/face_list.h"
#include "graphics/picture_fixture.h"
#include "graphics/pixel_surface.h"
#include "graphics/view_state.h"

namespace velda {
namespace {

using namespace testing_models;

struct Cube : testing::Test {
    Cube() : surface(200, 200), pass(store, faces, surface)
    {
        makeModel(store, {1}, {1}, {1}, {{2, 0, 1, 0, 1, 0, 1}});
        defineColour(store, 2, ColourType::Material, 0x0000FF);
        EXPECT_TRUE(faces.build(store));
        pass.perspective = true;
        pass.W = pass.H = 200;
    }
    void look(float azimuth, float altitude)
    {
        // The camera size has to agree with pass.W and pass.H, since the matrix projects to window
        // coordinates and the items are tested against those bounds.
        ViewCamera camera;
        camera.width = camera.height = 200;
        camera.state.azimuth = azimuth;
        camera.state.altitude = altitude;
        pass.matrix = camera.windowMatrix(store.extents);
        buildPerspectiveItems(pass);
    }
    // Members are initialised in this order, and pass is constructed from the three before it, so
    // it has to stay last.
    ModelStore store;
    FaceList faces;
    PixelSurface surface;
    PicturePass pass;
};

TEST_F(Cube, ThreeFacesFaceTheViewer)
{
    look(30, 30);
    ASSERT_EQ(pass.items.size(), 3u);
    std::vector<int> directions;
    for (const DrawItem& it : pass.items) directions.push_back(faces[size_t(it.face)].direction);
    // The order is that of the face list, because building the items does not sort them.
    EXPECT_EQ(directions, (std::vector<int>{1, 3, 5}));  // +X, +Y, +Z
    for (const DrawItem& it : pass.items) {
        EXPECT_EQ(it.colour, 2);
        EXPECT_EQ(it.back, -1);
        EXPECT_LT(it.dmin, it.dmax);
    }
}

TEST_F(Cube, FacesSeenEdgeOnAreLeftOut)
{
    look(0, 0);  // straight along −X: only the +X face is seen, the others edge-on or turned away
    ASSERT_EQ(pass.items.size(), 1u);
    EXPECT_EQ(faces[size_t(pass.items[0].face)].direction, 1);
}

TEST_F(Cube, FillPaintsTheFacesAndNeverPureWhite)
{
    look(30, 30);
    fillFaces(pass, FillMode::Materials);
    int blue = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) blue += surface.pixel(x, y) == 0x0000FF;
    // A lower bound out of 40000 pixels, which leaves room for differences along the outline.
    EXPECT_GT(blue, 3000);
    // Boundary conditions: a face bordering nothing takes the pale yellow of "no environment".
    fillFaces(pass, FillMode::BoundaryConditions);
    EXPECT_EQ(surface.pixel(100, 100), packRgb(255, 255, 215));
    // A white material is not painted: the background shows.
    store.colours[2].setRgb(255, 255, 255);
    // Covers the result of the earlier fills, which would otherwise still be at the centre pixel.
    surface.fillRect({0, 0, 200, 200}, 0x123456);
    fillFaces(pass, FillMode::Materials);
    EXPECT_EQ(surface.pixel(100, 100), Colour(0x123456));
}

}  // namespace
}  // namespace velda
