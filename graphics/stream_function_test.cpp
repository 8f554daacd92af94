#include "graphics/stream_function.h"

#include <gtest/gtest.h>

#include "graphics/picture_fixture.h"

namespace velda {
namespace {

using namespace testing_models;

TEST(StreamFunction, UniformSlabFlowsAlongTheRows)
{
    // Rows along X (flat Z): a slab of material between x = 1 and x = 3 with a linear field in X.
    ModelStore s;
    makeModel(s, {1, 1, 1, 1}, {0.5f, 1.5f}, {1},
              {{9, 0, 1, 0, 2, 0, 1}, {2, 1, 3, 0, 2, 0, 1}, {9, 3, 4, 0, 2, 0, 1}});
    defineColour(s, 2, ColourType::Material, 0xFF, 2);
    defineColour(s, 9, ColourType::Boundary, 0xFF00);
    makeField(s, [](double x, double, double) { return 10.0 * x; });
    StreamFunction sf(s);
    EXPECT_EQ(sf.flatAxis(), 2);
    EXPECT_EQ(sf.rows(), 4);
    EXPECT_EQ(sf.columns(), 2);
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            const FlowCell& cell = sf.cell(r, c);
            ASSERT_TRUE(cell.material);
            EXPECT_DOUBLE_EQ(cell.F[0], 0);
            EXPECT_DOUBLE_EQ(cell.F[2], 0);
        }
    EXPECT_FALSE(sf.cell(0, 0).material);
    // Across the columns the stream function grows with the flow through each column:
    // the wider column (1.5) carries three times the flow of the narrow one (0.5).
    const FlowCell& a = sf.cell(1, 0);
    const FlowCell& b = sf.cell(1, 1);
    const double narrow = a.corner[1] - a.corner[0], wide = b.corner[1] - b.corner[0];
    EXPECT_NEAR(wide / narrow, 3.0, 1e-9);
    // Along a row the value does not change.
    EXPECT_NEAR(a.corner[0], a.corner[3], 1e-9);
    EXPECT_NEAR(sf.cell(2, 0).corner[0], a.corner[0], 1e-9);
}

TEST(StreamFunction, IsolatedCellCornerValues)
{
    ModelStore s;
    makeModel(s, {1, 1, 1}, {1, 1, 1}, {1}, {{2, 1, 2, 1, 2, 0, 1}});
    defineColour(s, 2, ColourType::Material, 0xFF, 1);
    makeField(s, [](double x, double y, double) { return 3 * x + 7 * y * y + x * y; });
    StreamFunction sf(s);
    const FlowCell& c = sf.cell(1, 1);
    const double F0 = c.F[0], F1 = c.F[1], F2 = c.F[2], F3 = c.F[3];
    // The cell was aligned to ψa = 0, which it already had.
    EXPECT_DOUBLE_EQ(c.psi[0], 0);
    EXPECT_NEAR(c.corner[0], F3, 1e-12);
    EXPECT_NEAR(c.corner[1], F1, 1e-12);
    EXPECT_NEAR(c.corner[2], F1 + F2 - F0, 1e-12);
    EXPECT_NEAR(c.corner[3], F2 + F3 - F0, 1e-12);
}

TEST(StreamFunction, SeparateRegionsKeepTheirOwnOffsets)
{
    ModelStore s;
    makeModel(s, {1, 1, 1}, {1}, {1}, {{2, 0, 1, 0, 1, 0, 1}, {2, 2, 3, 0, 1, 0, 1}});
    defineColour(s, 2, ColourType::Material, 0xFF, 1);
    makeField(s, [](double x, double y, double) { return x * x + 2 * y; });
    StreamFunction sf(s);
    EXPECT_DOUBLE_EQ(sf.cell(0, 0).psi[0], 0);
    EXPECT_DOUBLE_EQ(sf.cell(2, 0).psi[0], 0);
    EXPECT_EQ(sf.cell(1, 0).corner[0], 1e37);
}

TEST(StreamFunction, DiagonalContactStartsAtQuadrantTwo)
{
    // Cells (0, 0) and (1, 1) touch at node (1, 1) only: quadrants 0 and 2 of that node.
    ModelStore s;
    makeModel(s, {1, 1}, {1, 1}, {1}, {{2, 0, 1, 0, 1, 0, 1}, {2, 1, 2, 1, 2, 0, 1}});
    defineColour(s, 2, ColourType::Material, 0xFF, 1);
    makeField(s, [](double x, double y, double) { return 5 * x + y; });
    StreamFunction sf(s);
    const FlowCell& q0 = sf.cell(0, 0);  // node is its N2
    const FlowCell& q2 = sf.cell(1, 1);  // node is its N0
    // Pass 1 from s = 2: e = F3(q2), sum = F3(q2); e −= F0(q2); e += F1(q0); sum += e.
    const double e1 = q2.F[3];
    const double e2 = e1 - q2.F[0] + q0.F[1];
    const double avg = (e1 + e2) / 2;
    // Before alignment: c0(q2) = ψa − 0 + avg; each region then shifts by its own ψa offset (0).
    EXPECT_NEAR(q2.corner[0], avg, 1e-12);
    EXPECT_NEAR(q0.corner[2], q0.psi[2] - (q2.F[3] - q2.F[0]) + avg, 1e-12);
}

}  // namespace
}  // namespace velda
