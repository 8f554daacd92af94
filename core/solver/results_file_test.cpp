#include "core/solver/results_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <string>

#include "core/model/line_reader.h"
#include "core/model/model_store.h"
#include "core/model/node_grid.h"
#include "core/model/temperature_field.h"
#include "core/solver/solve_driver.h"
#include "core/solver/solver_test_support.h"

namespace velda {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    TempDir() : path(fs::temp_directory_path() / ("velda-sol-" + std::to_string(::getpid()) + "-" + std::to_string(++n)))
    {
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
    static inline int n = 0;
};

/// A solved zone model: warm | wall | room (zone) | wall | cold.
void makeSolved(ModelStore& s)
{
    s.resetModel(ParameterSet{});
    s.grun = 0.01f;
    test::setWidths(s, {5, 10, 30, 10, 5}, test::uniform(2, 10), test::uniform(2, 10));
    test::environment(s, 1, 20, 8);
    test::environment(s, 2, 0, 8);
    test::environment(s, 7, 0, 4, ColourType::ZoneBoundary);
    test::material(s, 5, 0.5f);
    test::addBlock(s, 1, 0, 1, 0, 2, 0, 2);
    test::addBlock(s, 5, 1, 2, 0, 2, 0, 2);
    test::addBlock(s, 7, 2, 3, 0, 2, 0, 2);
    test::addBlock(s, 5, 3, 4, 0, 2, 0, 2);
    test::addBlock(s, 2, 4, 5, 0, 2, 0, 2);
    s.recomputeDerived();
    CalculationOptions o;
    o.useStoredSolution = false;
    ASSERT_TRUE(runCalculation(s, nullptr, nullptr, o).succeeded());
}

TEST(ResultsFile, PathReplacesTheLastThreeCharacters)
{
    EXPECT_EQ(resultsFilePath("/a/detail.vdt"), "/a/detail.sol");
    EXPECT_EQ(resultsFilePath("DETAIL.VDT"), "DETAIL.sol");
}

TEST(ResultsFile, RoundTripWhenOpeningAModel)
{
    TempDir dir;
    const std::string model = (dir.path / "detail.vdt").string();
    ModelStore a;
    makeSolved(a);
    test::RecordingSink sink;
    ASSERT_TRUE(writeResultsFile(a, model, sink));
    EXPECT_TRUE(sink.messages.empty());
    std::string bytes;
    ASSERT_TRUE(readFileBytes(resultsFilePath(model), bytes));
    EXPECT_EQ(bytes.rfind("D 5 0 0\r\nR ", 0), 0u);
    EXPECT_NE(bytes.find("\r\nC 7 "), std::string::npos);

    // A fresh store as opening the model leaves it: no grids, no field.
    ModelStore b;
    makeSolved(b);
    b.releaseSolverArrays();
    b.fieldPresent = false;
    for (ColourEntry& c : b.colours) c.tmin = kNoLowestTemperature, c.heatIn = 0, c.zoneTemperature = 0;
    ASSERT_TRUE(readResultsFile(b, model));
    EXPECT_TRUE(b.fieldPresent);
    ASSERT_TRUE(b.field);
    const int32_t nc = a.field->nodeCount();
    EXPECT_EQ(b.field->size(), nc);  // zones are not rebuilt when opening
    for (int32_t v = 0; v < nc; ++v) EXPECT_NEAR((*b.field)[size_t(v)], (*a.field)[size_t(v)], 1e-10);
    EXPECT_FLOAT_EQ(b.colours[7].zoneTemperature, a.colours[7].zoneTemperature);
    // Extremes and flows are written in %g form: six significant digits.
    EXPECT_NEAR(b.colours[5].tmin, a.colours[5].tmin, 1e-5 * std::fabs(a.colours[5].tmin));
    EXPECT_EQ(b.colours[5].tminAt[0], a.colours[5].tminAt[0]);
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
    test::RecordingSink sink;
    ASSERT_TRUE(writeResultsFile(s, model, sink));
    s.documentPath = model;
    const CalculationResult r = runCalculation(s);
    ASSERT_TRUE(r.succeeded());
    EXPECT_TRUE(r.startedFromStoredSolution);
    EXPECT_LE(r.iterations, 10);
}

TEST(ResultsFile, UnfitFilesAreIgnored)
{
    ModelStore s;
    makeSolved(s);
    const std::string good = resultsFileText(s);
    const std::vector<double> solved = s.field->values();
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    std::string lower = good;
    for (size_t p = 0; p < lower.size(); ++p)
        if ((p == 0 || lower[p - 1] == '\n') && lower[p] >= 'A' && lower[p] <= 'Z') lower[p] = char(lower[p] + 32);
    std::string otherBlocks = good;
    otherBlocks.replace(0, 3, "D 4");
    const std::string truncated = good.substr(0, good.size() / 2);
    const size_t eol = good.find("\r\n", 3);
    std::string badDivergence = good.substr(0, good.find("R ")) + "R " + std::to_string(s.field->size()) + " " +
                                std::to_string(s.field->nodeCount()) + " 0 300 1" + good.substr(good.find("\r\n", eol + 2));
    const Case cases[] = {
        {"as written", good, true},
        {"lower-case records", lower, true},
        {"another block count", otherBlocks, false},
        {"cut short", truncated, false},
        {"divergence beyond 200", badDivergence, false},
    };
    for (const Case& c : cases) {
        for (double& t : s.field->values()) t = 1.5;
        s.fieldPresent = true;
        EXPECT_EQ(readResultsText(s, c.text), c.accepted) << c.name;
        EXPECT_EQ(s.fieldPresent, c.accepted) << c.name;
        if (c.accepted) {
            for (size_t v = 0; v < solved.size(); ++v) EXPECT_NEAR((*s.field)[v], solved[v], 1e-10) << c.name;
        }
    }
}

TEST(ResultsFile, AFileThatCannotBeWrittenShowsMessage292)
{
    ModelStore s;
    makeSolved(s);
    test::RecordingSink sink;
    EXPECT_FALSE(writeResultsFile(s, "/nonexistent-folder/x.vdt", sink));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "Openen bestand /nonexistent-folder/x.sol mislukt");
}

}  // namespace
}  // namespace velda
