/*
 * Checks that sizes given as float, double or int get their metric name, and that others, even a
 * multiple such as 0.002, come back in metres.
 */
#include "core/model/grid_unit.h"

#include <gtest/gtest.h>

namespace velda {
namespace {

TEST(GridUnit, NamesTheMetricUnitsAndGivesOthersInMetres)
{
    EXPECT_EQ(gridUnitName(0.001f), "mm");  // as a model file stores it
    EXPECT_EQ(gridUnitName(0.01), "cm");
    EXPECT_EQ(gridUnitName(0.1f), "dm");
    EXPECT_EQ(gridUnitName(1), "m");
    EXPECT_EQ(gridUnitName(1000), "km");
    EXPECT_EQ(gridUnitName(0.0254), "0.0254 m");
    EXPECT_EQ(gridUnitName(0.002), "0.002 m");
}

}  // namespace
}  // namespace velda
