#include "core/solver/preconditioner_choice.h"

#include <gtest/gtest.h>

namespace velda {
namespace {

TEST(PreconditionerChoice, BySizeUnlessAskedForAndOnlyWhenTheLevelsFit)
{
    constexpr int kAuto = kPreconditionerAuto, kIc = kPreconditionerIncompleteCholesky, kMg = kPreconditionerMultigrid;
    struct Case {
        int requested;
        int64_t nodes;
        bool fits;
        int expected;
    };
    const Case cases[] = {
        {kAuto, 0, true, kIc},
        {kAuto, kMultigridFromNodes - 1, true, kIc},
        {kAuto, kMultigridFromNodes, true, kMg},
        {kAuto, 40000000, true, kMg},
        {kAuto, 40000000, false, kIc},  // the program's choice never refuses what IC(0) can do
        {kIc, 40000000, true, kIc},
        {kMg, 1000, true, kMg},
        {kMg, 40000000, false, kMg},  // asked for: the memory check refuses it, no silent change
        {7, 1000, true, kIc},         // no such preconditioner: the program's choice
        {-1, kMultigridFromNodes, true, kMg},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choosePreconditioner(c.requested, c.nodes, c.fits), c.expected)
            << "requested " << c.requested << ", nodes " << c.nodes << ", fits " << c.fits;
}

}  // namespace
}  // namespace velda
