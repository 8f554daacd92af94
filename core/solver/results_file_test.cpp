/*
 * Solves small wall models, turns them into results text and reads that text back, either through
 * files in a temporary folder or straight from strings. Good text must restore the field, the
 * per-colour values and the coupling coefficients; damaged text must be refused with its line or
 * reason and leave the store without a present field. Damaged cases come from swapping or
 * repeating a single record of a good text, so the rest of the file stays valid. Before a read,
 * most tests overwrite or clear what the store holds, so that leftovers of the solve cannot pass
 * for values read.
 */
#include "core/solver/results_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/model/line_reader.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/calculation_checksum.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"

namespace velda {
namespace {

namespace fs = std::filesystem;

// A scratch folder that lives as long as the object. The process id keeps test processes running
// side by side apart, and the counter does the same for several folders within one process.
struct TempDir {
    TempDir()
        : path(fs::temp_directory_path() / ("velda-sol-" + std::to_string(::getpid()) + "-" + std::to_string(++n)))
    {
        fs::create_directories(path);
    }
    // Removes the folder with whatever the test left in it, also when a failed ASSERT returns
    // early from the test.
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
    static inline int n = 0;
};

/// A solved zone model: warm | wall | room (zone) | wall | cold.
void makeSolved(ModelStore& s)
{
    test::zoneWall(s);
    CalculationOptions o;
    // With no stored solution to start from, the solve begins afresh and does not depend on a file
    // left on disk.
    o.useStoredSolution = false;
    // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
    // still runs on.
    ASSERT_TRUE(test::cappedCalculation(s, o).succeeded());
}

TEST(ResultsFile, PathReplacesTheExtensionAndNeverNamesTheModel)
{
    // A dot counts as the start of an extension only inside the file name and not at its front:
    // the folder "/x.y" keeps its dot, and ".hidden" has no extension to replace. With several
    // dots the last one decides, so "a.b.vdt" gives "a.b.sol".
    const std::pair<const char*, const char*> cases[] = {
        {"/a/detail.vdt", "/a/detail.sol"}, {"DETAIL.VDT", "DETAIL.sol"}, {"abc", "abc.sol"},
        {"/a/abc", "/a/abc.sol"},           {"/x.y/abc", "/x.y/abc.sol"}, {"a.b.vdt", "a.b.sol"},
        {".hidden", ".hidden.sol"},         {"/a/x.sol", "/a/x.sol.sol"}, {"m.json", "m.sol"},
    };
    for (const auto& [model, results] : cases) EXPECT_EQ(resultsFilePath(model), results) << model;
}

TEST(ResultsFile, AModelOpenedThroughALinkHasItsResultsBesideTheFile)
{
    TempDir dir;
    fs::create_directory(dir.path / "real");
    fs::create_directory(dir.path / "links");
    // The link holds a relative target, which has to be resolved from the folder of the link and
    // not from the working directory. The expected path below keeps the "../" as it stands, so the
    // comparison is with the joined text and not with a normalised path.
    fs::create_symlink("../real/detail.vdt", dir.path / "links" / "model.vdt");
    EXPECT_EQ(resultsFilePath((dir.path / "links" / "model.vdt").string()),
              (dir.path / "links" / "../real/detail.sol").string());
}

TEST(ResultsFile, RoundTripWhenOpeningAModel)
{
    TempDir dir;
    const std::string model = (dir.path / "detail.vdt").string();
    ModelStore a;
    makeSolved(a);
    const FileResult written = writeResultsFile(a, model);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.path, resultsFilePath(model));
    std::string bytes;
    ASSERT_TRUE(readFileBytes(resultsFilePath(model), bytes));
    // Searching backwards from position 0 can match only at the very start, so this pins the order
    // of the first records: D, then the checksum K, then R.
    EXPECT_EQ(bytes.rfind("D 5 0 0\r\nK " + checksumText(calculationChecksum(a)) + "\r\nR ", 0), 0u);
    EXPECT_NE(bytes.find("\r\nC 7 "), std::string::npos);

