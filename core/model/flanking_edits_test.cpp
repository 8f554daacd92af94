#include "core/model/flanking_edits.h"

#include <gtest/gtest.h>

#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

ModelStore& grid(ModelStore& s, int nx, int ny, int nz)
{
    s.resetModel(ParameterSet{});
    test::setWidths(s, std::vector<float>(size_t(nx), 10), std::vector<float>(size_t(ny), 10),
                    std::vector<float>(size_t(nz), 10));
    return s;
}

TEST(FlankingEdits, IndicesWithinTheirAxesOnly)
{
    ModelStore s;
    grid(s, 4, 3, 2);
    EXPECT_TRUE(setFlankingIndex(s, 0, FlankingPart::Area, 1, 4));  // x2 = the last X plane
    EXPECT_FALSE(setFlankingIndex(s, 0, FlankingPart::Area, 1, 5));
    EXPECT_FALSE(setFlankingIndex(s, 1, FlankingPart::ULine, 5, 3));  // z2 beyond the 2 Z cells
    EXPECT_TRUE(setFlankingIndex(s, 2, FlankingPart::ULine, 3, 3));
    EXPECT_FALSE(setFlankingIndex(s, 3, FlankingPart::ULine, 0, 0));
    EXPECT_FALSE(setFlankingIndex(s, 0, FlankingPart::ULine, 6, 0));
    EXPECT_EQ(s.flanking[0].area, (std::array<uint16_t, 6>{0, 4, 0, 0, 0, 0}));
    EXPECT_EQ(s.flanking[2].uline, (std::array<uint16_t, 6>{0, 0, 0, 3, 0, 0}));
    EXPECT_FALSE(setFlankingPart(s, 1, FlankingPart::Area, {0, 5, 0, 0, 0, 0}));
    EXPECT_FALSE(s.flanking[1].areaDefined());

    EXPECT_TRUE(clearFlankingElement(s, 0));
    EXPECT_FALSE(s.flanking[0].areaDefined());
    EXPECT_FALSE(clearFlankingElement(s, 0));  // nothing left to clear
}

TEST(FlankingEdits, ALineNeedsTwoPointsOnOneEdge)
{
    EXPECT_EQ(ulineBetween({5, 1, 2}, {1, 1, 2}), (std::array<uint16_t, 6>{1, 5, 1, 1, 2, 2}));
    EXPECT_EQ(ulineBetween({0, 0, 7}, {0, 0, 3}), (std::array<uint16_t, 6>{0, 0, 0, 0, 3, 7}));
    EXPECT_FALSE(ulineBetween({1, 1, 2}, {1, 1, 2}));  // one point
    EXPECT_FALSE(ulineBetween({1, 2, 2}, {3, 1, 2}));  // across a face
}

TEST(FlankingEdits, AnAreaIsARectangleInOnePlane)
{
    ModelStore s;
    grid(s, 4, 3, 5);
    EXPECT_EQ(areaBetween(s, {2, 3, 0}, {2, 0, 5}), (std::array<uint16_t, 6>{2, 2, 0, 3, 0, 5}));
    EXPECT_FALSE(areaBetween(s, {2, 3, 0}, {1, 0, 5}));  // a box, no rectangle
    EXPECT_FALSE(areaBetween(s, {2, 0, 0}, {2, 0, 5}));  // a line in a three-dimensional model

    // One cell thick along Y: a line across the section is the element's length, one cell deep.
    grid(s, 4, 1, 5);
    EXPECT_EQ(areaBetween(s, {2, 0, 1}, {2, 0, 5}), (std::array<uint16_t, 6>{2, 2, 0, 1, 1, 5}));
    EXPECT_EQ(areaBetween(s, {2, 1, 1}, {2, 1, 5}), (std::array<uint16_t, 6>{2, 2, 0, 1, 1, 5}));
    EXPECT_FALSE(areaBetween(s, {2, 0, 1}, {2, 1, 1}));  // through the thickness only
}

}  // namespace
}  // namespace velda
