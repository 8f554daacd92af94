// velda-cli study, run as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/tests/cli_runner.h"

namespace velda::cli::test {
namespace {

// Runs velda-cli study on the floor junction example and checks both sides of the command: the
// rows it gives for valid vary expressions and its refusal of invalid ones. The first test ties
// the JSON rows, the CSV file and a plain solve of the same model together, so that the forms of
// output cannot drift apart. The second goes through a table of argument lists, each with its exit
// code and a piece of the message.
const std::string kJunction = std::string(VELDA_SOURCE_DIR) + "/examples/floor_junction.vdt";

TEST(CliStudy, EveryCombinationOneRowEachAsCsvAndJson)
{
    TempFolder dir;
    const std::string csv = dir.path("study.csv");
    // Two conductivities times the widths 100, 150 and 200 (start:end:step, end included) make six
    // variants.
    CliRun r = runCli({"study", kJunction, "--vary", "colour 12 lamb=0.025,0.035", "--vary", "width x 2=100:200:50",
                       "--jobs", "3", "--threads", "1", "--csv", csv, "--json", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["rows"].size(), 6u);
    EXPECT_FALSE(j["interrupted"].get<bool>());
    // The last vary expression changes fastest; every row has its parameters and the result list.
    EXPECT_EQ(j["rows"][1]["parameters"]["colour 12 lamb"], 0.025);
    // The row number is 3 x conductivity index + width index: row 1 is 0.025 with 150, row 5 is
    // 0.035 with 200. Rows w and w + 3 thus share a width, and three parallel jobs must not
    // disturb the order.
    EXPECT_EQ(j["rows"][1]["parameters"]["width x 2"], 150);
    EXPECT_EQ(j["rows"][5]["parameters"]["colour 12 lamb"], 0.035);
    EXPECT_EQ(j["units"]["psi"], "W/(m.K)");
    // More insulation: less heat through the junction at every width.
    for (int w = 0; w < 3; ++w)
        EXPECT_LT(j["rows"][w]["quantities"]["psi"].get<double>(), j["rows"][w + 3]["quantities"]["psi"].get<double>());
    const std::string text = readFile(csv);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "variant,colour 12 lamb,width x 2,f,Q2D,L2D,l1,l2,U1,U2,psi,Ueq,Ugevel,converged,seconds,message");
    // One header and six rows, the last one also ended by a newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);

    // A single variant gives the values velda-cli solve gives for the same model.
    TempFolder one;
    const std::string model = one.path("m.vdt");
    writeFile(model, readFile(kJunction));
    r = runCli({"study", model, "--vary", "colour 12 lamb=0.035", "--json", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto study = nlohmann::json::parse(r.out);
    // This run varies nothing, so the comparison needs an example in which colour 12 already has
    // lamb 0.035.
    const auto solved = nlohmann::json::parse(runCli({"solve", model, "--json", "--no-save"}).out);
    // The values are compared without a tolerance: both commands must arrive at the same number.
    for (const auto& q : solved["quantities"])
        EXPECT_EQ(study["rows"][0]["quantities"][q["label"].get<std::string>()], q["value"]) << q["label"];
}

TEST(CliStudy, RefusalsBeforeAnyCalculation)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // Exit code 2 goes with an expression that cannot be read or is absent, 1 with a readable one
    // that does not fit the model or is too large. Positions count from 1: in the first case the
    // semicolon is character 20. A single zero among good conductivities refuses the whole study,
    // and 10000 widths x 2 conductivities exceed the size accepted without --force.
    const Case cases[] = {
        {"syntax", {"--vary", "colour 12 lamb=0.03;0.04"}, 2, "positie 20"},
        {"unknown value", {"--vary", "colour 12 rho=1"}, 2, "positie 11"},
        {"impossible lambda", {"--vary", "colour 12 lamb=0.03,0,0.04"}, 1, "λ = 0 geweigerd"},
        {"rule sets h", {"--vary", "colour 1 hglo=5"}, 1, "Kleur 1 neemt geen hglo"},
        {"unused colour", {"--vary", "colour 99 lamb=1"}, 1, "Kleur 99 is niet in gebruik"},
        {"no interval", {"--vary", "width x 99=10"}, 1, "geen maatinterval 99"},
        {"too many", {"--vary", "width x 2=1:10000:1", "--vary", "colour 12 lamb=0.03,0.04"}, 1, "--force"},
        {"no vary", {}, 2, "--vary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"study", kJunction};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = runCli(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");  // no row: nothing was calculated
    }
}

}  // namespace
}  // namespace velda::cli::test
