/*
 * Draws single lines against one square and counts the pixels that are no longer white. The depth
 * of the line relative to 0.5 decides whether it lies on, behind or in front of the square.
 */
#include "graphics/hidden_lines.h"

#include <gtest/gtest.h>

#include "graphics/face_list.h"
#include "graphics/pixel_surface.h"
#include "graphics/test_models.h"

namespace velda {
namespace {

// A pass with one item: the square 10..30 × 10..30 at constant depth 0.5.
struct OneFace : testing::Test {
    OneFace() : faces(10), surface(40, 40), pass(store, faces, surface)
    {
        pass.perspective = true;
        pass.W = pass.H = 40;
        DrawItem it;
        // The corners run in the winding the side tests need: from (10, 30) to (10, 10) the inner
        // side is x > 10.
        const float xs[4] = {10, 10, 30, 30}, ys[4] = {30, 10, 10, 30};
        for (int i = 0; i < 4; ++i) it.sx[i] = xs[i], it.sy[i] = ys[i];
        it.sxmin = it.symin = 10;
        it.sxmax = it.symax = 30;
        // The small offset puts the plane just behind 0.5, so a line lying on the face does not
        // count as hidden.
        it.c = 0.5 + 3 * 0.000001;
        it.dmin = 0.5f - 0.00001f;
        it.dmax = 0.5f + 0.00001f;
        pass.items.push_back(it);
    }
    int dark(int y) const
    {
        int n = 0;
        for (int x = 0; x < 40; ++x) n += surface.pixel(x, y) != kWhite;
        return n;
    }
    ModelStore store;
    FaceList faces;
    PixelSurface surface;
    // Declared last because its initialiser uses the three members above.
    PicturePass pass;
};

TEST_F(OneFace, LineOnTheFaceIsDrawnInFull)
{
    drawHiddenLine(pass, {12, 20, 0.5}, {28, 20, 0.5}, 0, Pen{});
    EXPECT_EQ(dark(20), 16);
}

TEST_F(OneFace, LineBehindTheFaceIsDrawnInTwoPieces)
{
    drawHiddenLine(pass, {0, 20, 0.9}, {40, 20, 0.9}, 0, Pen{});
    // The square hides x = 10 to 30, or t = 0.25 to 0.75, so about 20 of the 40 pixels remain.
    EXPECT_GT(dark(20), 15);
    EXPECT_LT(dark(20), 24);
    EXPECT_EQ(surface.pixel(20, 20), kWhite);
    EXPECT_NE(surface.pixel(5, 20), kWhite);
    EXPECT_NE(surface.pixel(35, 20), kWhite);
}

TEST_F(OneFace, LineInFrontAndTinyLines)
{
    drawHiddenLine(pass, {0, 15, 0.1}, {40, 15, 0.1}, 0, Pen{});
    EXPECT_EQ(dark(15), 40);
    // The lengths add up to 0.009, below the limit of 0.01.
    drawHiddenLine(pass, {2, 2, 0.1}, {2.004, 2.005, 0.1}, 0, Pen{});
    EXPECT_EQ(surface.pixel(2, 2), kWhite);
}

TEST_F(OneFace, WhollyHiddenLineIsNotDrawn)
{
    drawHiddenLine(pass, {12, 25, 0.9}, {28, 25, 0.9}, 0, Pen{});
    EXPECT_EQ(dark(25), 0);
}

}  // namespace
}  // namespace velda
