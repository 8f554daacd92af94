/*
 * Tests the choice and composition of reports on a small detail model: names and availability,
 * repeated builds in one writer, and models with data out of range. The fixtures fill the
 * temperatures directly, so no calculation is run.
 */
#include "reports/report_composer.h"

#include <gtest/gtest.h>

#include "reports/report_test_support.h"

namespace velda {
namespace {

TEST(ReportComposer, KindNamesAndWhichKindsNeedAField)
{
    for (ReportKind k : {ReportKind::Input, ReportKind::Results, ReportKind::Analysis, ReportKind::Nodes})
        EXPECT_EQ(reportKindFromName(reportKindName(k)), k);
    // Names match exactly, so a capital letter or an empty text gives no kind.
    EXPECT_FALSE(reportKindFromName("Input"));
    EXPECT_FALSE(reportKindFromName(""));

    ModelStore s;
    test::makeFloorDetail(s);
    // Before a calculation only the input report; the window falls back to it.
    EXPECT_TRUE(reportAvailable(ReportKind::Input, s));
    EXPECT_FALSE(reportAvailable(ReportKind::Analysis, s));
    EXPECT_EQ(openingReportKind(ReportKind::Analysis, s), ReportKind::Input);
    // With a field the chosen kind is shown again.
    test::fillField(s, [](int, int, int) { return 1.0; });
    EXPECT_TRUE(reportAvailable(ReportKind::Nodes, s));
    EXPECT_EQ(openingReportKind(ReportKind::Analysis, s), ReportKind::Analysis);
}

TEST(ReportComposer, EachBuildStartsFromAnEmptyBodyAndGivesTheSameDocument)
{
    ModelStore s;
    test::makeFloorDetail(s);
    test::fillField(s, [](int i, int, int k) { return 0.5 * i + k; });
    RtfWriter w;
    for (ReportKind k : {ReportKind::Input, ReportKind::Results, ReportKind::Analysis, ReportKind::Nodes}) {
        // One writer serves all three builds. The input report in between leaves its own text
        // behind, so a body that was not emptied would change the last document.
        composeReport(k, s, {}, w);
        const std::string first = w.documentText(true);
        composeReport(ReportKind::Input, s, {}, w);
        composeReport(k, s, {}, w);
        EXPECT_EQ(w.documentText(true), first) << reportKindName(k);
        // The count takes in escaped braces from the model's texts too, which works because the
        // fixture's title and names hold them in pairs.
        EXPECT_EQ(std::count(first.begin(), first.end(), '{') - std::count(first.begin(), first.end(), '}'), 0);
    }
}

TEST(ReportComposer, DegenerateModelsStillGiveTheHead)
{
    ModelStore empty;
    empty.resetModel(ParameterSet{});
    ModelStore odd;
    test::makeFloorDetail(odd);
    odd.blocks[0] = Block{5, 3, 90, 0, 7, 2, 60};  // beyond the axes
    // Only the name is set and not the used flag, so no report may list this colour.
    odd.colours[200].name = "not used";
    test::fillField(odd, [](int, int, int) { return -1.0e30; });
    // Node numbers in the grid now run past the end of the values, so a number taken from the grid
    // is no longer a valid index by itself.
    odd.field->values().resize(3);  // fewer temperatures than nodes
    for (ModelStore* s : {&empty, &odd})
        for (ReportKind k : {ReportKind::Input, ReportKind::Results, ReportKind::Analysis, ReportKind::Nodes}) {
            const std::string text = test::reportPlainText(k, *s);
            // A search backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(text.rfind("\nVELDA - ", 0), 0u) << reportKindName(k);
            EXPECT_EQ(text.find("not used"), std::string::npos);
        }
}

}  // namespace
}  // namespace velda
