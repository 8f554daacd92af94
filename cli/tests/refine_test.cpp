// velda-cli refine, run as a user would.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/tests/cli_runner.h"

namespace velda::cli::test {
namespace {

// Refines the balcony example through the command line and reads the outcome from the printed cell
// counts. The source grid is 25 x 12 x 24, so each expected count is one of these numbers,
// multiplied by the factor on a refined axis. Results are opened again with the check command,
// which shows that the written file is a readable model and not only that the message was right.
const std::string kExample = std::string(VELDA_SOURCE_DIR) + "/examples/balcony.vdt";

TEST(CliRefine, HalvesEveryCellAndKeepsTheModelInMetres)
{
    TempFolder dir;
    const std::string out = dir.path("fine.vdt");
    CliRun r = runCli({"refine", kExample, "--factor", "2", "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Cellen: 50 x 24 x 48\n");
    r = runCli({"check", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Cellen: 50 x 24 x 48\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Blokken: 7\n"), std::string::npos);
    // The flanking element's area and its one-dimensional U do not depend on the grid.
    EXPECT_NE(r.out.find("A1=5.76 m2  U1=0.242866 W/m2K\n"), std::string::npos) << r.out;
}

TEST(CliRefine, InPlaceAlongChosenAxes)
{
    TempFolder dir;
    const std::string model = dir.path("m.vdt");
    writeFile(model, readFile(kExample));
    // Without -o the model file itself is rewritten, which is why the test works on a copy. Only X
    // is chosen: 25 x 3 = 75, while 12 and 24 stay.
    const CliRun r = runCli({"refine", model, "--factor", "3", "--axes", "x"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Cellen: 75 x 12 x 24\n");
    EXPECT_NE(runCli({"check", model}).out.find("Cellen: 75 x 12 x 24\n"), std::string::npos);
}

TEST(CliRefine, Refusals)
{
    TempFolder dir;
    const std::string out = dir.path("x.vdt");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Code 2 goes with a command line that is wrong in itself, code 1 with a factor that is a
    // whole number but cannot be applied. Factor 41 would give 25 x 41 = 1025 cells along X, and
    // the message expected for it is the one about the number of coordinates.
    const Case cases[] = {
        {{"refine"}, 2, "expects one model file"},
        {{"refine", kExample, "--factor", "two", "-o", out}, 2, "--factor expects a whole number, not 'two'"},
        {{"refine", kExample, "--axes", "xw", "-o", out}, 2, "--axes expects letters of x, y and z"},
        {{"refine", kExample, "-o", dir.path("x.json")}, 2, "writes a model file (.vdt)"},
        {{"refine", kExample, "--factor", "1", "-o", out},
         1,
         "De verfijningsfactor moet een geheel getal van 2 tot 40 zijn.\n"},
        {{"refine", kExample, "--factor", "41", "-o", out}, 1, "Max. aantal coördinaten te laag\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(out));  // nothing written by a refused run
}

}  // namespace
}  // namespace velda::cli::test
