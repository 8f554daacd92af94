/*
 * Checks how scene triangles are cut, coloured, faded and wound. The band tests pass one triangle
 * of known area straight to temperatureBands, so the areas of the pieces show whether the cuts fit
 * together. The fixture tests go the longer way: a small model fills a store, the face list is
 * built from it, and buildSceneMeshes turns both into triangles. Both groups share a grey ramp as
 * colour scale, which keeps the expected colours computable.
 */
#include "views/scene_model/scene_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/colour_palette.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "graphics/face_list.h"
#include "graphics/test_models.h"

namespace velda {
namespace {

using testing_models::defineColour;
using testing_models::makeModel;

ColourScale rampScale()
{
    // 101 greys, so that the colour at x is easy to name: grey level round(x · 100).
    std::string text;
    for (int i = 0; i <= 100; ++i)
        text += "C=" + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i) + "\r\n";
    ColourScale s;
    s.applyScaleText(text, "ramp.rgb");
    return s;
}

// Sums the cross products of a triangle fan around corner 0 and halves the length of the sum. This
// holds for a flat convex polygon in any orientation; fewer than three corners give 0.
double polygonArea(const std::vector<std::array<double, 3>>& p)
{
    double a[3] = {0, 0, 0};
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        double u[3], v[3];
        for (int k = 0; k < 3; ++k)
            u[k] = p[i][size_t(k)] - p[0][size_t(k)], v[k] = p[i + 1][size_t(k)] - p[0][size_t(k)];
        a[0] += u[1] * v[2] - u[2] * v[1];
        a[1] += u[2] * v[0] - u[0] * v[2];
        a[2] += u[0] * v[1] - u[1] * v[0];
    }
    return 0.5 * std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

// A right triangle of area 0.5 in the plane z = 0. Temperatures t at its corners vary as t[0] +
// (t[1] − t[0])·x + (t[2] − t[0])·y, which makes the cuts easy to work out by hand.
const double kTriangle[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

TEST(TemperatureBands, TriangleIsCutIntoTheBandsItSpans)
{
    const ColourScale scale = rampScale();
    const double t[3] = {14.2, 16.9, 15.0};
    const auto pieces = temperatureBands(kTriangle, t, 0, 20, 1, scale);
    // Fatal on a mismatch, because the loop below indexes three pieces. 14.2 to 16.9 in steps of 1
    // from 0 touches the bands 14, 15 and 16.
    ASSERT_EQ(pieces.size(), 3u);
    double area = 0;
    const double starts[3] = {14, 15, 16};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(pieces[i].bandStart, starts[i]);
        EXPECT_EQ(pieces[i].rgb, scale.scaleColour(starts[i] / 20)) << i;
        area += polygonArea(pieces[i].polygon);
    }
    EXPECT_EQ(pieces[0].rgb, scale.scaleColour(0.70));
    // The pieces must add up to the whole triangle, so a gap or an overlap between bands shows
    // here.
    EXPECT_NEAR(area, 0.5, 1e-9);
}

TEST(TemperatureBands, OutOfRangePartsAreLightGrey)
{
    const ColourScale scale = rampScale();
    {
        const double t[3] = {-5, -4, -3};
        const auto pieces = temperatureBands(kTriangle, t, 0, 20, 1, scale);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].rgb, kScaleOutsideColour);
        EXPECT_NEAR(polygonArea(pieces[0].polygon), 0.5, 1e-9);
    }
    {
        // With tmin 0.5 and steps of 1 the first band starts at 1: 0.5..1 is grey.
        const double t[3] = {0.6, 1.6, 0.6};
        const auto pieces = temperatureBands(kTriangle, t, 0.5, 20, 1, scale);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0].rgb, kScaleOutsideColour);
        // T reaches 1 at x = 0.4; beyond it lies a similar triangle with legs of 0.6 and an area
        // of 0.6² / 2 = 0.18.
        EXPECT_NEAR(polygonArea(pieces[0].polygon), 0.5 - 0.18, 1e-9);  // T = 0.6 + x below 1
        EXPECT_DOUBLE_EQ(pieces[1].bandStart, 1);
    }
    {
        const double t[3] = {19.5, 25, 19.5};
        const auto pieces = temperatureBands(kTriangle, t, 0, 20, 1, scale);
        // The part from 20 to 25 stays one grey piece and is not cut at each step.
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_DOUBLE_EQ(pieces[0].bandStart, 19);
        EXPECT_EQ(pieces[1].rgb, kScaleOutsideColour);
    }
}

TEST(SceneFading, ComponentsMoveFiveEighthsTowardsWhite)
{
    EXPECT_EQ(fadeComponent(0), 159);
    EXPECT_EQ(fadeComponent(255), 255);
    // Integer division truncates: 0 gives 1275 / 8 = 159, and 8 gives 8 + 1235 / 8 = 8 + 154 =
    // 162.
    EXPECT_EQ(fadeColour(packRgb(0, 255, 8)), packRgb(159, 255, 162));
}

