#include "reports/report_composer.h"

#include <gtest/gtest.h>

#include "reports/report_test_support.h"

namespace velda {
namespace {

TEST(ReportComposer, KindNamesAndWhichKindsNeedAField)
{
    for (ReportKind k : {ReportKind::Input, ReportKind::Results, ReportKind::Analysis, ReportKind::Nodes})
        EXPECT_EQ(reportKindFromName(reportKindName(k)), k);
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
        composeReport(k, s, {}, w);
        const std::string first = w.documentText(true);
        composeReport(ReportKind::Input, s, {}, w);
        composeReport(k, s, {}, w);
        EXPECT_EQ(w.documentText(true), first) << reportKindName(k);
        EXPECT_EQ(std::count(first.begin(), first.end(), '{') - std::count(first.begin(), first.end(), '}'), 0);
    }
}

}  // namespace
}  // namespace velda
