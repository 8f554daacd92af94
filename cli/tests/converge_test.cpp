// velda-cli converge: a grid study of a model file, its refusals and what -o writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/tests/cli_runner.h"

namespace velda::cli::test {
namespace {

// Runs the converge command on an example model and checks the study it reports as JSON, the files
// it writes and the arguments it refuses. The successful run goes from exit code to parsed levels,
// then to the quantities, and ends by opening a written model with the check command. The refusals
// are a table of argument lists, each with its own exit code and message fragment.
const std::string kCase2 = std::string(VELDA_SOURCE_DIR) + "/examples/iso10211-case2.vdt";

TEST(CliConverge, JsonOfTwoLevelsAndTheWrittenModels)
{
    TempFolder dir;
    const std::string out = dir.path("study");
    // The single factor 2 gives two levels, because the unrefined grid is included as factor 1.
    const CliRun r = runCli({"converge", kCase2, "--factors", "2", "--json", "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // Must stop the test on a wrong count, as the lines below index both levels.
    ASSERT_EQ(j["levels"].size(), 2u);
    EXPECT_EQ(j["levels"][0]["factor"], 1);
    EXPECT_EQ(j["levels"][1]["factor"], 2);
    for (const auto& l : j["levels"]) {
        EXPECT_EQ(l["status"], "solved");
        EXPECT_GT(l["nodes"].get<int>(), 0);
        EXPECT_GT(l["iterations"].get<int>(), 0);
        EXPECT_GT(l["peakBytes"].get<uint64_t>(), 0u);
        EXPECT_TRUE(l["seconds"].is_number());
    }
    // Set once Q2D is found; without it the loop would pass unnoticed if that quantity were
    // absent.
    bool heat = false;
    for (const auto& q : j["quantities"]) {
        ASSERT_EQ(q["values"].size(), 2u) << q["name"];
        if (q["name"] != "Q2D") continue;
        heat = true;
        // Two levels: no observed order; the band with safety factor 3 and order 2.
        EXPECT_TRUE(q["order"].is_null());
        EXPECT_EQ(q["safetyFactor"], 3.0);
        const double v1 = q["values"][0], v2 = q["values"][1];
        // The band is safety factor × difference / (ratio^order - 1), here 3 × |v2 - v1| / (2² -
        // 1). The two threes cancel: values 9.50 and 9.53 would give 0.03, an absolute band in the
        // quantity's own unit.
        EXPECT_NEAR(q["gci"].get<double>(), 3 * std::fabs(v2 - v1) / 3, 1e-9);
        EXPECT_TRUE(q["converged"].get<bool>());
    }
    EXPECT_TRUE(heat) << r.out;
    EXPECT_TRUE(std::filesystem::exists(out + "/convergence.md"));
    EXPECT_NE(readFile(out + "/convergence.md").find("| Grootheid |"), std::string::npos);
    // The refined model opens as any model does, with its results.
    const CliRun check = runCli({"check", out + "/iso10211-case2-k2.vdt"});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_TRUE(std::filesystem::exists(out + "/iso10211-case2-k1.vdt"));
}

TEST(CliConverge, BadArgumentsAreRefusedBeforeAnyCalculation)
{
    struct Bad {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // Exit code 2 marks arguments refused as such, 1 a model file that can't be opened. The list
    // "1" adds no refinement to the unrefined grid, and in "1,1" the second factor is below 2.
    const Bad cases[] = {
        {{"converge", kCase2, "--factors", "1,1.5"}, 2, "whole numbers"},
        {{"converge", kCase2, "--factors", "0,2"}, 2, "at least 2"},
        {{"converge", kCase2, "--factors", "1,1"}, 2, "at least 2"},
        {{"converge", kCase2, "--factors", "3,2"}, 2, "ascend"},
        {{"converge", kCase2, "--factors", "1"}, 2, "at least one factor"},
        {{"converge", kCase2, "--levels", "1"}, 2, "from 2 to 5"},
        {{"converge", kCase2, "--levels", "2", "--factors", "2"}, 2, "not both"},
        {{"converge"}, 2, "expects one model file"},
        {{"converge", "/nonexistent/x.vdt"}, 1, "x.vdt"},
    };
    for (const Bad& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Standard output stays empty on refusal, so a script reading it never takes an error for
        // a result.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace
}  // namespace velda::cli::test
