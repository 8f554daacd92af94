// velda-cli with outputs and inputs that are no ordinary files, results of another model,
// widths and angles beyond reason, and file names with control characters.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include "cli/tests/cli_runner.h"

namespace velda::cli::test {
namespace {

namespace fs = std::filesystem;

const std::string kExample = std::string(VELDA_SOURCE_DIR) + "/examples/balcony.vdt";
const std::string kExampleJson = std::string(VELDA_SOURCE_DIR) + "/examples/balcony.json";

/// The balcony as JSON with `from` replaced by `to` once, converted into a model file `path`.
void balconyWith(const TempFolder& dir, const std::string& from, const std::string& to, const std::string& path)
{
    std::string json = readFile(kExampleJson);
    const size_t at = json.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    json.replace(at, from.size(), to);
    writeFile(dir.path("edited.json"), json);
    const CliRun r = runCli({"convert", dir.path("edited.json"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

// A device given as output is written into, a FIFO without a reader refused at once; neither is
// ever replaced by a regular file.
TEST(CliRobustness, DevicesAndFifosAreNeverReplaced)
{
    TempFolder dir;
    const std::string model = dir.path("m.vdt");
    writeFile(model, readFile(kExample));
    ASSERT_EQ(runCli({"solve", model, "--quiet"}).exitCode, 0);
    const std::string fifo = dir.path("f.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CliRun r = runCli({"picture", model, "-o", fifo});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("er is geen apparaat of lezer aan de andere kant"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));

    const std::vector<std::vector<std::string>> jobs = {
        {"picture", model, "-o", dir.path("null.png")},
        {"picture", model, "-o", dir.path("null.bmp")},
        {"report", model, "--kind", "results", "-o", dir.path("null.rtf")},
        {"convert", model, dir.path("null.json")},
        {"refine", model, "-o", dir.path("null.vdt")},
    };
    for (const auto& job : jobs) {
        const std::string& out = job.back();
        if (::mknod(out.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device nodes here";
        r = runCli(job);
        EXPECT_EQ(r.exitCode, 0) << job[0] << ": " << r.err;
        EXPECT_TRUE(fs::is_character_file(out)) << job[0];
    }
    // Standard output as the output file; a model saved there has no results file beside it.
    r = runCli({"report", model, "--kind", "results", "-o", "/dev/stdout", "--text"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("VELDA - Rekenresultaten"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path("null.sol")));
    for (const auto& e : fs::directory_iterator(dir.path("")))
        EXPECT_NE(e.path().filename().string().rfind(".null", 0), 0u) << e.path();  // no temporary file
}

// Results beside a model they were not calculated for are reported and not shown.
TEST(CliRobustness, ResultsOfAnotherModelAreNotShown)
{
    TempFolder dir;
    const std::string model = dir.path("m.vdt");
    writeFile(model, readFile(kExample));
    ASSERT_EQ(runCli({"solve", model, "--quiet"}).exitCode, 0);
    ASSERT_EQ(runCli({"report", model, "--kind", "analysis", "--text"}).exitCode, 0);
    // The same model with another conductivity, as a failed save leaves the pair.
    balconyWith(dir, "\"lamb\": 2.3", "\"lamb\": 1.9", model);
    CliRun r = runCli({"report", model, "--kind", "analysis", "--text"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Het resultatenbestand " + dir.path("m.sol") +
                         " hoort niet bij dit model; de resultaten worden niet getoond."),
              std::string::npos)
        << r.err;
    r = runCli({"picture", model, "-o", dir.path("t.png"), "--projection", "2", "--fill", "temperatures"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.path("t.png")));
    // A calculation starts from them all the same, and afterwards they are the model's own.
    r = runCli({"solve", model, "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = runCli({"report", model, "--kind", "analysis", "--text"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(CliRobustness, InputsThatAreNoFileOrTooLargeOrEmptyAreRefused)
{
    TempFolder dir;
    const std::string fifo = dir.path("fifo.vdt"), sparse = dir.path("sparse.vdt"), empty = dir.path("empty.vdt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    writeFile(sparse, "");
    fs::resize_file(sparse, uint64_t(3) << 30);
    writeFile(empty, "");
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "Openen bestand " + fifo + " mislukt\n(het is geen gewoon bestand)\n"},
        {"/dev/zero", "Openen bestand /dev/zero mislukt\n(het is geen gewoon bestand)\n"},
        {sparse, "Bestand " + sparse + " is te groot: het programma leest bestanden tot 64 MB.\n"},
        {empty, "Bestand " + empty + " is leeg.\n"},
    };
    for (const auto& [path, message] : cases) {
        const CliRun r = runCli({"check", path});
        EXPECT_EQ(r.exitCode, 1) << path;
        EXPECT_EQ(r.err, message);
    }
}

TEST(CliRobustness, FileNamesAreEscapedLikeModelTexts)
{
    const CliRun r = runCli({"check", "bad\x1b[31mred.vdt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Openen bestand bad\\x1B[31mred.vdt mislukt\n(de map of het bestand bestaat niet)\n");
}

TEST(CliRobustness, AnglesAndOptionPairsBeyondReasonAreRefused)
{
    TempFolder dir;
    for (const char* angle : {"inf", "-inf", "1e39", "361", "nan"})
        for (const char* option : {"--azimuth", "--altitude"}) {
            const CliRun r = runCli({"picture", kExample, "-o", dir.path("p.png"), option, angle});
            EXPECT_EQ(r.exitCode, 2) << option << " " << angle;
            EXPECT_FALSE(fs::exists(dir.path("p.png")));
        }
    EXPECT_EQ(runCli({"picture", kExample, "-o", dir.path("p.png"), "--azimuth", "-360", "--altitude", "90"}).exitCode,
              0);
    const CliRun r = runCli({"report", kExample, "--kind", "input", "--text", "-o", dir.path("r.pdf")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--text writes plain text, not a PDF"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.path("r.pdf")));
}

// A width of 1e-30 mm solved to a heat flow of 1455 W where 52.4 W is right, and saved it.
TEST(CliRobustness, ACellTooNarrowIsRefusedAndNothingIsSaved)
{
    TempFolder dir;
    const std::string model = dir.path("narrow.vdt");
    balconyWith(dir, "\"xwid\": [\n  100.0,\n  100.0", "\"xwid\": [\n  100.0,\n  1e-30", model);
    const std::string before = readFile(model);
    const CliRun r = runCli({"solve", model});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Cel 2 langs de X-as is 1e-30 mm breed: smaller dan 0.001 mm"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(model), before);
    EXPECT_FALSE(fs::exists(dir.path("narrow.sol")));
}

}  // namespace
}  // namespace velda::cli::test
