// velda-cli report against expected report files, and its refusals.
//
// The models in data/ are solved copies of the examples with their results files, so that the
// reports do not depend on how the solver converges. VELDA_REGENERATE=1 rewrites the expected
// files from the current output instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli/tests/cli_runner.h"
#include "reports/independent_rtf_reader.h"

namespace velda::cli::test {
namespace {

// Compares the report command with stored files and with itself across its output forms. A table
// of runs drives the main test: each row's arguments produce a report that has to equal its
// expected file byte for byte. The other tests check rich text against plain text through a
// separate reader, the escaping of special characters, and refusals. Exit code 2 is expected for a
// wrong command line, and 1 for a request that fails on missing results or an unwritable target.
const std::string kData = std::string(VELDA_SOURCE_DIR) + "/cli/tests/data/";
const std::string kExpected = kData + "expected/";

// Only the exact value 1 switches to rewriting; an unset variable or another value such as 0 or
// true keeps the comparison.
bool regenerating()
{
    const char* v = std::getenv("VELDA_REGENERATE");
    return v && std::string(v) == "1";
}

struct ReportCase {
    std::string model;              // in data/
    std::vector<std::string> args;  // after the model
    std::string expected;           // in data/expected/; .rtf cases are written with -o
};

// The suffix of the expected name and --text have to agree in each row: the test looks only at the
// suffix to decide between adding -o and reading standard output. A .txt row without --text would
// compare rich text with a plain text file.
const ReportCase kCases[] = {
    {"floor_junction.vdt", {"--kind", "input"}, "floor_junction-input.rtf"},
    {"floor_junction.vdt", {"--kind", "results"}, "floor_junction-results.rtf"},
    {"floor_junction.vdt", {"--kind", "analysis"}, "floor_junction-analysis.rtf"},
    {"floor_junction.vdt", {"--kind", "nodes"}, "floor_junction-nodes.rtf"},
    {"floor_junction.vdt", {"--kind", "input", "--text"}, "floor_junction-input.txt"},
    {"floor_junction.vdt", {"--kind", "results", "--text"}, "floor_junction-results.txt"},
    {"floor_junction.vdt", {"--kind", "analysis", "--text"}, "floor_junction-analysis.txt"},
    {"floor_junction.vdt", {"--kind", "nodes", "--text"}, "floor_junction-nodes.txt"},
    {"floor_junction.vdt",
     {"--kind", "analysis", "--text", "--dect", "0", "--decq", "4"},
     "floor_junction-analysis-dect0-decq4.txt"},
    {"balcony.vdt", {"--kind", "input"}, "balcony-input.rtf"},
    {"balcony.vdt", {"--kind", "results"}, "balcony-results.rtf"},
    {"balcony.vdt", {"--kind", "analysis"}, "balcony-analysis.rtf"},
    {"balcony.vdt", {"--kind", "nodes"}, "balcony-nodes.rtf"},
    {"balcony.vdt", {"--kind", "input", "--text"}, "balcony-input.txt"},
    {"balcony.vdt", {"--kind", "results", "--text"}, "balcony-results.txt"},
    {"balcony.vdt", {"--kind", "analysis", "--text"}, "balcony-analysis.txt"},
    {"balcony.vdt", {"--kind", "nodes", "--text", "--dect", "5"}, "balcony-nodes-dect5.txt"},
};

TEST(CliReport, MatchesTheExpectedReports)
{
    TempFolder dir;
    for (const ReportCase& c : kCases) {
        std::vector<std::string> args{"report", kData + c.model};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const bool rtf = c.expected.ends_with(".rtf");
        // The expected name serves for the temporary output as well, so every row writes to its
        // own file.
        const std::string out = dir.path(c.expected);
        if (rtf) args.insert(args.end(), {"-o", out});
        const CliRun r = runCli(args);
        ASSERT_EQ(r.exitCode, 0) << c.expected << ": " << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        const std::string got = rtf ? readFile(out) : r.out;
        // A report sent to a file must not also appear on standard output.
        if (rtf) {
            EXPECT_TRUE(r.out.empty());
        }
        // This comes after the checks on the exit code and the error output: the ASSERT ends the
        // test on a failed run, so its output cannot replace an expected file. Rewritten rows skip
        // the comparison.
        if (regenerating()) {
            std::filesystem::create_directories(kExpected);
            writeFile(kExpected + c.expected, got);
            continue;
        }
        EXPECT_EQ(got, readFile(kExpected + c.expected)) << c.expected << " differs; VELDA_REGENERATE=1 rewrites it";
    }
}

// Three runs per kind are tied together: rich text on standard output equals the file byte for
// byte, and the same rich text, read back as lines, equals the plain text report.
TEST(CliReport, RichTextOnStdoutEqualsTheFileAndAnIndependentReaderAgreesWithTheText)
{
    TempFolder dir;
    for (const char* kind : {"input", "results", "analysis", "nodes"}) {
        const std::string model = kData + "floor_junction.vdt";
        const CliRun rtf = runCli({"report", model, "--kind", kind});
        ASSERT_EQ(rtf.exitCode, 0) << rtf.err;
        // The .doc name receives the same rich text as standard output. The file is overwritten
        // for each kind.
        ASSERT_EQ(runCli({"report", model, "--kind", kind, "-o", dir.path("r.doc")}).exitCode, 0);
        EXPECT_EQ(rtf.out, readFile(dir.path("r.doc"))) << kind;
        // rfind with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(rtf.out.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0 Arial;}", 0), 0u);
        const CliRun text = runCli({"report", model, "--kind", kind, "--text"});
        const auto lines = velda::test::readRtfIndependently(rtf.out);
        // The skip leaves the whole test during the first kind, so without pandoc the remaining
        // kinds are not run at all.
        if (!lines) GTEST_SKIP() << "pandoc is not installed";
        EXPECT_EQ(*lines, velda::test::collapsedLines(text.out)) << kind;
    }
}

TEST(CliReport, NamesAndTitlesComeOutLiterallyAndTwoSavesAreIdentical)
{
    TempFolder dir;
    std::string json = readFile(std::string(VELDA_SOURCE_DIR) + "/examples/floor_junction.json");
    json.replace(json.find("\"Luchtspouw\""), 12, "\"Spouw \\\\ {é}\"");
    // The replacement ends inside the string value, so the old title follows the inserted text.
    // The JSON escape \n makes it a title of two lines, which the text check below relies on.
    json.replace(json.find("\"titl\": \""), 9, "\"titl\": \"Titel {1} \\\\ 2 m² \\n");
    writeFile(dir.path("odd.json"), json);
    ASSERT_EQ(runCli({"convert", dir.path("odd.json"), dir.path("odd.vdt")}).exitCode, 0);

    const CliRun text = runCli({"report", dir.path("odd.vdt"), "--kind", "input", "--text"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("\nTitel {1} \\ 2 m² \nVloeraansluiting"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n 14  Spouw \\ {é}         0.170"), std::string::npos) << text.out;

    ASSERT_EQ(runCli({"report", dir.path("odd.vdt"), "--kind", "input", "-o", dir.path("a.rtf")}).exitCode, 0);
    ASSERT_EQ(runCli({"report", dir.path("odd.vdt"), "--kind", "input", "-o", dir.path("a2.rtf")}).exitCode, 0);
    const std::string rtf = readFile(dir.path("a.rtf"));
    EXPECT_EQ(rtf, readFile(dir.path("a2.rtf")));
    // Backslash and braces are control characters in rich text and need a backslash before them.
    // The é is the single byte E9 of code page 1252, and the ² below is B2, whereas the plain text
    // report is compared in the encoding of this source file.
    EXPECT_NE(rtf.find("Spouw \\\\ \\{\xe9\\}"), std::string::npos);
    EXPECT_NE(rtf.find("Titel \\{1\\} \\\\ 2 m\xb2 "), std::string::npos);
    const auto lines = velda::test::readRtfIndependently(rtf);
    if (!lines) GTEST_SKIP() << "pandoc is not installed";
    EXPECT_EQ(*lines, velda::test::collapsedLines(text.out));
}

TEST(CliReport, RefusesReportsWithoutAFittingResultsFile)
{
    TempFolder dir;
    // Only the model is copied, without its results file. The input report needs no results and
    // has to succeed; it shows that the later refusals are not caused by the model.
    std::filesystem::copy_file(kData + "floor_junction.vdt", dir.path("m.vdt"));
    CliRun r = runCli({"report", dir.path("m.vdt"), "--kind", "input", "--text"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("VELDA - Invoergegevens"), std::string::npos);
    // No results file, then one of another model.
    for (int round = 0; round < 2; ++round) {
        for (const char* kind : {"results", "analysis", "nodes"}) {
            r = runCli({"report", dir.path("m.vdt"), "--kind", kind, "-o", dir.path("out.rtf")});
            EXPECT_EQ(r.exitCode, 1) << kind;
            // The message is the same for an absent and a foreign results file, so one expectation
            // serves both rounds.
            EXPECT_EQ(r.err, dir.path("m.vdt") + ": geen rekenresultaten (" + dir.path("m.sol") +
                                 " ontbreekt of past niet bij het model);\nhet rapport " + kind +
                                 " vraagt een doorgerekend model\n");
            EXPECT_TRUE(r.out.empty());
            EXPECT_FALSE(std::filesystem::exists(dir.path("out.rtf")));
        }
        // Round two finds a file under the right name, but with the results of the balcony model.
        // Its presence alone must not be enough.
        if (round == 0) std::filesystem::copy_file(kData + "balcony.sol", dir.path("m.sol"));
    }
}

TEST(CliReport, AFileThatCannotBeWrittenIsReported)
{
    TempFolder dir;
    const std::string target = dir.path("missing/report.rtf");
    CliRun r = runCli({"report", kData + "balcony.vdt", "--kind", "input", "-o", target});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Opslaan bestand " + target + " mislukt\n(de map of het bestand bestaat niet)\n");
    EXPECT_TRUE(r.out.empty());
    // An empty name gives the folder's own path with a slash at the end, so the target is a
    // directory. Only the exit code is fixed here, not the message.
    r = runCli({"report", kData + "balcony.vdt", "--kind", "input", "-o", dir.path("")});
    EXPECT_EQ(r.exitCode, 1);
}

TEST(CliReport, UsageErrors)
{
    const std::string model = kData + "balcony.vdt";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The values 10 and -1 lie just outside the range 0 to 9 on either side. The -1 must also be
    // taken as the value of --decq, although it starts with a dash like an option.
    const Case cases[] = {
        {{"report"}, "expects one model file"},
        {{"report", model}, "expects --kind input, results, analysis or nodes"},
        {{"report", model, "--kind", "pictures"}, "unknown report kind 'pictures'"},
        {{"report", model, "--kind"}, "--kind expects a value"},
        {{"report", model, "--kind", "input", "--dect", "10"}, "--dect expects a number of decimals from 0 to 9"},
        {{"report", model, "--kind", "input", "--decq", "-1"}, "--decq expects a number of decimals from 0 to 9"},
        {{"report", model, "--kind", "input", "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"report", model, model, "--kind", "input"}, "expects one model file"},
        {{"report", model, "--kind", "input", "-o", model}, "would overwrite the model file"},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
}  // namespace velda::cli::test
