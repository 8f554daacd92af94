// velda-cli picture: what it refuses, and how it says so.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/tests/cli_runner.h"

namespace velda::cli::test {
namespace {

// Feeds the picture command requests it has to turn down and compares its exit code and complete
// error text with the expected ones. The model is a copy of the balcony example, so outputs land
// in a temporary folder and the absence of results is under the test's control.
const std::string kExample = std::string(VELDA_SOURCE_DIR) + "/examples/balcony.vdt";

TEST(CliPicture, RefusalsAreDutchAndWriteNothing)
{
    TempFolder dir;
    const std::string model = dir.path("m.vdt"), png = dir.path("p.png");
    writeFile(model, readFile(kExample));  // no results beside it
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    // The first two rows clash over the projection and the next three need a temperature field.
    // The last gives a minimum and maximum per axis: Y gets 3,3, which breaks min < max on its 12
    // cells.
    const Case cases[] = {
        {{"--fill", "patterns"}, "--fill patterns kan alleen in een doorsnede (--projection 1..6)"},
        {{"--fill", "boundary", "--projection", "2"}, "--fill boundary kan alleen in het perspectief (--projection 0)"},
        {{"--fill", "temperatures"},
         "--fill temperatures vraagt een temperatuurveld: er is geen resultatenbestand dat bij het model past"},
        {{"--isotherms"},
         "--isotherms vraagt een temperatuurveld: er is geen resultatenbestand dat bij het model past"},
        {{"--flux-lines"},
         "--flux-lines vraagt een temperatuurveld: er is geen resultatenbestand dat bij het model past"},
        {{"--cut", "0,25,3,3,0,24"}, "--cut: op de Y-as moeten de vlakken voldoen aan 0 <= min < max <= 12"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"picture", model, "-o", png};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun r = runCli(args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.err, c.message + "\n");
        // The rows share one target, so a picture left by an earlier row would also show here.
        EXPECT_FALSE(std::filesystem::exists(png));
    }
    // A picture that cannot be written names the file and the reason.
    const CliRun r = runCli({"picture", model, "-o", dir.path("no/such/p.png"), "--size", "40x40"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "Opslaan bestand " + dir.path("no/such/p.png") + " mislukt\n(de map of het bestand bestaat niet)\n");
}

}  // namespace
}  // namespace velda::cli::test