    // A fresh store as opening the model leaves it: no grids, no field.
    ModelStore b;
    makeSolved(b);
    // The store was solved too, so its arrays, flag and per-colour results are wiped here. Without
    // that, the comparisons below could be met by its own solution instead of by the file.
    b.releaseSolverArrays();
    b.fieldPresent = false;
    for (ColourEntry& c : b.colours) c.tmin = kNoLowestTemperature, c.heatIn = 0, c.zoneTemperature = 0;
    ASSERT_TRUE(readResultsFile(b, model));
    EXPECT_TRUE(b.fieldPresent);
    // Without its results file the model has no field; nobody is told, the result says why.
    ModelStore c;
    makeSolved(c);
    // This store still holds a present field from its own solve, so the read has to clear the flag
    // and not merely leave it alone.
    const FileResult none = readResultsFile(c, (dir.path / "other.vdt").string());
    EXPECT_EQ(none.status, FileStatus::CannotOpen);
    EXPECT_EQ(none.path, (dir.path / "other.sol").string());
    EXPECT_FALSE(c.fieldPresent);
    ASSERT_TRUE(b.field);
    // The reopened field has corner nodes only, while the solved one also holds a variable for the
    // zone after them. The comparison therefore runs over the corner nodes, which come first in
    // both.
    const int32_t nc = a.field->nodeCount();
    EXPECT_EQ(b.field->size(), nc);  // zones are not rebuilt when opening
    for (int32_t v = 0; v < nc; ++v) EXPECT_NEAR((*b.field)[size_t(v)], (*a.field)[size_t(v)], 1e-10);
    // This allows a difference of four float steps, about 8e-6 near 20 degrees. Six significant
    // digits could be off by 5e-5 there, so the zone temperature has to be written with more
    // digits than the extremes.
    EXPECT_FLOAT_EQ(b.colours[7].zoneTemperature, a.colours[7].zoneTemperature);
    // Extremes and flows are written in %g form: six significant digits.
    EXPECT_NEAR(b.colours[5].tmin, a.colours[5].tmin, 1e-5 * std::fabs(a.colours[5].tmin));
    EXPECT_EQ(b.colours[5].tminAt[0], a.colours[5].tminAt[0]);
    // Rounding to six significant digits shifts a value by at most 5e-6 of its size, which the
    // factor 1e-5 covers. The tolerance is the flow itself times that factor, so it relies on a
    // flow that is not negative.
    EXPECT_NEAR(b.colours[1].heatIn, a.colours[1].heatIn, 1e-5 * a.colours[1].heatIn);
    EXPECT_NEAR(b.field->measures.nodeDivergence, a.field->measures.nodeDivergence,
                1e-5 * a.field->measures.nodeDivergence);
}

TEST(ResultsFile, AStoredSolutionIsTheStartingPoint)
{
    TempDir dir;
    const std::string model = (dir.path / "detail.vdt").string();
    ModelStore s;
    makeSolved(s);
    ASSERT_TRUE(writeResultsFile(s, model));
    // The calculation looks for a stored solution beside this path; with an empty path it would
    // skip the file and start afresh.
    s.documentPath = model;
    const CalculationResult r = test::cappedCalculation(s);
    ASSERT_TRUE(r.succeeded());
    EXPECT_TRUE(r.startedFromStoredSolution);
    // Starting from a field that already met the stop criteria should leave little to do. The
    // bound shows that the values were really used, and not just that the file was accepted.
    EXPECT_LE(r.iterations, 10);
}

TEST(ResultsFile, UnfitFilesAreIgnored)
{
    ModelStore s;
    makeSolved(s);
    const std::string good = resultsFileText(s);
    // A copy, because the loop below overwrites the field in the store before each read.
    const std::vector<double> solved = s.field->values();
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    std::string lower = good;
    // Lowers just the first character of a line, the record letter, and leaves the fields as they
    // are: 'R' is 82, and adding 32 gives 114, 'r'.
    for (size_t p = 0; p < lower.size(); ++p)
        if ((p == 0 || lower[p - 1] == '\n') && lower[p] >= 'A' && lower[p] <= 'Z') lower[p] = char(lower[p] + 32);
    std::string otherBlocks = good;
    otherBlocks.replace(0, 3, "D 4");
    const std::string truncated = good.substr(0, good.size() / 2);
    const size_t eol = good.find("\r\n", 3);
    std::string badDivergence = good.substr(0, good.find("R ")) + "R " + std::to_string(s.field->size()) + " " +
                                std::to_string(s.field->nodeCount()) + " 0 300 1" +
                                good.substr(good.find("\r\n", eol + 2));
    const Case cases[] = {
        {"as written", good, true},
        {"lower-case records", lower, true},
        {"another block count", otherBlocks, false},
        {"cut short", truncated, false},
        {"divergence beyond 200", badDivergence, false},
    };
    for (const Case& c : cases) {
        // A value the solution does not have, together with a raised flag. An accepted file must
        // replace the numbers, and a refused one must lower the flag.
        for (double& t : s.field->values()) t = 1.5;
        s.fieldPresent = true;
        EXPECT_EQ(readResultsText(s, c.text).ok(), c.accepted) << c.name;
        EXPECT_EQ(s.fieldPresent, c.accepted) << c.name;
        if (c.accepted) {
            // Runs over all variables, the zone's included: this store kept its zone numbering
            // from the solve, unlike one that has just been opened.
            for (size_t v = 0; v < solved.size(); ++v) EXPECT_NEAR((*s.field)[v], solved[v], 1e-10) << c.name;
        }
    }
}

// A results file is read only when it is a regular file no larger than one of the model's
// size can be (256 bytes a line, a line per variable and a few per colour): a FIFO is not
// waited for, a sparse file of a gigabyte not read through.
TEST(ResultsFile, OnlyRegularFilesOfAPossibleSizeAreRead)
{
    TempDir dir;
    const std::string model = (dir.path / "m.vdt").string(), results = (dir.path / "m.sol").string();
    ModelStore s;
    makeSolved(s);
    // No process writes to this pipe, so a plain open for reading would block and hang the test.
    // The read has to look at the kind of file first.
    ASSERT_EQ(::mkfifo(results.c_str(), 0600), 0);
    FileResult r = readResultsFile(s, model);
    EXPECT_EQ(r.status, FileStatus::CannotOpen);
    EXPECT_EQ(r.reason, "het is geen gewoon bestand");
    fs::remove(results);
    const int32_t n = s.field->size();
    // Has to agree with the bound the reader works out, since the message below quotes it. For 100
    // variables it would be 256 * (100 + 1024 + 16) = 291840 bytes.
    const size_t limit = 256 * (size_t(n) + 4 * 256 + 16);
    // One size far beyond the limit and one a single byte past it, so that a bound that is off by
    // one shows up as well.
    for (const uint64_t size : {uint64_t(1) << 30, uint64_t(limit) + 1}) {
        {
            // The stream is closed at once and leaves an empty file, which must exist before it
            // can be resized.
            std::ofstream(results, std::ios::binary);
        }
        fs::resize_file(results, size);
        r = readResultsFile(s, model);
        EXPECT_EQ(r.status, FileStatus::FormatError);
        EXPECT_EQ(r.messageId(), MsgFileTooLarge);
        EXPECT_EQ(r.text(), "Bestand " + results + " is te groot: het programma leest bestanden tot " +
                                std::to_string(limit) + " bytes.");
        EXPECT_FALSE(s.fieldPresent);
    }
    // A file of its own size is read.
    ASSERT_TRUE(writeResultsFile(s, model));
    EXPECT_TRUE(readResultsFile(s, model));
}

TEST(ResultsFile, AFileThatCannotBeWrittenSaysWhy)
{
    ModelStore s;
    makeSolved(s);
    // Relies on this folder being absent. The message names the results path derived from the
    // model path, not the model itself.
    const FileResult r = writeResultsFile(s, "/nonexistent-folder/x.vdt");
    EXPECT_EQ(r.status, FileStatus::CannotWrite);
    EXPECT_EQ(r.messages, (std::vector<Message>{{MsgSaveFileFailed,
                                                 "Opslaan bestand /nonexistent-folder/x.sol mislukt\n(de map of "
                                                 "het bestand bestaat niet)"}}));
}

/// Replaces the first line that starts with `prefix` (a record letter and its first fields).
std::string withRecord(const std::string& text, const std::string& prefix, const std::string& line)
{
    // The search includes the line end before the record, so a letter in the middle of a line does
    // not match. It also means that the first line of the text cannot be replaced this way.
    const size_t at = text.find("\r\n" + prefix);
    // A marker instead of a failure, because the helper has no test case to report against.
    // Callers check for the "<no" at the front, otherwise a mistyped prefix would be refused as
    // damaged text and pass unnoticed.
    if (at == std::string::npos) return "<no " + prefix + " record>";
    const size_t end = text.find("\r\n", at + 2);
    // Keeps the line end before the record and the one after it, so the number of lines stays the
    // same and later records keep their line numbers.
    return text.substr(0, at + 2) + line + text.substr(end);
}

/// The zone model of makeSolved with other environment temperatures, and colour 9 used but
/// painted nowhere, so that its extremes keep their start values.
void makeSolvedAt(ModelStore& s, float warm, float cold)
{
    // Gives a complete model first; the new temperatures then need a second solve, since the first
    // field belongs to the old ones.
    makeSolved(s);
    s.colours[1].temp = warm;
    s.colours[2].temp = cold;
    test::material(s, 9, 1.0f);
    CalculationOptions o;
    o.useStoredSolution = false;
    ASSERT_TRUE(test::cappedCalculation(s, o).succeeded());
}

TEST(ResultsFile, EveryFieldASolvedModelHoldsReadsBack)
{
    // Winter cases lie below 0 °C; a colour without nodes keeps 9e9 and -9e9.
    const std::pair<float, float> temperatures[] = {{20, 0}, {20, -10}, {-5, -30}, {1500, 20}};
    for (const auto& [warm, cold] : temperatures) {
        ModelStore s;
        makeSolvedAt(s, warm, cold);
        // Makes sure the case holds the start values at all, otherwise the check on them after
        // reading would prove nothing.
        ASSERT_EQ(s.colours[9].tmin, kNoLowestTemperature);
        const std::string text = resultsFileText(s);
        const std::vector<double> solved = s.field->values();
        ModelStore b;
        makeSolvedAt(b, warm, cold);
        // Zero is neither of the start values, so finding them again below shows that they came
        // from the text.
        for (ColourEntry& c : b.colours) c.tmin = 0, c.tmax = 0;
        EXPECT_TRUE(readResultsText(b, text)) << warm << " " << cold;
        EXPECT_TRUE(b.fieldPresent);
        for (size_t v = 0; v < solved.size(); ++v) EXPECT_NEAR((*b.field)[v], solved[v], 1e-9);
        EXPECT_EQ(b.colours[9].tmin, kNoLowestTemperature);
        EXPECT_EQ(b.colours[9].tmax, kNoHighestTemperature);
        // The absolute part is needed where the lowest temperature lies near 0 and the relative
        // part vanishes. At -30 the tolerance is 1e-4 + 3e-4 = 4e-4.
        EXPECT_NEAR(b.colours[2].tmin, s.colours[2].tmin, 1e-4 + 1e-5 * std::fabs(s.colours[2].tmin));
        EXPECT_EQ(b.colours[5].tmaxAt[2], s.colours[5].tmaxAt[2]);
    }
}

TEST(ResultsFile, ValuesNoSolutionCanHoldAreRefused)
{
    ModelStore s;
    makeSolvedAt(s, 20, -10);
    const std::string good = resultsFileText(s);
    // The true counts, so that a replaced R record is wrong in one field and not in its sizes as
    // well.
    const std::string n = std::to_string(s.field->size()), nc = std::to_string(s.field->nodeCount());
    struct Case {
        const char* name;
        std::string text;
    };
    // Several numbers are chosen to look valid after a careless conversion: 65536 becomes 0 in 16
    // bits and 256 becomes 0 in 8 bits, both usable indices. 1e39 fits a double but exceeds the
    // largest float, about 3.4e38. The range therefore has to be checked before a value is
    // narrowed.
    const Case cases[] = {
        {"a grid index beyond the planes", withRecord(good, "T 5 ", "T 5 -10 0 0 3 20 0 0 2")},
        {"a negative grid index", withRecord(good, "T 5 ", "T 5 -10 0 -1 0 20 0 0 2")},
        {"a grid index that is no integer", withRecord(good, "T 5 ", "T 5 -10 0.5 0 0 20 0 0 2")},
        {"a k index beyond 16 bits", withRecord(good, "T 5 ", "T 5 -10 0 0 65536 20 0 0 2")},
        {"a colour beyond 255", withRecord(good, "T 5 ", "T 256 -10 0 0 0 20 0 0 2")},
        {"an extreme of 1e30", withRecord(good, "T 5 ", "T 5 -10 0 0 0 1e30 0 0 2")},
        {"an extreme of inf", withRecord(good, "T 5 ", "T 5 -inf 0 0 0 20 0 0 2")},
        {"a temperature of 1e30", withRecord(good, "N ", "N 1e30 0 0 0")},
        {"a temperature of 1e300", withRecord(good, "N ", "N 1e300 0 0 0")},
        {"a temperature of nan", withRecord(good, "N ", "N nan 0 0 0")},
        {"a zone temperature of 1e30", withRecord(good, "C 7 ", "C 7 1e30")},
        {"a heat flow beyond float", withRecord(good, "Q 1 ", "Q 1 1e39 0")},
        {"a heat flow of inf", withRecord(good, "Q 1 ", "Q 1 0 inf")},
        {"a largest change of 1e300", withRecord(good, "R ", "R " + n + " " + nc + " 1e300 0 0")},
        {"a variable count of 1e300", withRecord(good, "R ", "R 1e300 " + nc + " 0 0 0")},
        {"fewer variables than corner nodes", withRecord(good, "R ", "R 3 " + nc + " 0 0 0")},
    };
    for (const Case& c : cases) {
        // Stops when the record to be damaged was not in the text, since the marker text would be
        // refused too, for the wrong reason.
        ASSERT_NE(c.text.rfind("<no", 0), 0u) << c.name;
        s.fieldPresent = true;
        const FileResult r = readResultsText(s, c.text, "x.sol");
        EXPECT_EQ(r.status, FileStatus::FormatError) << c.name;
        // The line of the damaged record: the first line that differs from the good file.
        const size_t differs =
            size_t(std::mismatch(good.begin(), good.end(), c.text.begin(), c.text.end()).first - good.begin());
        EXPECT_EQ(r.line, long(std::count(good.begin(), good.begin() + long(differs), '\n')) + 1) << c.name;
        EXPECT_EQ(r.messages,
                  (std::vector<Message>{{MsgFileLineError, formatMessage(MsgFileLineError, {"x.sol", r.line})}}));
        EXPECT_FALSE(s.fieldPresent) << c.name;
    }
    // The same store takes the good text after all those refusals, so a refused read leaves
    // nothing behind that blocks a later one.
    EXPECT_TRUE(readResultsText(s, good));
}

// The coupling coefficients of three or more environments: saved exactly, read back as the
// model's results, and refused with their own message when damaged.
class ResultsFileCoupling : public ::testing::Test {
protected:
    // Solves once for the whole suite, as the solve is the costly part. The tests share this model
    // and its text and must only read them; each makes a store of its own to read into.
    static void SetUpTestSuite()
    {
        solved = new ModelStore;
        test::threeEnvironmentWall(*solved);
        CalculationOptions o;
        o.useStoredSolution = false;
        ASSERT_TRUE(test::cappedCalculation(*solved, o).succeeded());
        // Without coefficients the text would have no coupling records, and the tests would have
        // nothing to compare or damage.
        ASSERT_TRUE(solved->coupling.present());
        text = resultsFileText(*solved);
    }
    static void TearDownTestSuite()
    {
        delete solved;
        solved = nullptr;
    }
    /// The model as opening it leaves the store: no grids, no field, no results.
    static void opened(ModelStore& s)
    {
        test::threeEnvironmentWall(s);
        s.recomputeDerived();
    }
    static inline ModelStore* solved = nullptr;
    static inline std::string text;
};

// Compares for exact equality, which holds only if the text carries enough digits to restore the
// same doubles. The size checks stop the function before a loop could index past the shorter list.
void expectSameCoupling(const CouplingCoefficients& a, const CouplingCoefficients& b)
{
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.L, b.L);  // bit for bit
    EXPECT_EQ(a.twoDimensional, b.twoDimensional);
    EXPECT_EQ(a.iterations, b.iterations);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a.environments[i].temperature, b.environments[i].temperature) << i;
        EXPECT_EQ(a.environments[i].colours, b.environments[i].colours) << i;
        EXPECT_EQ(a.environments[i].flow, b.environments[i].flow) << i;
    }
    ASSERT_EQ(a.weightings.size(), b.weightings.size());
    for (size_t w = 0; w < a.weightings.size(); ++w) {
        EXPECT_EQ(a.weightings[w].environment, b.weightings[w].environment);
        EXPECT_EQ(a.weightings[w].colour, b.weightings[w].colour);
        EXPECT_EQ(a.weightings[w].at, b.weightings[w].at);
        EXPECT_EQ(a.weightings[w].g, b.weightings[w].g);
    }
}

