// velda-cli assess, run as a user would run it.
#include <gtest/gtest.h>

#include "cli/tests/cli_runner.h"

namespace velda::cli::test {
namespace {

// Converts a wall model from JSON into a temporary folder, runs the assess command on it in a
// child process and compares exit code, standard output and standard error with fixed Dutch texts.
// Both tests keep the model's bytes from before the command and compare them afterwards, since an
// assessment must leave the model alone. One test follows accepted input through to the verdicts;
// the other gives one bad option per run.
const std::string kWallJson = std::string(VELDA_SOURCE_DIR) + "/cli/tests/data/two_set_wall.json";

std::string convertedWall(TempFolder& dir)
{
    const std::string model = dir.path("wall.vdt");
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void; after a failed
    // conversion the caller still gets the path and fails further on.
    EXPECT_EQ(runCli({"convert", kWallJson, model}).exitCode, 0);
    return model;
}

// The wall's fRsi with Rsi 0.25 is 1 − 0.25/0.49 = 0.490; without a results file the command
// calculates first and saves nothing.
TEST(CliAssess, PrintsTheVerdictsWithTheirSetsAndMargins)
{
    TempFolder dir;
    const std::string model = convertedWall(dir);
    const std::string before = readFile(model);
    CliRun r = runCli({"assess", model});
    // Exit code 0 means the assessment ran, not that the wall passes: the verdict below is
    // "voldoet niet".
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole output is compared, so wording, order and rounding all count. Each margin is fRsi
    // minus the requirement: 0.490 - 0.650 = -0.160 and 0.490 - 0.528 = -0.038.
    EXPECT_EQ(r.out,
              "Beoordeling van wall.vdt\n"
              "fRsi = 0.490 (h voor f)\n"
              "Binnenklimaat: ti = 20.0 °C, vochtklasse 3 (dampdrukverschil × 1.10)\n"
              "Buitenklimaat: De Bilt (maandgemiddelden)\n"
              "Eis fRsi >= 0.650: voldoet niet, marge -0.160\n"
              "Schimmel (ISO 13788, 80 %), kritieke maand dec: fRsi,min = 0.741: voldoet niet, marge -0.251\n"
              "Oppervlaktecondensatie (ISO 13788, 100 %), kritieke maand jan: fRsi,min = 0.528: voldoet niet, marge "
              "-0.038\n"
              "Oordeel: voldoet niet\n");
    EXPECT_EQ(readFile(model), before);

    // A user's climate, a given vapour pressure excess and a lower requirement, typed with a
    // decimal comma as "Rapportage..." takes it.
    std::string climate = "naam=Zacht\n";
    // Each line holds month, temperature and relative humidity; all twelve months get 8 °C and 80
    // %.
    for (int m = 1; m <= 12; ++m) climate += std::to_string(m) + " 8 80\n";
    writeFile(dir.path("zacht.klimaat"), climate);
    r = runCli({"assess", model, "--climate", dir.path("zacht.klimaat"), "--vapour-excess", "300", "--required", "0,4",
                "--months"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(
        r.out.find("Binnenklimaat: ti = 20.0 °C, dampdrukverschil 300 Pa\nBuitenklimaat: Zacht (maandgemiddelden)\n"
                   "Eis fRsi >= 0.400: voldoet, marge 0.090\n"),
        std::string::npos)
        << r.out;
    // The vapour pressures add up: 80 % of saturation at 8 °C is 858 Pa outside, plus the given
    // 300 Pa makes 1158 Pa inside.
    EXPECT_NE(r.out.find("\njan     8.0   80     858     300    1158"), std::string::npos) << r.out;
}

// Bad input names the field or the line in Dutch, and changes nothing.
TEST(CliAssess, BadInputIsRefusedWithADutchMessage)
{
    TempFolder dir;
    const std::string model = convertedWall(dir);
    const std::string before = readFile(model);
    writeFile(dir.path("nat.klimaat"), "1 5 80\n2 5 120\n");
    // Options with a fragment of the expected message. 2.5 must not be cut to class 2, nor 0,6x
    // read as 0.6.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--humidity-class", "6"}, "Vochtklasse 6: kies 1 tot en met 5"},
        {{"--humidity-class", "2.5"}, "Vochtklasse 2.5: kies 1 tot en met 5"},
        {{"--required", "0"}, "Vereiste temperatuurfactor 0: kies een getal boven 0 en ten hoogste 1"},
        {{"--required", "0,6x"}, "Vereiste temperatuurfactor 0,6x: kies een getal boven 0 en ten hoogste 1"},
        {{"--vapour-excess", "-5"}, "Dampdrukverschil -5 Pa: kies een getal van 0 tot 5000"},
        {{"--climate", dir.path("nat.klimaat")},
         "Fout in klimaatbestand " + dir.path("nat.klimaat") +
             "\nLijn 2: relatieve vochtigheid 120 % ligt buiten 0 tot 100 %"},
    };
    for (const auto& [options, message] : cases) {
        std::vector<std::string> args{"assess", model};
        args.insert(args.end(), options.begin(), options.end());
        const CliRun r = runCli(args);
        EXPECT_EQ(r.exitCode, 1) << message;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_EQ(readFile(model), before);
}

}  // namespace
}  // namespace velda::cli::test
