// velda-cli solve, run as a user would run it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli/tests/cli_runner.h"

namespace velda::cli::test {
namespace {

// Runs velda-cli through runCli and judges it from outside, by exit code, both output streams and
// the files left in a TempFolder. The tests tell apart exit code 0 for a finished run, 1 for a
// refused model or a failed write, 2 for a usage error and 3 for a result that did not converge.
// The example paths point into the source tree, so a test that saves works on a copy, changed by
// text replacement where it needs a special case. Tests of stored results depend on order: a
// saving solve comes first, then a report or second solve on the same path.
const std::string kExample = std::string(VELDA_SOURCE_DIR) + "/examples/balcony.vdt";
const std::string kExampleJson = std::string(VELDA_SOURCE_DIR) + "/examples/balcony.json";

// Any failure of stat counts as absent, and a folder counts as present.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(CliSolve, SolvesPrintsAndSavesBesideTheModel)
{
    TempFolder dir;
    const std::string model = dir.path("balcony.vdt");
    // Solving without --no-save rewrites the model file, so the run gets a copy and the example
    // stays as it is.
    writeFile(model, readFile(kExample));
    CliRun r = runCli({"solve", model, "--all-quantities"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Knopen: "), std::string::npos);
    EXPECT_NE(r.out.find("Q  [W]  "), std::string::npos);
    EXPECT_NE(r.out.find("1 randvoorwaarde Binnen: tmin "), std::string::npos);
    ASSERT_TRUE(exists(dir.path("balcony.sol")));
    // The saved model carries the result summary and still passes its checksum.
    r = runCli({"check", model});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(readFile(model), readFile(kExample));

    // A second run starts from the stored solution.
    r = runCli({"solve", model, "--json", "--no-save"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // parse throws on anything but one JSON document, so this also proves that --json leaves no
    // other text on stdout.
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // contains looks at the key alone: a key whose value is null passes too.
    for (const char* key :
         {"outcome", "N", "Nc", "cycles", "iterations", "maxDeltaT", "objectDivergence", "nodeDivergence",
          "cycleChange", "tfac", "cltf", "heat", "dtie", "quantities", "colours", "seconds"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["outcome"], 0);
    // The low bound is what shows that the field saved by the first run was used as the starting
    // point.
    EXPECT_LE(j["iterations"].get<int>(), 10);
    EXPECT_GT(j["heat"].get<double>(), 0);
    // An assertion, because the next line reads element 0 and indexing an empty const array is
    // undefined.
    ASSERT_FALSE(j["quantities"].empty());  // the example asks for the temperature factor and more
    for (const char* key : {"id", "label", "unit", "value"}) EXPECT_TRUE(j["quantities"][0].contains(key)) << key;
    const nlohmann::json& inside = j["colours"][0];
    EXPECT_EQ(inside["colr"], 1);
    EXPECT_EQ(inside["tminAt"].size(), 3u);
    EXPECT_GT(inside["heatIn"].get<double>(), 0);
}

TEST(CliSolve, NoSaveLeavesBothFilesUntouched)
{
    TempFolder dir;
    const std::string model = dir.path("balcony.vdt");
    writeFile(model, readFile(kExample));
    const CliRun r = runCli({"solve", model, "--no-save", "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(model), readFile(kExample));
    EXPECT_FALSE(exists(dir.path("balcony.sol")));
    EXPECT_TRUE(r.err.empty());
}

TEST(CliSolve, AResultAtTheIterationLimitIsKeptButNotCalledConverged)
{
    TempFolder dir;
    std::string json = readFile(kExampleJson);
    // The settings are inserted at the front of the root object; a second key of that name further
    // on would compete with them.
    ASSERT_EQ(json.find("\"settings\""), std::string::npos);
    // The first brace opens the root object. The trailing comma relies on that object having
    // members of its own.
    json.replace(json.find('{'), 1, "{\"settings\": {\"iter\": 5}, ");
    writeFile(dir.path("short.json"), json);
    ASSERT_EQ(runCli({"convert", dir.path("short.json"), dir.path("short.vdt")}).exitCode, 0);
    CliRun r = runCli({"solve", dir.path("short.vdt"), "--json"});
    ASSERT_EQ(r.exitCode, 3) << r.err;  // saved, but no answer to rely on
    EXPECT_NE(r.err.find("Waarschuwing: niet geconvergeerd na 5 iteraties (maximum 5 per cyclus): max dT "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("(criterium 0.0001, niet bereikt)"), std::string::npos) << r.err;
    // The warning went to stderr, so stdout still parses although the exit code is 3.
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["converged"], false);
    EXPECT_TRUE(j["tfac"].is_number());  // the outcome is kept
    // The reports of the saved results say so too.
    r = runCli({"report", dir.path("short.vdt"), "--kind", "results", "--text"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Let op: de berekening is niet geconvergeerd."), std::string::npos) << r.out;

    // The counterpart: the same example with its own iteration limit converges and gives no
    // warning. It runs on the source tree's file, hence --no-save.
    r = runCli({"solve", kExample, "--json", "--no-save"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["converged"], true);
    EXPECT_EQ(r.err.find("geconvergeerd"), std::string::npos) << r.err;
}

TEST(CliSolve, RefusedModelsAndUsageErrors)
{
    TempFolder dir;
    std::string json = readFile(kExampleJson);
    const size_t at = json.find("\"lamb\": 2.3");
    ASSERT_NE(at, std::string::npos);
    // The 11 characters are the length of the text searched for, quotes included. Just the first
    // match changes, which belongs to the colour 10 named in the message below.
    json.replace(at, 11, "\"lamb\": -2.3");
    writeFile(dir.path("neg.json"), json);
    // The conversion accepts the negative value; it is solve that must refuse it.
    ASSERT_EQ(runCli({"convert", dir.path("neg.json"), dir.path("neg.vdt")}).exitCode, 0);
    const std::string before = readFile(dir.path("neg.vdt"));
    CliRun r = runCli({"solve", dir.path("neg.vdt")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Kleur 10 heeft een negatieve of ongeldige warmtegeleidingsco"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir.path("neg.vdt")), before);
    EXPECT_FALSE(exists(dir.path("neg.sol")));

    EXPECT_EQ(runCli({"solve"}).exitCode, 2);
    // There is no --no-save here: the example stays untouched because the unknown option is
    // refused before anything is solved.
    EXPECT_EQ(runCli({"solve", kExample, "--fast"}).exitCode, 2);
    EXPECT_EQ(runCli({"solve", dir.path("missing.vdt")}).exitCode, 1);
}

TEST(CliSolve, ResultsNeverOverwriteTheModel)
{
    // The results file replaces the model's extension, or is appended when there is none.
    const std::pair<const char*, const char*> cases[] = {{"abc", "abc.sol"}, {"x.sol", "x.sol.sol"}};
    // x.sol does have an extension, but replacing it would give x.sol again, the model itself, so
    // .sol is appended there as well.
    for (const auto& [name, results] : cases) {
        TempFolder dir;
        writeFile(dir.path(name), readFile(kExample));
        const CliRun r = runCli({"solve", dir.path(name), "--quiet"});
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
        EXPECT_TRUE(exists(dir.path(results))) << name;
        // For a name without a dot, cutting at npos + 1 = 0 would leave an empty stem and a
        // results file called just "sol".
        EXPECT_FALSE(exists(dir.path("sol"))) << name;
        EXPECT_EQ(runCli({"check", dir.path(name)}).exitCode, 0) << name;
        EXPECT_EQ(runCli({"report", dir.path(name), "--kind", "results", "--text"}).exitCode, 0) << name;
    }
}

TEST(CliSolve, ResultsBelowZeroAreKept)
{
    TempFolder dir;
    std::string model = readFile(kExample);
    const size_t at = model.find("temp=0\r\n");
    ASSERT_NE(at, std::string::npos);
    // Six characters cover "temp=0" and leave the line end in place. Searching with the line end
    // keeps a value such as 0.5 from matching.
    model.replace(at, 6, "temp=-10");  // temperatures are not part of the checksum
    writeFile(dir.path("w.vdt"), model);
    ASSERT_EQ(runCli({"solve", dir.path("w.vdt"), "--quiet"}).exitCode, 0);
    const CliRun r = runCli({"report", dir.path("w.vdt"), "--kind", "results", "--text"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The second calculation starts from the stored field.
    const CliRun again = runCli({"solve", dir.path("w.vdt"), "--json", "--no-save"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // More iterations than this would mean that the field with negative temperatures was not taken
    // up as the start.
    EXPECT_LE(nlohmann::json::parse(again.out)["iterations"].get<int>(), 10);
}

TEST(CliSolve, AModelThatOpensCanBeSavedAfterSolving)
{
    // A colour name with a CR byte, which a model file line holds.
    TempFolder dir;
    std::string json = readFile(kExampleJson);
    const size_t at = json.find("\"name\": \"Gewapend beton\"");
    ASSERT_NE(at, std::string::npos);
    // The doubled backslash puts the JSON escape \r in the file, which the parser turns into the
    // CR byte. The 24 characters are the whole old key and value.
    json.replace(at, 24, "\"name\": \"Gewapend\\rbeton\"");
    writeFile(dir.path("m.json"), json);
    ASSERT_EQ(runCli({"convert", dir.path("m.json"), dir.path("m.vdt")}).exitCode, 0);
    CliRun r = runCli({"solve", dir.path("m.vdt"), "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(exists(dir.path("m.sol")));
    EXPECT_EQ(runCli({"check", dir.path("m.vdt")}).exitCode, 0);
    ASSERT_EQ(runCli({"convert", dir.path("m.vdt"), dir.path("back.json")}).exitCode, 0);
    // Writing JSON turns the CR byte into its escape again, so the search uses the same two
    // characters, not the byte.
    EXPECT_NE(readFile(dir.path("back.json")).find("\"name\": \"Gewapend\\rbeton\""), std::string::npos);
}

TEST(CliSolve, AFileSizeLimitIsAReportedWriteFailure)
{
    TempFolder dir;
    const std::string model = dir.path("balcony.vdt");
    writeFile(model, readFile(kExample));
    // The child inherits the limit: room for the model file, not for the results file.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit drops. The hard limit keeps its old value, since a process without
    // privileges could not raise the soft limit again above a lowered hard one.
    const rlimit small{8192, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The limit holds for the test process too, so nothing but this run stands between setting and
    // restoring it.
    const CliRun r = runCli({"solve", model, "--quiet"});
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // Passing the limit raises SIGXFSZ, which ends a process by default. The message shows that
    // the program outlived it and saw the write fail.
    EXPECT_NE(r.err.find("Opslaan bestand " + dir.path("balcony.sol") +
                         " mislukt\n(het bestand wordt groter dan is toegestaan)"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(exists(dir.path("balcony.sol")));
    // The model file is saved, without a summary that claims the missing results.
    EXPECT_EQ(runCli({"check", model}).exitCode, 0);
    EXPECT_EQ(readFile(model).find("heat="), std::string::npos);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path(""))) ++files;
    // An empty name gives the folder itself, and the one file left in it is the model.
    EXPECT_EQ(files, 1u);  // no temporary file left
}

TEST(CliSolve, AModelWithoutEnvironmentIsRefusedAsTheProgramRefusesIt)
{
    TempFolder dir;
    // A replaced "type": 0 no longer matches, so the search can resume at the same position and
    // the loop ends after the last match.
    std::string json = readFile(kExampleJson);
    // Every environment becomes a material: nothing is left for the heat to enter or leave by.
    for (size_t at = json.find("\"type\": 1"); at != std::string::npos; at = json.find("\"type\": 1", at))
        json.replace(at, 9, "\"type\": 0");
    writeFile(dir.path("closed.json"), json);
    ASSERT_EQ(runCli({"convert", dir.path("closed.json"), dir.path("closed.vdt")}).exitCode, 0);
    const std::string before = readFile(dir.path("closed.vdt"));
    const CliRun r = runCli({"solve", dir.path("closed.vdt")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Berekening niet mogelijk: het model heeft geen randvoorwaarde"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(dir.path("closed.vdt")), before);
    EXPECT_FALSE(exists(dir.path("closed.sol")));
}

}  // namespace
}  // namespace velda::cli::test

namespace velda::cli::test {
namespace {

// A wall with its own inner coefficient for f: f from that set, Q from the first, and the JSON
// names the set of each.
TEST(CliSolve, TwoSetsOfSurfaceCoefficients)
{
    TempFolder dir;
    const std::string model = dir.path("wall.vdt");
    ASSERT_EQ(runCli({"convert", std::string(VELDA_SOURCE_DIR) + "/cli/tests/data/two_set_wall.json", model}).exitCode,
              0);
    const CliRun r = runCli({"solve", model, "--json", "--all-quantities", "--no-save"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // Surface and wall resistances add up: u1 = 1 / (0.1299 + 0.2 + 0.04) = 2.7037 with the first
    // set, u2 = 1 / 0.49 = 2.0408 with the inner coefficient for f.
    const double u1 = 1 / (1 / 7.7 + 0.2 + 1 / 25.0), u2 = 1 / (0.25 + 0.2 + 1 / 25.0);
    EXPECT_NEAR(j["tfac"].get<double>(), 1 - 0.25 * u2, 1e-5);
    // 2.7037 x 20 degrees x 0.01 of area gives about 0.5407; with u2 it would be 0.4082, so a
    // mix-up of the sets shows.
    EXPECT_NEAR(j["heat"].get<double>(), u1 * 20 * 0.01, 1e-5);
    EXPECT_EQ(j["tfacSet"], "h voor f");
    EXPECT_EQ(j["heatSet"], "h");
    EXPECT_EQ(j["factorSetSolved"], true);
    // Quantity 0 is the factor f, the one that takes the second set.
    for (const nlohmann::json& q : j["quantities"]) EXPECT_EQ(q["set"], q["id"] == 0 ? "h voor f" : "h") << q;
    const nlohmann::json& inside = j["colours"][0];
    // The coefficient 4 is the 0.25 used in u2, as 1 / 4.
    EXPECT_EQ(inside["hfrs"], 4);
    // This gives 9.796, which over the 20 degree difference is the factor 0.4898 again; the first
    // set gives 12.98 on the next line.
    EXPECT_NEAR(inside["tminF"].get<double>(), 20 - 20 * 0.25 * u2, 1e-4);
    EXPECT_NEAR(inside["tmin"].get<double>(), 20 - 20 * u1 / 7.7, 1e-4);
    // The key is present with a null value: the second colour has no separate coefficient for f.
    EXPECT_EQ(j["colours"][1]["hfrs"], nullptr);
    // The assessment of that factor: De Bilt, class 3, against 0.65.
    const nlohmann::json& a = j["assessment"];
    EXPECT_EQ(a["set"], "h voor f");
    EXPECT_EQ(a["required"]["passes"], false);
    // The factor is 0.489796, so the plain difference from 0.65 is -0.1602 and would fail this
    // tolerance. The margin is expected in rounded form, 0.49 - 0.65.
    EXPECT_NEAR(a["required"]["margin"].get<double>(), -0.160, 1e-9);
    EXPECT_EQ(a["mould"]["month"], 12);
    EXPECT_NEAR(a["mould"]["limit"].get<double>(), 0.741, 5e-4);
    EXPECT_EQ(a["months"].size(), 12u);
}

// The coupling coefficients of the three environments of EN ISO 10211 case 3 are saved with the
// results: the report of the model opened again shows the matrix the calculation gave.
TEST(CliSolve, CouplingCoefficientsComeBackWithTheResults)
{
    TempFolder dir;
    const std::string model = dir.path("case3.vdt");
    writeFile(model, readFile(std::string(VELDA_SOURCE_DIR) + "/examples/iso10211-case3.vdt"));
    CliRun r = runCli({"solve", model, "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    const nlohmann::json& L = j["coupling"]["L"];
    // The loop below indexes three rows, so a matrix of another size must stop the test here.
    ASSERT_EQ(L.size(), 3u);
    r = runCli({"report", model, "--kind", "analysis", "--text"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const size_t at = r.out.find("Koppelingscoëfficiënten Lij (EN ISO 10211, superpositie) [W/K]");
    ASSERT_NE(at, std::string::npos) << r.out;
    const double t[3] = {0, 15, 20};  // the environments by rising temperature
    for (size_t i = 0; i < 3; ++i) {
        char row[128];
        // The widths must equal the report's columns to the character. Both sides are rounded to
        // three decimals, so the stored values are compared at printed precision.
        std::snprintf(row, sizeof row, "%4zu%8.1f%10.3f%10.3f%10.3f", i + 1, t[i], L[i][0].get<double>(),
                      L[i][1].get<double>(), L[i][2].get<double>());
        // Searching from the heading on keeps a similar row earlier in the report from counting.
        EXPECT_NE(r.out.find(row, at), std::string::npos) << row << "\n" << r.out.substr(at);
    }
}

}  // namespace
}  // namespace velda::cli::test