// Each test gets a fresh fixture, so the grid and field that one test adds do not reach the
// others.
class SceneMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A material slab (colour 10) of 6 × 1 × 1 cells with an environment (colour 1) on its top.
        makeModel(store, {1, 1, 1, 1, 1, 1}, {1}, {1, 1}, {{10, 0, 6, 0, 1, 0, 1}, {1, 0, 6, 0, 1, 1, 2}});
        defineColour(store, 10, ColourType::Material, packRgb(0, 0, 255));
        defineColour(store, 1, ColourType::Boundary, packRgb(255, 0, 0));
        ASSERT_TRUE(faces.build(store));
    }
    ModelStore store;
    FaceList faces;
    ColourScale scale = rampScale();
};

TEST_F(SceneMeshTest, OneMeshPerMaterialColourWoundClockwiseFromTheFront)
{
    const auto meshes = buildSceneMeshes(store, faces, DisplayMode::Materials, scale);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].colour, 10);
    // Six sides of the slab, and the environment's bottom seen from the slab (side 1), which
    // covers the slab's top in the same colour.
    EXPECT_EQ(meshes[0].triangles.size(), 14u);
    for (const MeshTriangle& t : meshes[0].triangles) {
        EXPECT_EQ(t.rgb, packRgb(0, 0, 255));
        double u[3], v[3];
        for (int k = 0; k < 3; ++k) u[k] = t.p[1][k] - t.p[0][k], v[k] = t.p[2][k] - t.p[0][k];
        const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // A cross product of the edges that points against the normal means clockwise order seen
        // from the front.
        EXPECT_LT(c[0] * t.n[0] + c[1] * t.n[1] + c[2] * t.n[2], 0) << "front side must be clockwise";
    }
}

TEST_F(SceneMeshTest, BoundaryDisplayShowsWhatEachSurfaceTouches)
{
    const auto meshes = buildSceneMeshes(store, faces, DisplayMode::BoundaryConditions, scale);
    ASSERT_EQ(meshes.size(), 1u);
    int top = 0, free = 0;
    for (const MeshTriangle& t : meshes[0].triangles) {
        // Upward normals pick out the slab's top and the environment's bottom seen from the slab,
        // two triangles each. The other five sides touch nothing.
        if (t.n[2] > 0.5f) {
            EXPECT_EQ(t.rgb, packRgb(255, 0, 0));
            ++top;
        } else {
            EXPECT_EQ(t.rgb, kFreeSurfaceColour);
            ++free;
        }
    }
    EXPECT_EQ(top, 4);
    EXPECT_EQ(free, 10);
}

TEST_F(SceneMeshTest, RangeOfARasterCellKeepsItsColourAndFadesTheRest)
{
    // Cell 3 of X: the planes 3 and 4.
    const auto meshes = buildSceneMeshes(store, faces, DisplayMode::Materials, scale, PlaneRange{0, 3, 4});
    ASSERT_EQ(meshes.size(), 1u);
    const uint32_t faded = packRgb(159, 159, 255);
    int full = 0;
    for (const MeshTriangle& t : meshes[0].triangles) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& p : t.p) lo = std::min(lo, p[0]), hi = std::max(hi, p[0]);
        // A triangle counts as inside only if it lies wholly between the planes, so the long sides
        // must be split at 3 and 4 to reach the full count below.
        const bool inside = lo >= 3 && hi <= 4;
        EXPECT_EQ(t.rgb, inside ? packRgb(0, 0, 255) : faded) << lo << ".." << hi;
        full += inside;
    }
    EXPECT_EQ(full, 10);  // the middle parts of the four long sides, the top twice
}

TEST_F(SceneMeshTest, TemperatureDisplayNeedsAField)
{
    // Must run before the field is set, since the same store is filled below.
    EXPECT_TRUE(buildSceneMeshes(store, faces, DisplayMode::Temperatures, scale).empty());
    store.nodeGrid = std::make_unique<NodeGrid>(6, 1, 2);
    int n = 0;
    // Grid points outnumber cells by one per axis, hence the inclusive bounds: 7 × 2 × 3 = 42
    // nodes. The field is sized from n, so the numbering has to be finished first.
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 6; ++i) store.nodeGrid->ref(i, j, k) = n++;
    store.field = std::make_unique<TemperatureField>(n, n);
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 6; ++i) (*store.field)[size_t(store.nodeGrid->at(i, j, k))] = 2.5 * i;
    EXPECT_DOUBLE_EQ(gridPointTemperature(store, 4, 1, 2), 10);
    const auto meshes = buildSceneMeshes(store, faces, DisplayMode::Temperatures, scale);
    ASSERT_EQ(meshes.size(), 1u);
    // Each cell of a side is cut into bands: more triangles than the twelve of the plain sides.
    EXPECT_GT(meshes[0].triangles.size(), 12u * 6);
}

}  // namespace
}  // namespace velda
