/*
 * Checks the window arithmetic of the sections: the margin around the object, the mapping to
 * pixels, zooming, moving and stepping back to the former window, then which faces a section shows
 * and which fill modes it keeps. The window tests start from one unit cube in a View of 200 by 100
 * pixels, so their pixel numbers rest on that first transform. The last two tests build models of
 * their own.
 */
#include "graphics/section_view.h"

#include <gtest/gtest.h>

#include "graphics/face_list.h"
#include "graphics/test_models.h"

namespace velda {
namespace {

using testing_models::defineColour;
using testing_models::makeModel;

class CubeSection : public testing::Test {
protected:
    void SetUp() override
    {
        // The box is a colour followed by its index ranges in x, y and z, so colour 2 fills the
        // single cell.
        makeModel(store, {1}, {1}, {1}, {{2, 0, 1, 0, 1, 0, 1}});
        defineColour(store, 2, ColourType::Material, 0x0000FF);
        FillMode fill = FillMode::Materials;
        view.setProjection(Projection::SectionXmin, fill, store);
        view.fit(200, 100);
    }
    ModelStore store;
    SectionView view;
};

TEST_F(CubeSection, TwoHundredByHundredTransform)
{
    EXPECT_FLOAT_EQ(view.total.umin, -1.025f);
    EXPECT_FLOAT_EQ(view.total.umax, 0.025f);
    EXPECT_FLOAT_EQ(view.total.vmin, -1.025f);
    EXPECT_FLOAT_EQ(view.total.vmax, 0.025f);
    // The extent of 1 with 0.025 on either side makes 1.05, and the height is the tighter fit: 100
    // / 1.05 = 95.238. The window's middle, -0.5, lands half a pixel past the View's: 100 + 0.5 ×
    // 95.238 + 0.5 = 148.119.
    EXPECT_NEAR(view.transform.s, 95.238, 1e-3);
    EXPECT_NEAR(view.transform.ou, 148.119, 1e-3);
    EXPECT_NEAR(view.transform.ov, 98.119, 1e-3);
    int x, y;
    view.project(0, 0, 0, x, y);
    EXPECT_EQ(x, 148);
    EXPECT_EQ(y, 98);
    view.project(0, 1, 1, x, y);
    // One unit further is 95.238 pixels to the left and up: 52.881 is cut to 52 and 2.881 to 2.
    EXPECT_EQ(x, 52);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(view.navigation, NavigationMode::ZoomWindow);
}

TEST_F(CubeSection, ZoomOutThenInAtTheCentreRestores)
{
    const ViewWindow before = view.current;
    view.zoomOut();
    view.fit(200, 100);
    // The click is in the middle of the rectangle, so it shifts nothing and only has to undo the
    // factor of zoomOut.
    view.zoomIn(100, 50, {0, 0, 200, 100});
    EXPECT_NEAR(view.current.umin, before.umin, 1e-6);
    EXPECT_NEAR(view.current.umax, before.umax, 1e-6);
    EXPECT_NEAR(view.current.vmin, before.vmin, 1e-6);
    EXPECT_NEAR(view.current.vmax, before.vmax, 1e-6);
}

TEST_F(CubeSection, ZoomInRightOfTheCentreBringsThePointToTheMiddle)
{
    // The model point under pixel (150, 50) comes to the centre, the extent halves around it.
    const double u = (150 - view.transform.ou) / view.transform.s;
    const float width = view.current.umax - view.current.umin;
    view.zoomIn(150, 50, {0, 0, 200, 100});
    // The tolerance of 0.02 units is about two pixels at 95.238 pixels per unit.
    EXPECT_NEAR((view.current.umin + view.current.umax) / 2, u, 2e-2);
    EXPECT_NEAR(view.current.umax - view.current.umin, width / 2, 1e-5);
}

TEST_F(CubeSection, ZoomWindowCoveringTheViewChangesNothingAndPreviousTwiceReturns)
{
    const ViewWindow before = view.current;
    view.zoomWindow(-5, -5, 300, 150);
    EXPECT_EQ(view.current, before);
    view.zoomWindow(10, 10, 60, 40);
    EXPECT_NE(view.current, before);
    const ViewWindow zoomed = view.current;
    // The swap exchanges the two windows, so a second one brings the zoomed window back instead of
    // going further into the past.
    view.swapPrevious();
    EXPECT_EQ(view.current, before);
    view.swapPrevious();
    EXPECT_EQ(view.current, zoomed);
}

TEST_F(CubeSection, ZoomWindowIsExactlyTheDraggedRectangle)
{
    view.zoomWindow(48, 0, 148, 100);
    // The transform is read after the zoom, so this holds only while zoomWindow leaves it as fit
    // made it.
    EXPECT_NEAR(view.current.umin, (48 - view.transform.ou) / view.transform.s, 1e-5);
    EXPECT_NEAR(view.current.umax, (148 - view.transform.ou) / view.transform.s, 1e-5);
}

TEST_F(CubeSection, MoveFollowsTheMouseInDragModeZero)
{
    const ViewWindow before = view.current;
    view.move(0, 0, 10, 0, 0);
    EXPECT_LT(view.current.umin, before.umin);
    // The same drag has the opposite sign in drag mode 1 and takes back the shift of 10 / 95.238,
    // about 0.105 units.
    view.move(0, 0, 10, 0, 1);
    EXPECT_NEAR(view.current.umin, before.umin, 1e-6);
}

TEST(SectionItems, EnvironmentFacesAreDrawnOnlyAgainstMaterial)
{
    ModelStore store;
    // Boundary block 0 alone at x 0..1; boundary 1..2 against a material 1..2 further in z? Keep
    // it on the Xmin plane: a boundary cell with no neighbour and one with a material behind it.
    makeModel(store, {1, 1}, {1, 1}, {1},
              {{10, 0, 1, 0, 1, 0, 1}, {10, 0, 1, 1, 2, 0, 1}, {2, 1, 2, 1, 2, 0, 1}, {3, 1, 2, 0, 1, 0, 1}});
    defineColour(store, 10, ColourType::Boundary, 0xFF0000);
    defineColour(store, 2, ColourType::Material, 0x00FF00);
    defineColour(store, 3, ColourType::Boundary, 0x0000FF);
    store.cutBox.xmin = 1;  // the section plane x = 1 cuts between the two columns
    FaceList faces;
    ASSERT_TRUE(faces.build(store));
    SectionView view;
    FillMode fill = FillMode::Materials;
    view.setProjection(Projection::SectionXmin, fill, store);
    view.fit(100, 100);
    const auto items = view.selectSectionItems(store, faces);
    // Behind the plane lie material 2 at y 1..2 and boundary 3 at y 0..1, both facing boundary 10.
    // Only the first pair has a material side.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].colour, 2);
}

TEST(SectionProjection, FillModesTheSectionDoesNotOffer)
{
    ModelStore store;
    makeModel(store, {1, 1}, {1, 1}, {1, 1}, {{2, 0, 2, 0, 2, 0, 2}});
    SectionView view;
    FillMode fill = FillMode::BoundaryConditions;
    view.setProjection(Projection::SectionYmin, fill, store);
    // The fill mode is changed in place; the assignments below set it again before each further
    // call.
    EXPECT_EQ(fill, FillMode::NoFill);
    fill = FillMode::Fluxes;
    view.setProjection(Projection::SectionYmax, fill, store);
    EXPECT_EQ(fill, FillMode::NoFill);
    fill = FillMode::Patterns;
    view.setProjection(Projection::Perspective, fill, store);
    EXPECT_EQ(fill, FillMode::Materials);
    EXPECT_EQ(view.navigation, NavigationMode::Rotate);
}

}  // namespace
}  // namespace velda
