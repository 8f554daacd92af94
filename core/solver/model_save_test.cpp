#include "core/solver/model_save.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/model/atomic_file.h"
#include "core/model/line_reader.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/temperature_field.h"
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
        // mkdtemp replaces the X's in the buffer it is given, which therefore has to be a writable
        // string of its own.
        std::string pattern = (fs::temp_directory_path() / "velda_save_XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    std::string at(const std::string& name) const { return (path / name).string(); }
    std::vector<std::string> names(const std::string& sub = "") const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path / sub)) out.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting lets the tests compare with a literal
        // list.
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path path;
};

// A file that cannot be read gives the same empty string as an empty one, so a test that something
// is absent from the contents also needs proof that the file exists.
std::string contents(const std::string& path)
{
    std::string bytes;
    return readFileBytes(path, bytes) ? bytes : std::string();
}

void writeFileBytes(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(writeFileAtomically(path, bytes));
}

// The line break before the key ties the match to the start of a line, so a longer key that ends
// in the same letters does not count.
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
    // Takes the model's path, not that of the .sol file. Colour 2 was solved at -10 °C, so its
    // lowest temperature must come back negative.
    EXPECT_TRUE(readResultsFile(b, dir.at("w.vdt")));
    EXPECT_LT(b.colours[2].tmin, 0);
}

TEST(ModelSave, AModelWithoutAFieldWritesOnlyTheModel)
{
    Folder dir;
    ModelStore s;
    makeSolvedWall(s);
    // Only the flag is cleared and the summary stays in the store. Having no results to write
    // counts as success, although resultsWritten is false.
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
    // The failed file comes first with its reason, then the consequence for the model: two
    // messages, though the text has three lines.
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
    // The limit set below is the model's size plus 100 bytes, so this margin leaves at least 100
    // bytes on either side of it. With a model of 5000 bytes the limit is 5100 and the results
    // exceed 5200.
    ASSERT_LT(modelBytes.size() + 200, resultsBytes.size());
    fs::remove(dir.path / "w.sol");
    fs::remove(dir.path / "w.vdt");
    // The limit holds for a whole process, so it is set in a child, which reports through its exit
    // code. The child leaves by _exit, which runs no destructors: otherwise its copy of dir would
    // remove the folder that the parent still inspects.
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
    // Writing past the limit raises SIGXFSZ, which by default ends the process. A normal exit
    // shows that the save got an error from the write instead.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"w.vdt"});
    EXPECT_FALSE(claimsResults(contents(dir.at("w.vdt"))));
}

// The results could be written here, but the model's write fails before either commit, so the old
// results file must keep its bytes.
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
    // One message only: the results did not fail themselves, and the note about a model saved
    // without results needs a saved model.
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
    // The relative target counts from the links folder that holds the link, not from the working
    // directory.
    fs::create_directory(dir.path / "links");
    // Dangling at first: the model file does not exist yet.
    fs::create_symlink("../real/w.vdt", dir.path / "links" / "wall.vdt");
    ModelStore s;
    makeSolvedWall(s);
    const SaveOutcome out = saveModelFiles(s, dir.at("links/wall.vdt"));
    EXPECT_TRUE(out.succeeded()) << out.message();
    // Renaming a temporary file onto the link's own path would turn the link into a regular file.
    EXPECT_TRUE(fs::is_symlink(dir.path / "links" / "wall.vdt"));
    EXPECT_EQ(dir.names("links"), std::vector<std::string>{"wall.vdt"});
    // The results take their name from the link's target, so w.sol and not wall.sol, and reading
    // through the link has to find them there too.
    EXPECT_EQ(dir.names("real"), (std::vector<std::string>{"w.sol", "w.vdt"}));
    ModelStore b;
    ASSERT_TRUE(readModelFile(b, ParameterSet{}, dir.at("links/wall.vdt"), false));
    EXPECT_TRUE(readResultsFile(b, dir.at("links/wall.vdt")));
}

/// Opens the model and its results as the program does: the model file, then the results file.
FileResult openWithResults(ModelStore& b, const std::string& model)
{
    b.releaseSolverArrays();
    b.fieldPresent = false;
    EXPECT_TRUE(readModelFile(b, ParameterSet{}, model, false));
    return readResultsFile(b, model);
}

