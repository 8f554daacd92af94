#include "core/solver/model_save.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/model/line_reader.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/results_file.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"

namespace velda {
namespace {

namespace fs = std::filesystem;

struct Folder {
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "velda_save_XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    std::string at(const std::string& name) const { return (path / name).string(); }
    std::vector<std::string> names(const std::string& sub = "") const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path / sub)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path path;
};

std::string contents(const std::string& path)
{
    std::string bytes;
    return readFileBytes(path, bytes) ? bytes : std::string();
}

bool claimsResults(const std::string& modelBytes) { return modelBytes.find("\r\nheat=") != std::string::npos; }

/// A solved wall, 20 °C inside and -10 °C outside.
void makeSolvedWall(ModelStore& s)
{
    test::makeLayeredWall(s, {{5, 1.0f, 200, 20}}, 7.7f, 25, 4, 4);
    s.colours[2].temp = -10;
    CalculationOptions o;
    o.useStoredSolution = false;
    ASSERT_TRUE(test::cappedCalculation(s, o).succeeded());
    ASSERT_GT(s.summary.heat, 0);
}

TEST(ModelSave, WritesBothFilesThatReadBack)
{
    Folder dir;
    ModelStore s;
    makeSolvedWall(s);
    const SaveOutcome out = saveModelFiles(s, dir.at("w.vdt"));
    EXPECT_TRUE(out.succeeded()) << out.message();
    EXPECT_TRUE(out.modelWritten && out.resultsWritten);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"w.sol", "w.vdt"}));
    EXPECT_TRUE(claimsResults(contents(dir.at("w.vdt"))));

    ModelStore b;
    ASSERT_TRUE(readModelFile(b, ParameterSet{}, dir.at("w.vdt"), false));
    EXPECT_TRUE(readResultsFile(b, dir.at("w.vdt")));
    EXPECT_LT(b.colours[2].tmin, 0);
}

TEST(ModelSave, AModelWithoutAFieldWritesOnlyTheModel)
{
    Folder dir;
    ModelStore s;
    makeSolvedWall(s);
    s.fieldPresent = false;
    const SaveOutcome out = saveModelFiles(s, dir.at("abc"));
    EXPECT_TRUE(out.succeeded()) << out.message();
    EXPECT_FALSE(out.resultsWritten);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"abc"});
}

TEST(ModelSave, ResultsThatCannotBeWrittenAreNotClaimedByTheModel)
{
    Folder dir;
    ModelStore s;
    makeSolvedWall(s);
    fs::create_directory(dir.path / "w.sol");  // the results file cannot be made
    const SaveOutcome out = saveModelFiles(s, dir.at("w.vdt"));
    EXPECT_TRUE(out.modelWritten);
    EXPECT_FALSE(out.resultsWritten);
    EXPECT_EQ(out.message(), "Opslaan bestand " + dir.at("w.sol") + " mislukt\n(het is een map)\n" +
                                 "Het model is opgeslagen zonder de resultaten van de berekening.");
    EXPECT_EQ(out.result.status, FileStatus::CannotWrite);
    EXPECT_EQ(out.result.messages.size(), 2u);
    EXPECT_EQ(out.result.messageId(), MsgSaveFileFailed);
    EXPECT_EQ(out.result.messages.back().id, MsgResultsNotSaved);
    const std::string model = contents(dir.at("w.vdt"));
    EXPECT_FALSE(claimsResults(model));
    EXPECT_EQ(model.find("\r\ntfac="), std::string::npos);
    EXPECT_GT(s.summary.heat, 0);  // the open model keeps its results
    ModelStore b;
    EXPECT_TRUE(readModelFile(b, ParameterSet{}, dir.at("w.vdt"), false));

    // A file size limit: the results file is larger than the limit, the model file smaller.
    const std::string modelBytes = modelFileText(s), resultsBytes = resultsFileText(s);
    ASSERT_LT(modelBytes.size() + 200, resultsBytes.size());
    fs::remove(dir.path / "w.sol");
    fs::remove(dir.path / "w.vdt");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{rlim_t(modelBytes.size() + 100), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const SaveOutcome o = saveModelFiles(s, dir.at("w.vdt"));
        ::_exit(o.modelWritten && !o.resultsWritten &&
                        o.message().find("(het bestand wordt groter dan is toegestaan)") != std::string::npos
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"w.vdt"});
    EXPECT_FALSE(claimsResults(contents(dir.at("w.vdt"))));
}

TEST(ModelSave, AModelThatCannotBeWrittenReplacesNeither)
{
    Folder dir;
    ModelStore s;
    makeSolvedWall(s);
    fs::create_directory(dir.path / "w.vdt");
    const std::string oldResults = "D 1 0 0\r\n";
    {
        std::FILE* f = std::fopen(dir.at("w.sol").c_str(), "wb");
        std::fputs(oldResults.c_str(), f);
        std::fclose(f);
    }
    const SaveOutcome out = saveModelFiles(s, dir.at("w.vdt"));
    EXPECT_FALSE(out.modelWritten);
    EXPECT_EQ(out.message(), "Opslaan bestand " + dir.at("w.vdt") + " mislukt\n(het is een map)");
    EXPECT_EQ(out.result.path, dir.at("w.vdt"));
    EXPECT_EQ(out.result.reason, "het is een map");
    EXPECT_EQ(contents(dir.at("w.sol")), oldResults);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"w.sol", "w.vdt"}));
}

TEST(ModelSave, ThroughALinkBothFilesGoBesideTheFileItNames)
{
    Folder dir;
    fs::create_directory(dir.path / "real");
    fs::create_directory(dir.path / "links");
    // Dangling at first: the model file does not exist yet.
    fs::create_symlink("../real/w.vdt", dir.path / "links" / "wall.vdt");
    ModelStore s;
    makeSolvedWall(s);
    const SaveOutcome out = saveModelFiles(s, dir.at("links/wall.vdt"));
    EXPECT_TRUE(out.succeeded()) << out.message();
    EXPECT_TRUE(fs::is_symlink(dir.path / "links" / "wall.vdt"));
    EXPECT_EQ(dir.names("links"), std::vector<std::string>{"wall.vdt"});
    EXPECT_EQ(dir.names("real"), (std::vector<std::string>{"w.sol", "w.vdt"}));
    ModelStore b;
    ASSERT_TRUE(readModelFile(b, ParameterSet{}, dir.at("links/wall.vdt"), false));
    EXPECT_TRUE(readResultsFile(b, dir.at("links/wall.vdt")));
}

}  // namespace
}  // namespace velda
