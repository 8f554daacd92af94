// velda-cli grade, run as a user would.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/tests/cli_runner.h"

namespace velda::cli::test {
namespace {

// Runs the grade command on the balcony example and checks the refined grid and the refusals. The
// graded model is written to a temporary folder, read back through the check command for its size,
// blocks and U-value, and then graded a second time. The refusals share one output path, so a
// single look at the end shows whether any of them wrote a file.
const std::string kExample = std::string(VELDA_SOURCE_DIR) + "/examples/balcony.vdt";

TEST(CliGrade, AddsPlanesAndKeepsTheModelInMetres)
{
    TempFolder dir;
    const std::string out = dir.path("graded.vdt");
    // The size is in model units, here 0.001 m, so 50 means 50 mm.
    CliRun r = runCli({"grade", kExample, "--max-cell", "50", "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Along Y and Z, 2400 / 48 is exactly 50, so a cell may equal the maximum. Along X, 2330 / 50
    // = 46.6 would need at least 47 cells; the grid has 52.
    EXPECT_EQ(r.out, "Vlakken toegevoegd: 87\nCellen: 52 x 48 x 48\n");
    r = runCli({"check", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Cellen: 52 x 48 x 48\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Afmetingen: 2330 x 2400 x 2400 (eenheid 0.001 m)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Blokken: 7\n"), std::string::npos);
    // The area shows that the unit survived the round trip: 2400 × 0.001 m = 2.4 m, and 2.4 × 2.4
    // = 5.76 m2.
    EXPECT_NE(r.out.find("A1=5.76 m2  U1=0.242866 W/m2K\n"), std::string::npos) << r.out;
    // Grading a graded grid again adds nothing.
    r = runCli({"grade", out, "--max-cell", "50"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Vlakken toegevoegd: 0\nCellen: 52 x 48 x 48\n");
}

TEST(CliGrade, Refusals)
{
    TempFolder dir;
    const std::string out = dir.path("x.vdt");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Exit code 2 goes with option text that can't be used, 1 with numbers that are read but
    // rejected by the grading. The last case asks for cells of 1 unit, at least 2330 along X and
    // 2400 along Y and Z, which exceeds the coordinate limit.
    const Case cases[] = {
        {{"grade", kExample, "-o", out}, 2, "expects --max-cell SIZE (model units)"},
        {{"grade", kExample, "--max-cell", "5mm", "-o", out}, 2, "--max-cell expects a number, not '5mm'"},
        {{"grade", kExample, "--max-cell", "50", "--ratio", "inf", "-o", out}, 2, "--ratio expects a number"},
        {{"grade", kExample, "--max-cell", "50", "--axes", "q", "-o", out}, 2, "--axes expects letters"},
        {{"grade", kExample, "--max-cell", "0", "-o", out},
         1,
         "De grootste celafmeting moet een getal groter dan 0 zijn (in modeleenheden).\n"},
        {{"grade", kExample, "--max-cell", "50", "--ratio", "1", "-o", out},
         1,
         "De groeifactor moet een getal groter dan 1 zijn.\n"},
        {{"grade", kExample, "--max-cell", "50", "--boundary-cell", "-1", "-o", out},
         1,
         "De celafmeting aan een materiaalgrens moet 0 (geen) of een getal groter dan 0 zijn (in modeleenheden).\n"},
        {{"grade", kExample, "--max-cell", "1", "-o", out}, 1, "Max. aantal coördinaten te laag\n"},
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
