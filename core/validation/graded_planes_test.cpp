/*
 * Checks that graded planes hit the keys exactly, stay sorted and widen smoothly, and that
 * refinement keeps the old planes while splitting cells evenly.
 */
#include "core/validation/graded_planes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velda {
namespace {

TEST(GradedPlanes, ThroughEveryKeyFineAtTheFocusAndCoarseAway)
{
    const std::vector<double> p = gradedPlanes({0, 1.5, 15, 500}, {0, 15}, 1.0, 1.3, 40);
    // The search compares doubles exactly, so a key that comes back off by a rounding error fails
    // here.
    for (double key : {0.0, 1.5, 15.0, 500.0}) EXPECT_NE(std::find(p.begin(), p.end(), key), p.end()) << key;
    ASSERT_TRUE(std::is_sorted(p.begin(), p.end()));
    double widest = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const double w = p[i + 1] - p[i];
        EXPECT_GT(w, 0);
        EXPECT_LE(w, 40 * 1.05);
        if (i + 2 < p.size()) {
            EXPECT_LT((p[i + 2] - p[i + 1]) / w, 2.0) << i;  // no jumps
        }
        widest = std::max(widest, w);
    }
    EXPECT_LE(p[1] - p[0], 1.0);  // 1.5 mm at the focus: two cells
    EXPECT_GT(widest, 30);        // far from it the cells reach the coarse width
}

TEST(GradedPlanes, RefinementHalvesEveryCell)
{
    const std::vector<double> base{0, 1, 3, 7};
    EXPECT_EQ(refinedPlanes(base, 0), base);
    EXPECT_EQ(refinedPlanes(base, 1), (std::vector<double>{0, 0.5, 1, 2, 3, 5, 7}));
    // Three cells split into four each give 12 cells, hence 13 planes.
    EXPECT_EQ(refinedPlanes(base, 2).size(), 13u);
}

}  // namespace
}  // namespace velda
