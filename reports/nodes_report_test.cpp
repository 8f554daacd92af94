/*
 * Runs the corner-node report on a small bar and compares its text. makeBar fills the store and
 * gives it a field computed from the plane indices, so each printed temperature shows which point
 * it was read from. The second test takes the field away again and expects the head alone.
 */
#include "reports/nodes_report.h"

#include <gtest/gtest.h>

#include "reports/report_test_support.h"

namespace velda {
namespace {

const std::string kHead =
    "\n"
    "VELDA - Temperaturen in hoekpunten\n"
    "\n"
    "VELDA-gegevensbestand: bar.vdt\n"
    "\n"
    "     X     Y     Z         t\n"
    "                        [°C]\n";

// A bar of two material cells along X with an environment cell on top.
void makeBar(ModelStore& s)
{
    s.resetModel(ParameterSet{});
    s.documentPath = "bar.vdt";
    test::defineColour(s, 3, ColourType::Material, "Hout").lamb = 0.13f;
    test::defineColour(s, 1, ColourType::Boundary, "Lucht").hglo = 7.7f;
    test::setAxis(s, 0, {1, 1});
    test::setAxis(s, 1, {1});
    test::setAxis(s, 2, {1, 1});
    s.blockCount = 2;
    // The material fills the lower layer, Z planes 0 to 1, and the environment colour the layer
    // above it.
    s.blocks[0] = Block{3, 0, 2, 0, 1, 0, 1};
    s.blocks[1] = Block{1, 0, 2, 0, 1, 1, 2};
    s.recomputeDerived();
    // Point (2, 1, 1) gets 20 + 1 + 0.125 = 21.125. The eighths are exact in binary, so two
    // decimals meet a true tie, and the expected text has the even digit: 21.12.
    test::fillField(s, [](int i, int j, int k) { return 10.0 * i + j + 0.125 * k; });
}

TEST(NodesReport, ListsTheCornersOfTheConductingRegionOnly)
{
    ModelStore s;
    // Eight rows remain, with X at 0 or 2 and Y and Z at 0 or 1. At X = 1 two conducting cells
    // share a face, which is no corner, and the points at Z = 2 touch only environment cells.
    makeBar(s);
    // The points halfway along the bar lie in the middle of its faces and edges.
    EXPECT_EQ(test::reportPlainText(ReportKind::Nodes, s), kHead +
                                                               "     0     0     0      0.00\n"
                                                               "     0     0     1      0.12\n"
                                                               "     0     1     0      1.00\n"
                                                               "     0     1     1      1.12\n"
                                                               "     2     0     0     20.00\n"
                                                               "     2     0     1     20.12\n"
                                                               "     2     1     0     21.00\n"
                                                               "     2     1     1     21.12\n");
    const std::string three = test::reportPlainText(ReportKind::Nodes, s, {3, 2});
    EXPECT_NE(three.find("     2     1     1    21.125\n"), std::string::npos) << three;
}

TEST(NodesReport, WithoutAFieldOnlyTheHead)
{
    ModelStore s;
    makeBar(s);
    s.releaseSolverArrays();
    s.fieldPresent = false;
    // Comparing the whole text also rules out any row after the head.
    EXPECT_EQ(test::reportPlainText(ReportKind::Nodes, s), kHead);
}

}  // namespace
}  // namespace velda
