/*
 * Checks flankingCut against expected segments written out as text. The fixture builds a small
 * grid, and each case puts an area and a U line into element 1, cuts it with a plane and compares
 * both results. The same plane is then tried on other element numbers, which have to give nothing.
 */
#include "views/section_model/section_flanking.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/model/model_store.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

// Writes each segment with a space after it, so expected strings end in a space too and an empty
// list gives an empty string. The order of the segments and the direction of each are part of the
// comparison.
std::string text(const std::vector<SectionSegment>& segments)
{
    std::ostringstream o;
    for (const SectionSegment& g : segments)
        o << "(" << g.a.u << "," << g.a.v << ")-(" << g.b.u << "," << g.b.v << ") ";
    return o.str();
}

/// An object of X 0 100 300, Y 0 50 100 150, Z 0 40 100; one flanking element set per case.
class SectionFlankingTest : public ::testing::Test {
protected:
    SectionFlankingTest() : s(Capacities{100, 10, 1000})
    {
        s.resetModel(ParameterSet{});
        // These are cell widths, not coordinates: 100 and 200 put the X planes at 0, 100 and 300.
        test::setWidths(s, {100, 200}, {50, 50, 50}, {40, 60});
        s.recomputeDerived();
    }
    ModelStore s;
};

TEST_F(SectionFlankingTest, BoxAndLineWhereTheSectionCutsThem)
{
    using Idx = std::array<uint16_t, 6>;
    struct Case {
        const char* what;
        // An entry of {} leaves all six indices at zero, which counts as not defined; otherwise
        // the first case would give a point at (0,0) as its line.
        Idx area, uline;
        SectionPlane plane;
        std::string box, line;
    };
    const Case cases[] = {
        {"a box parallel to the section, in the cell below its plane",
         {0, 2, 1, 1, 0, 1},
         {},
         {AxisY, 0},
         "(0,0)-(300,0) (300,0)-(300,40) (300,40)-(0,40) (0,40)-(0,0) ",
         ""},
        {"the same box from the cell above its plane",
         {0, 2, 1, 1, 0, 1},
         {},
         {AxisY, 1},
         "(0,0)-(300,0) (300,0)-(300,40) (300,40)-(0,40) (0,40)-(0,0) ",
         ""},
        {"the same box missed", {0, 2, 1, 1, 0, 1}, {}, {AxisY, 2}, "", ""},
        {"a box across the section", {1, 1, 0, 2, 0, 1}, {}, {AxisY, 1}, "(100,0)-(100,40) ", ""},
        {"a box across the section, beyond its extent", {1, 1, 0, 2, 0, 1}, {}, {AxisY, 2}, "", ""},
        {"a box seen in the YZ section", {0, 2, 1, 1, 0, 1}, {}, {AxisX, 0}, "(50,0)-(50,40) ", ""},
        {"a line along the normal axis crosses in a point",
         {},
         {2, 2, 0, 3, 1, 1},
         {AxisY, 2},
         "",
         "(300,40)-(300,40) "},
        {"a line in the section", {}, {0, 2, 0, 0, 2, 2}, {AxisY, 0}, "", "(0,100)-(300,100) "},
        {"a line on another plane of the normal axis", {}, {0, 2, 0, 0, 2, 2}, {AxisY, 1}, "", ""},
        {"reversed indices and indices beyond the grid", {}, {9, 0, 0, 0, 2, 2}, {AxisY, 0}, "", "(0,100)-(300,100) "},
        {"box and line together in the XY section",
         {0, 1, 0, 3, 1, 1},
         {1, 1, 0, 3, 1, 2},
         {AxisZ, 1},
         "(0,0)-(100,0) (100,0)-(100,150) (100,150)-(0,150) (0,150)-(0,0) ",
         "(100,0)-(100,150) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both parts are overwritten in each round, so no indices of the former case stay behind
        // in the shared store.
        s.flanking[1].area = c.area;
        s.flanking[1].uline = c.uline;
        const FlankingCut cut = flankingCut(s, c.plane, 1);
        EXPECT_EQ(text(cut.box), c.box);
        EXPECT_EQ(text(cut.line), c.line);
        // The other elements are undefined; no element is none.
        for (int e : {-1, 0, 2, 3}) {
            // The range check returns for -1 and 3 before the store is indexed, whereas 0 and 2
            // pass it and stop at areaDefined and ulineDefined.
            const FlankingCut other = flankingCut(s, c.plane, e);
            EXPECT_TRUE(other.box.empty() && other.line.empty()) << e;
        }
    }
}

}  // namespace
}  // namespace velda