TEST_F(ResultsFileCoupling, RoundTripGivesTheSameMatrixAndFactors)
{
    ASSERT_EQ(solved->coupling.size(), 3u);
    EXPECT_NE(text.find("\r\nS 3 0 "), std::string::npos);
    ModelStore b;
    opened(b);
    const FileResult r = readResultsText(b, text, "x.sol");
    ASSERT_TRUE(r.ok()) << r.text();
    EXPECT_TRUE(b.fieldPresent);
    expectSameCoupling(solved->coupling, b.coupling);
    // Written again, the same records (opening does not rebuild the zone, so the lines before
    // them may differ).
    const std::string again = resultsFileText(b);
    // Compares from the first S record to the end of the text, so it relies on the coupling
    // records being written last.
    EXPECT_EQ(again.substr(again.find("\r\nS ")), text.substr(text.find("\r\nS ")));
    // As the starting point of a calculation the file serves, but its coupling is not taken:
    // the calculation makes its own.
    ModelStore c;
    opened(c);
    EXPECT_TRUE(readResultsText(c, text, "x.sol", StoredResultsUse::StartingPoint));
    EXPECT_FALSE(c.coupling.present());
}

TEST_F(ResultsFileCoupling, AFileWithoutThemReadsAsBefore)
{
    // A file of an earlier version, or of a model with two environments: no coupling records.
    std::string old;
    LineReader lines(text);
    // Drops a line when its first character is one of these letters; the same letters further on
    // in a line do not matter. The line ends are put back because the reader hands out lines
    // without them.
    for (std::string line; lines.next(line);)
        if (line.find_first_of("SELWG") != 0) old += line + "\r\n";
    ModelStore b;
    opened(b);
    ASSERT_TRUE(readResultsText(b, old));
    EXPECT_TRUE(b.fieldPresent);
    EXPECT_FALSE(b.coupling.present());
    EXPECT_EQ(resultsFileText(b).find("\r\nS "), std::string::npos);
    // Two environments write what they always wrote: no record of those letters.
    ModelStore two;
    makeSolved(two);
    EXPECT_FALSE(two.coupling.present());
    const std::string twoText = resultsFileText(two);
    LineReader twoLines(twoText);
    for (std::string line; twoLines.next(line);) EXPECT_NE(line.find_first_of("SELWG"), 0u) << line;
}