/// Runs a save in a child process whose file size limit lets the model file through but not
/// the results file; true when it reported exactly that.
bool saveWithResultsTooLarge(ModelStore& s, const std::string& model)
{
    const size_t limit = modelFileText(s).size() + 100;
    EXPECT_LT(limit + 100, resultsFileText(s).size());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit l{rlim_t(limit), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &l);
        const SaveOutcome o = saveModelFiles(s, model);
        ::_exit(o.modelWritten && !o.resultsWritten ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ModelSave, ResultsNeverStayBesideAModelTheyDoNotBelongTo)
{
    Folder dir;
    const std::string model = dir.at("w.vdt");
    ModelStore s;
    makeSolvedWall(s);
    ASSERT_TRUE(saveModelFiles(s, model).succeeded());
    const std::string firstModel = contents(model), firstResults = contents(dir.at("w.sol"));
    ModelStore b;
    ASSERT_TRUE(openWithResults(b, model));

    // The model changes and is solved again; its results cannot be saved: the old results file
    // goes with the old model.
    s.colours[5].lamb = 0.5f;
    CalculationOptions o;
    o.useStoredSolution = false;
    ASSERT_TRUE(test::cappedCalculation(s, o).succeeded());
    ASSERT_TRUE(saveWithResultsTooLarge(s, model));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"w.vdt"});
    EXPECT_FALSE(claimsResults(contents(model)));
    EXPECT_EQ(openWithResults(b, model).status, FileStatus::CannotOpen);
    EXPECT_FALSE(b.fieldPresent);

    // The reverse mix: the new results file is in place, the old model stayed (its rename
    // failed, or the process was killed between the renames).
    ASSERT_TRUE(saveModelFiles(s, model).succeeded());
    const std::string secondResults = contents(dir.at("w.sol"));
    writeFileBytes(model, firstModel);
    FileResult r = openWithResults(b, model);
    EXPECT_EQ(r.status, FileStatus::FormatError);
    EXPECT_EQ(r.messages,
              (std::vector<Message>{
                  {MsgResultsNotOfModel, "Het resultatenbestand " + dir.at("w.sol") +
                                             " hoort niet bij dit model; de resultaten worden niet getoond."}}));
    EXPECT_FALSE(b.fieldPresent);
    // As the starting point of a calculation a field of another model serves all the same.
    EXPECT_TRUE(readResultsFile(b, model, StoredResultsUse::StartingPoint));
    EXPECT_TRUE(b.fieldPresent);

    // Only what decides the field counts: another title or viewpoint leaves the results theirs.
    writeFileBytes(dir.at("w.sol"), firstResults);
    ModelStore t;
    ASSERT_TRUE(readModelFile(t, ParameterSet{}, model, false));
    t.title = "Another title";
    t.vwpt[0] += 10;
    ASSERT_TRUE(saveModelFiles(t, model).succeeded());
    EXPECT_TRUE(openWithResults(b, model));

    // A results file of an older version has no checksum and is read as before.
    std::string old = secondResults;
    const size_t k = old.find("\r\nK ");
    ASSERT_NE(k, std::string::npos);
    old.erase(k, old.find("\r\n", k + 2) - k);
    writeFileBytes(dir.at("w.sol"), old);
    ModelStore second;
    ASSERT_TRUE(readModelFile(second, ParameterSet{}, model, false));
    second.colours[5].lamb = 0.5f;
    writeFileBytes(model, modelFileText(second));
    EXPECT_TRUE(openWithResults(b, model));
}

// A field beyond anything its own reader accepts (temperatures of ±7e5 °C between environments
// of 20 and 0 °C) is not saved, and the model does not claim results.
TEST(ModelSave, AFieldTheReaderWouldRefuseIsNotSaved)
{
    Folder dir;
    ModelStore s;
    makeSolvedWall(s);
    ASSERT_TRUE(saveModelFiles(s, dir.at("w.vdt")).succeeded());
    (*s.field)[size_t(3)] = -7e5;
    const SaveOutcome out = saveModelFiles(s, dir.at("w.vdt"));
    EXPECT_TRUE(out.modelWritten);
    EXPECT_FALSE(out.resultsWritten);
    EXPECT_EQ(out.message(),
              "De berekende temperaturen liggen buiten het mogelijke bereik (-1010 tot 1020 °C); de "
              "resultaten worden niet opgeslagen.\n"
              "Het model is opgeslagen zonder de resultaten van de berekening.");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"w.vdt"});
    EXPECT_FALSE(claimsResults(contents(dir.at("w.vdt"))));
}

}  // namespace
}  // namespace velda
