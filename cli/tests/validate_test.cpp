// velda-cli validate: the reference cases on the two cheapest levels, as the CI can afford them.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/tests/cli_runner.h"

namespace velda::cli::test {
namespace {

// Runs the validate command through runCli and judges it by its exit code, its output and the
// files it leaves. The JSON form is checked against itself: each verdict is worked out again from
// the value, reference and tolerance beside it. The text form is checked together with a written
// model, which the check and report commands then open. Exit code 1 stands for a failed comparison
// or a refused folder, 2 for wrong arguments.
TEST(CliValidate, TheFourCasesOnTwoLevels)
{
    const CliRun r = runCli({"validate", "--levels", "2", "--json"});
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // A case may miss its tolerance on grids this coarse, so a pass is not demanded, only that the
    // exit code agrees with the verdict.
    EXPECT_EQ(r.exitCode, j["pass"].get<bool>() ? 0 : 1) << r.err;
    EXPECT_EQ(j["program"].get<std::string>().rfind("velda-cli ", 0), 0u);
    EXPECT_NE(j["build"].get<std::string>().find("commit "), std::string::npos);
    EXPECT_GT(j["peakMemoryKiB"].get<long>(), 0);
    ASSERT_EQ(j["cases"].size(), 4u);
    // Quantities expected per case, in case order: index 0 belongs to case 1.
    const size_t counts[4] = {28, 10, 5, 2};
    for (size_t c = 0; c < 4; ++c) {
        const nlohmann::json& jc = j["cases"][c];
        EXPECT_EQ(jc["case"], c + 1);
        ASSERT_EQ(jc["grids"].size(), 2u);
        for (const auto& g : jc["grids"]) EXPECT_TRUE(g["converged"].get<bool>()) << c + 1;
        // Each level halves the cells: about twice as many along every axis that is refined.
        EXPECT_GE(jc["grids"][1]["cells"][0].get<int>(), 2 * jc["grids"][0]["cells"][0].get<int>() - 2);
        ASSERT_EQ(jc["quantities"].size(), counts[c]);
        bool all = true;
        for (const auto& q : jc["quantities"]) {
            ASSERT_EQ(q["values"].size(), 2u);
            // Stops here if the value is null, since the conversion to double below would throw.
            ASSERT_TRUE(q["values"][1].is_number()) << q["name"];
            const double v = q["values"][1], ref = q["reference"], tol = q["tolerance"];
            // A relative tolerance is a fraction of the reference: 0.01 on 50 allows 0.5.
            const double allowed = q["relativeTolerance"].get<bool>() ? tol * ref : tol;
            // The small slack keeps rounding from turning a difference right on the limit into a
            // mismatch.
            EXPECT_EQ(q["pass"].get<bool>(), std::fabs(v - ref) <= allowed * (1 + 1e-9)) << q["name"];
            EXPECT_TRUE(q["richardson"].is_number()) << q["name"];
            all = all && q["pass"].get<bool>();
        }
        EXPECT_EQ(jc["pass"].get<bool>(), all) << c + 1;
    }
}

TEST(CliValidate, TextTableAndWrittenModels)
{
    TempFolder dir;
    // Two folders deep, so that the parent has to be made as well.
    const std::string out = dir.path("run/a");
    CliRun r = runCli({"validate", "--case", "2", "--levels", "2", "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("Geval 2: samengestelde doorsnede"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("niveau 2: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Grootheid"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Geval 2 voldoet."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Geval 1:"), std::string::npos);
    // The finest model opens as the program would open it, with its results beside it.
    r = runCli({"check", out + "/iso10211-case2.vdt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = runCli({"report", out + "/iso10211-case2.vdt", "--kind", "results", "--text"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Q2D"), std::string::npos) << r.out;
    EXPECT_FALSE(readFile(out + "/iso10211-case2.json").empty());
    EXPECT_NE(readFile(out + "/validation.md").find("## Geval 2: voldoet"), std::string::npos);
}

TEST(CliValidate, AnOutputFolderThatCannotBeMadeIsReportedInDutch)
{
    TempFolder dir;
    // A plain file in the middle of the path: making it reports that it exists, which is passed
    // over, and the step below it then fails.
    writeFile(dir.path("file"), "");
    const CliRun r = runCli({"validate", "--case", "1", "--levels", "1", "-o", dir.path("file/out")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Map " + dir.path("file/out") + " kan niet worden gemaakt: een deel van het pad is geen map\n");
}

TEST(CliValidate, UsageErrors)
{
    // The highest case number is 4.
    EXPECT_EQ(runCli({"validate", "--case", "5"}).exitCode, 2);
    EXPECT_EQ(runCli({"validate", "--levels", "0"}).exitCode, 2);
    EXPECT_EQ(runCli({"validate", "--levels"}).exitCode, 2);
    EXPECT_EQ(runCli({"validate", "extra"}).exitCode, 2);
}

}  // namespace
}  // namespace velda::cli::test