TEST_F(ResultsFileCoupling, DamagedRecordsAreRefusedWithTheirReason)
{
    const std::string n = std::to_string(solved->coupling.size());
    // Puts a line "X" in place of the record instead of deleting it, so the following lines keep
    // their numbers. The expected reasons are about the missing record, not about the X.
    const auto without = [&](const std::string& prefix) { return withRecord(text, prefix, "X"); };
    const auto twice = [&](const std::string& prefix) {
        const size_t at = text.find("\r\n" + prefix);
        if (at == std::string::npos) return "<no " + prefix + " record>";
        const size_t end = text.find("\r\n", at + 2);
        // Appends the record once more at the end. The length runs from the line end before the
        // record to the one after it, which equals the line plus its own line end: from 100 to 112
        // it takes 12 characters at 102, ten of text and two of line end.
        return text + text.substr(at + 2, end - at);
    };
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Prefixes end in a space so that "E 1 " cannot match an index such as 10. With three
    // environments the indices run from 0 to 2, which makes E 3 and L 1 3 the first ones out of
    // range. Some cases are wrong in a single record; others, such as a missing factor or an
    // unsymmetric matrix, have records that are each well formed and fail only when taken
    // together.
    const Case cases[] = {
        {"no header", without("S "), "omgeving E zonder kopregel S"},
        {"two headers", twice("S "), "kopregel S dubbel"},
        {"two environments", withRecord(text, "S ", "S 2 0 0"), "aantal omgevingen niet 3 tot 256"},
        {"a header cut short", withRecord(text, "S ", "S 3 0"), "kopregel S onvolledig"},
        {"an environment beyond the header", withRecord(text, "E 2 ", "E 3 20 1"), "omgeving E onjuist"},
        {"an environment missing", without("E 1 "), "een omgeving E ontbreekt"},
        {"an environment of another temperature", withRecord(text, "E 1 ", "E 1 12 0"),
         "ze horen bij een model met andere omgevingen"},
        {"an impossible temperature", withRecord(text, "E 1 ", "E 1 1e30 0"),
         "temperatuur of warmtestroom van een omgeving onmogelijk"},
        {"a coefficient missing", without("L 1 2 "), "een coëfficiënt L ontbreekt"},
        {"a coefficient twice", twice("L 1 2 "), "coëfficiënt L dubbel"},
        {"a coefficient beyond the matrix", withRecord(text, "L 1 2 ", "L 1 3 0.5"), "coëfficiënt L onjuist"},
        {"a coefficient that is no number", withRecord(text, "L 1 2 ", "L 1 2 x"), "coëfficiënt L onjuist"},
        {"a coefficient of nan", withRecord(text, "L 1 2 ", "L 1 2 nan"), "coëfficiënt L onjuist"},
        {"an unsymmetric matrix", withRecord(text, "L 0 1 ", "L 0 1 0.5"), "de matrix is niet symmetrisch"},
        {"a point out of order", withRecord(text, "W 0 ", "W 1 2 1 0 0 0"), "punt W onjuist"},
        {"a point beyond the grid", withRecord(text, "W 0 ", "W 0 2 1 0 0 9"), "punt W buiten het rooster"},
        {"a point of another environment's colour", withRecord(text, "W 1 2 ", "W 1 2 2 0 0 0"),
         "een punt W hoort bij een kleur van een andere omgeving"},
        {"a factor before its point", withRecord(text, "W 0 ", "G 0 0 0.5"), "factor G onjuist"},
        {"a factor missing", without("G 0 1 "), "een factor G ontbreekt"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.text.rfind("<no", 0), 0u) << c.name;
        // A new store for each case, so coefficients taken in by an earlier read cannot influence
        // the checks on this one.
        ModelStore b;
        opened(b);
        const FileResult r = readResultsText(b, c.text, "x.sol");
        EXPECT_EQ(r.status, FileStatus::FormatError) << c.name;
        EXPECT_GT(r.line, 0) << c.name;
        // The first message gives the line and the second the reason; the count is asserted
        // because both are indexed below.
        ASSERT_EQ(r.messages.size(), 2u) << c.name;
        EXPECT_EQ(r.messages[0].id, MsgFileLineError) << c.name;
        EXPECT_EQ(r.messages[1].text, formatMessage(MsgResultsCouplingDamaged, {c.reason})) << c.name;
        // The temperatures in the text are sound, yet the field is refused along with the
        // coefficients: a file counts as a whole or not at all.
        EXPECT_FALSE(b.fieldPresent) << c.name;
        EXPECT_FALSE(b.coupling.present()) << c.name;
    }
    // The coupling of three environments beside a model of two: not this model's results.
    ModelStore two;
    makeSolved(two);
    // Skips the line end before the S record, because the text it is appended to already ends with
    // one. The records in front are the two-environment model's own, so the refusal has to come
    // from the coupling.
    std::string coupling = text.substr(text.find("\r\nS ") + 2);
    const FileResult r = readResultsText(two, resultsFileText(two) + coupling, "x.sol");
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[1].text,
              formatMessage(MsgResultsCouplingDamaged, {"ze horen bij een model met andere omgevingen"}));
}

}  // namespace
}  // namespace velda
