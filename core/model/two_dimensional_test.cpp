#include "core/model/two_dimensional.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

struct Model {
    ModelStore s;
    Model(int nx, int ny, int nz)
    {
        s.resetModel(ParameterSet{});
        s.grun = 0.001f;
        test::setWidths(s, std::vector<float>(size_t(nx), 100), std::vector<float>(size_t(ny), 200),
                        std::vector<float>(size_t(nz), 300));
    }
};

bool flat(int nx, int ny, int nz) { return isTwoDimensional(Model(nx, ny, nz).s); }
double depth(int nx, int ny, int nz) { return twoDimensionalDepth(Model(nx, ny, nz).s); }

TEST(TwoDimensional, OneCellAlongAnAxisAndTheDepthOfThatCell)
{
    EXPECT_FALSE(flat(3, 4, 5));
    EXPECT_EQ(depth(3, 4, 5), 0.0);
    // One cell along X alone: its width is the depth.
    EXPECT_TRUE(flat(1, 4, 5));
    EXPECT_NEAR(depth(1, 4, 5), 0.1, 1e-7);  // grun in single precision
    EXPECT_NEAR(depth(3, 1, 5), 0.2, 1e-7);  // grun in single precision
    // One cell along several axes: Z before Y before X, for the quantities and the reports alike.
    EXPECT_NEAR(depth(1, 1, 1), 0.3, 1e-7);  // grun in single precision
    EXPECT_NEAR(depth(1, 1, 5), 0.2, 1e-7);  // grun in single precision
}

}  // namespace
}  // namespace velda
