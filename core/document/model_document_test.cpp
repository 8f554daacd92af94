#include "core/document/model_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/model/atomic_file.h"
#include "core/model/interruption_poll.h"
#include "core/model/line_reader.h"
#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/new_model.h"
#include "core/model/undo_history.h"
#include "core/solver/calculation_cap.h"
#include "core/solver/calculation_readiness.h"
#include "core/solver/results_file.h"
#include "core/solver/solver_test_support.h"
#include "core/solver/thermal_quantities.h"
#include "materials/test_folder.h"

namespace velda {
namespace {

namespace fs = std::filesystem;

using Folder = test::TestFolder;

/// A wall of 20 cells between 20 °C and -10 °C: `solved` with its results file beside it.
std::string writeWall(const Folder& dir, const std::string& name, bool solved)
{
    ModelStore s;
    test::makeLayeredWall(s, {{5, 1.0f, 200, 20}}, 7.7f, 25, 2, 2);
    s.colours[2].temp = -10;
    s.report.rptf = s.report.rptp = 1;
    if (solved) {
        CalculationOptions o;
        o.useStoredSolution = false;
        EXPECT_TRUE(test::cappedCalculation(s, o).succeeded());
    }
    const std::string path = dir.at(name);
    EXPECT_TRUE(saveModelFiles(s, path).succeeded());
    return path;
}

/// A document as the program holds one: with a history and a list of quantities.
struct ProgramDocument {
    ModelStore store;
    ParameterSet params;
    test::RecordingSink sink;
    UndoHistory history;
    ResultList quantities;
    ModelDocument doc{store, params, sink, &history, &quantities};
};

class StopAtOnce final : public InterruptionPoll {
public:
    bool interruptRequested() override { return true; }
};

TEST(ModelDocument, OpensAModelWithItsResultsAndQuantities)
{
    Folder dir;
    const std::string path = writeWall(dir, "wall.vdt", true);
    ProgramDocument p;
    const FileResult out = p.doc.open(path);
    ASSERT_TRUE(out.ok()) << out.textWithReason();
    EXPECT_TRUE(p.sink.messages.empty());
    EXPECT_TRUE(p.doc.isOpen());
    EXPECT_FALSE(p.doc.isModified());
    EXPECT_EQ(p.doc.path(), path);
    EXPECT_EQ(p.doc.resultsPath(), dir.at("wall.sol"));
    EXPECT_TRUE(p.store.fieldPresent);
    EXPECT_LT(p.store.colours[2].tmin, 0);
    // The quantities come from the stored results: a heat flow through the wall.
    ASSERT_GT(p.quantities.count, 0);
    EXPECT_GT(p.store.summary.heat, 0);
    // The history holds the opened model as its one base state.
    EXPECT_EQ(p.history.size(), 1u);
    EXPECT_EQ(p.history.current()->kind, int(HistoryBase));

    // Only the model file, without the results beside it.
    EXPECT_TRUE(p.doc.open(path, OpenScope::ModelOnly).ok());
    EXPECT_FALSE(p.store.fieldPresent);
    EXPECT_EQ(p.store.field, nullptr);
}

// Results beside a model they were not calculated for (a save that failed between its two
// files) are never shown as the model's: the user is told, and the model opens without them.
TEST(ModelDocument, ResultsOfAnotherModelAreReportedAndNotShown)
{
    Folder dir;
    const std::string path = writeWall(dir, "wall.vdt", true);
    std::string results;
    ASSERT_TRUE(readFileBytes(dir.at("wall.sol"), results));
    writeWall(dir, "wall.vdt", false);  // the model again, without results
    {
        ModelStore s;
        ASSERT_TRUE(readModelFile(s, ParameterSet{}, path, false));
        s.colours[5].lamb = 2;
        ASSERT_TRUE(saveModelFiles(s, path).succeeded());
    }
    ASSERT_TRUE(writeFileAtomically(dir.at("wall.sol"), results));
    ProgramDocument p;
    ASSERT_TRUE(p.doc.open(path).ok());
    EXPECT_EQ(p.sink.ids, std::vector<int>{MsgResultsNotOfModel});
    EXPECT_FALSE(p.store.fieldPresent);
}

// The coupling coefficients of three environments come back with the results; when their records
// are damaged the user is told why no results are shown, and the model opens without them.
TEST(ModelDocument, CouplingCoefficientsOpenWithTheResultsOrAreReportedDamaged)
{
    Folder dir;
    const std::string path = dir.at("three.vdt");
    {
        ModelStore s;
        test::threeEnvironmentWall(s);
        CalculationOptions o;
        o.useStoredSolution = false;
        ASSERT_TRUE(test::cappedCalculation(s, o).succeeded());
        ASSERT_TRUE(s.coupling.present());
        ASSERT_TRUE(saveModelFiles(s, path).succeeded());
    }
    ProgramDocument p;
    ASSERT_TRUE(p.doc.open(path).ok());
    EXPECT_TRUE(p.sink.ids.empty());
    EXPECT_TRUE(p.store.fieldPresent);
    EXPECT_EQ(p.store.coupling.size(), 3u);

    std::string results;
    ASSERT_TRUE(readFileBytes(dir.at("three.sol"), results));
    const size_t at = results.find("\r\nL 0 1 ");
    ASSERT_NE(at, std::string::npos);
    results.insert(at + 2, "L 0 1 1\r\n");  // the coefficient twice
    ASSERT_TRUE(writeFileAtomically(dir.at("three.sol"), results));
    ProgramDocument q;
    ASSERT_TRUE(q.doc.open(path).ok());
    EXPECT_EQ(q.sink.ids, (std::vector<int>{MsgFileLineError, MsgResultsCouplingDamaged}));
    EXPECT_FALSE(q.store.fieldPresent);
    EXPECT_FALSE(q.store.coupling.present());
}

TEST(ModelDocument, AFailedOpenLeavesNoModelButKeepsThePath)
{
    Folder dir;
    const std::string good = writeWall(dir, "good.vdt", true);
    const std::string bad = dir.at("bad.vdt");
    std::ofstream(bad) << "titl=kapot\r\nnxwi=2\r\n";
    fs::create_directory(dir.at("folder.vdt"));
    struct Case {
        std::string path;
        FileStatus status;
        std::vector<int> ids;
    };
    for (const Case& c : {Case{dir.at("missing.vdt"), FileStatus::CannotOpen, {MsgOpenFileFailed}},
                          Case{dir.at("folder.vdt"), FileStatus::CannotOpen, {MsgOpenFileFailed}},
                          Case{bad, FileStatus::FormatError, {MsgFileLineError, MsgBadChecksum}}}) {
        ProgramDocument p;
        ASSERT_TRUE(p.doc.open(good).ok());
        const FileResult out = p.doc.open(c.path);
        EXPECT_EQ(out.status, c.status) << c.path;
        // A file that cannot be opened is named with message 292; its reason comes along.
        EXPECT_EQ(out.reason.empty(), c.status != FileStatus::CannotOpen) << c.path;
        // The document has shown the messages of the result, with their numbers.
        EXPECT_EQ(p.sink.ids, c.ids) << c.path;
        EXPECT_EQ(p.sink.messages.front(), out.text()) << c.path;
        // The model that was open is closed with everything that belonged to it.
        EXPECT_FALSE(p.doc.isOpen());
        EXPECT_FALSE(p.store.fieldPresent);
        EXPECT_EQ(p.store.field, nullptr);
        EXPECT_EQ(p.history.size(), 0u);
        EXPECT_EQ(p.quantities.count, 0);
        EXPECT_EQ(p.doc.path(), c.path);  // Open Next and Open Previous go on from it
    }
}

TEST(ModelDocument, ClosingDropsTheModelsStateAndPath)
{
    Folder dir;
    ProgramDocument p;
    ASSERT_TRUE(p.doc.open(writeWall(dir, "wall.vdt", true)).ok());
    ASSERT_TRUE(p.doc.setModified(true));
    p.doc.close();
    EXPECT_FALSE(p.doc.isOpen());
    EXPECT_FALSE(p.doc.isModified());
    EXPECT_FALSE(p.store.modified);
    EXPECT_TRUE(p.doc.path().empty());
    EXPECT_EQ(p.store.field, nullptr);
    EXPECT_EQ(p.store.summary.heat, 0);
    EXPECT_EQ(p.history.size(), 0u);
    EXPECT_EQ(p.quantities.count, 0);
    // Without a model only the path can be kept; with one it stays the model's.
    p.doc.keepPath(dir.at("other.vdt"));
    EXPECT_EQ(p.doc.path(), dir.at("other.vdt"));
    p.doc.close();
    EXPECT_TRUE(p.doc.path().empty());
    ASSERT_TRUE(p.doc.open(dir.at("wall.vdt")).ok());
    p.doc.keepPath(dir.at("other.vdt"));
    EXPECT_EQ(p.doc.path(), dir.at("wall.vdt"));
}

TEST(ModelDocument, AModifiedModelHasNoField)
{
    Folder dir;
    ProgramDocument p;
    ASSERT_TRUE(p.doc.open(writeWall(dir, "wall.vdt", true)).ok());
    EXPECT_FALSE(p.doc.setModified(false));
    EXPECT_TRUE(p.store.fieldPresent);
    EXPECT_TRUE(p.doc.setModified(true));
    EXPECT_TRUE(p.doc.isModified());
    EXPECT_FALSE(p.store.fieldPresent);
    EXPECT_FALSE(p.doc.setModified(true));
}

TEST(ModelDocument, EditsUndoAndRedoKeepTheFieldOnlyWithTheModelItBelongsTo)
{
    Folder dir;
    ProgramDocument p;
    ASSERT_TRUE(p.doc.open(writeWall(dir, "wall.vdt", true)).ok());
    EXPECT_FALSE(p.doc.undo());
    const std::string title = p.store.title;
    EXPECT_FALSE(p.doc.setTitle(title));  // no change, nothing recorded
    EXPECT_EQ(p.history.size(), 1u);

    ASSERT_TRUE(p.doc.setTitle("Nieuw"));
    EXPECT_TRUE(p.doc.isModified());
    EXPECT_FALSE(p.store.fieldPresent);
    EXPECT_TRUE(p.doc.canUndo());
    std::optional<HistoryEdit> edit = p.doc.undo();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->kind, int(HistoryTitle));
    EXPECT_EQ(p.store.title, title);
    EXPECT_FALSE(p.doc.isModified());
    // A field that fits the unmodified model goes when redo modifies it again.
    p.store.fieldPresent = true;
    edit = p.doc.redo();
    ASSERT_TRUE(edit);
    EXPECT_EQ(p.store.title, "Nieuw");
    EXPECT_TRUE(p.doc.isModified());
    EXPECT_FALSE(p.store.fieldPresent);
    EXPECT_FALSE(p.doc.redo());

    // A modified model calculated again holds a field; the next edit drops it all the same.
    ASSERT_TRUE(p.doc.calculate([&] { return test::cappedCalculation(p.store); }));
    ASSERT_TRUE(p.store.fieldPresent);
    ASSERT_TRUE(p.doc.isModified());
    p.doc.afterEdit(HistoryGrid, 0, 1);
    EXPECT_FALSE(p.store.fieldPresent);
    EXPECT_TRUE(p.doc.isModified());
    EXPECT_EQ(p.history.size(), 2u);
    EXPECT_EQ(p.history.current()->kind, int(HistoryGrid));
}

// Flanking elements and report options change what is derived from the field, not the field:
// their edits, undone and redone, keep it, and the quantities follow each step.
TEST(ModelDocument, DefinitionEditsKeepTheFieldThroughUndoAndRedo)
{
    Folder dir;
    ProgramDocument p;
    ASSERT_TRUE(p.doc.open(writeWall(dir, "wall.vdt", true)).ok());
    ASSERT_TRUE(p.store.fieldPresent);
    const int before = p.quantities.count;

    p.store.report.rptq = 1;
    p.doc.afterDefinitionEdit(HistoryReport, 0, 0);
    EXPECT_TRUE(p.doc.isModified());
    EXPECT_TRUE(p.store.fieldPresent);
    EXPECT_GT(p.quantities.count, before);  // Ueq joins the list
    p.store.flanking[0].area = {0, 0, 0, 2, 0, 2};
    p.doc.afterDefinitionEdit(HistoryFlanking, 1, 2);
    EXPECT_GT(p.store.flanking[0].A, 0);

    EXPECT_EQ(p.doc.undo(), (HistoryEdit{HistoryFlanking, 1, 2}));
    EXPECT_FALSE(p.store.flanking[0].areaDefined());
    EXPECT_EQ(p.doc.undo(), (HistoryEdit{HistoryReport, 0, 0}));
    EXPECT_EQ(p.store.report.rptq, 0);
    EXPECT_FALSE(p.doc.isModified());
    EXPECT_EQ(p.quantities.count, before);
    EXPECT_TRUE(p.store.fieldPresent);
    p.doc.redo();
    p.doc.redo();
    EXPECT_EQ(p.store.report.rptq, 1);
    EXPECT_TRUE(p.store.flanking[0].areaDefined());
    EXPECT_TRUE(p.doc.isModified());
    EXPECT_TRUE(p.store.fieldPresent);
}

// The cut box only chooses what is shown: a new one is an undo step that leaves the model
// unmodified with its field, and a box that is none of the grid changes nothing.
TEST(ModelDocument, ACutBoxIsAnUndoStepThatKeepsTheModelUnmodified)
{
    Folder dir;
    ProgramDocument p;
    EXPECT_FALSE(p.doc.setCutBox(CutBox{0, 1, 0, 1, 0, 1}));  // no model open
    ASSERT_TRUE(p.doc.open(writeWall(dir, "wall.vdt", true)).ok());
    ASSERT_TRUE(p.store.fieldPresent);
    const CutBox whole = p.store.cutBox;
    ASSERT_EQ(whole, (CutBox{0, p.store.nx(), 0, p.store.ny(), 0, p.store.nz()}));

    struct Refused {
        const char* why;
        CutBox box;
    };
    const uint16_t nx = p.store.nx();
    for (const Refused& r : {Refused{"the same box", whole}, Refused{"an empty x range", CutBox{3, 3, 0, 1, 0, 1}},
                             Refused{"a minimum above its maximum", CutBox{0, 1, 1, 0, 0, 1}},
                             Refused{"a maximum beyond the grid", CutBox{0, uint16_t(nx + 1), 0, 1, 0, 1}}}) {
        SCOPED_TRACE(r.why);
        EXPECT_FALSE(p.doc.setCutBox(r.box));
        EXPECT_EQ(p.store.cutBox, whole);
        EXPECT_EQ(p.history.size(), 1u);
    }

    const CutBox cut{2, nx, 0, p.store.ny(), 0, p.store.nz()};
    ASSERT_TRUE(p.doc.setCutBox(cut, 1, 2));
    EXPECT_EQ(p.store.cutBox, cut);
    EXPECT_FALSE(p.doc.isModified());
    EXPECT_TRUE(p.store.fieldPresent);
    EXPECT_EQ(p.history.current()->kind, int(HistoryCutBox));
    EXPECT_EQ(p.doc.undo(), (HistoryEdit{HistoryCutBox, 1, 2}));
    EXPECT_EQ(p.store.cutBox, whole);
    EXPECT_FALSE(p.doc.isModified());
    EXPECT_TRUE(p.store.fieldPresent);
    ASSERT_TRUE(p.doc.redo());
    EXPECT_EQ(p.store.cutBox, cut);
}

TEST(ModelDocument, SavingClearsModifiedOnlyWhenTheModelFileIsWritten)
{
    Folder dir;
    ProgramDocument p;
    const std::string path = writeWall(dir, "wall.vdt", true);
    ASSERT_TRUE(p.doc.open(path).ok());
    p.store.title = "Gewijzigd";
    p.doc.recordState(HistoryTitle, 0, 0);
    p.doc.setModified(true);
    ASSERT_EQ(p.history.size(), 2u);

    // Save As into a folder that does not exist: a message, nothing written, still modified
    // and still the model of its own file.
    SaveOutcome saved = p.doc.saveAs(dir.at("no/such.vdt"));
    EXPECT_FALSE(saved.modelWritten);
    ASSERT_EQ(p.sink.ids, std::vector<int>{MsgSaveFileFailed});
    EXPECT_NE(p.sink.messages[0].find(dir.at("no/such.vdt")), std::string::npos) << p.sink.messages[0];
    EXPECT_TRUE(p.doc.isModified());
    EXPECT_EQ(p.doc.path(), path);
    EXPECT_EQ(p.history.size(), 2u);

    // Save As elsewhere: the new file is the document's; the history starts again from it.
    saved = p.doc.saveAs(dir.at("copy.vdt"));
    EXPECT_TRUE(saved.succeeded()) << saved.message();
    EXPECT_EQ(p.doc.path(), dir.at("copy.vdt"));
    EXPECT_FALSE(p.doc.isModified());
    EXPECT_EQ(p.history.size(), 1u);
    ModelStore reread;
    ASSERT_TRUE(readModelFile(reread, ParameterSet{}, dir.at("copy.vdt"), false));
    EXPECT_EQ(reread.title, "Gewijzigd");
    // The edit dropped the field, so no results file was written with the changed model.
    EXPECT_FALSE(fs::exists(dir.at("copy.sol")));

    // Save writes under the document path; a new model without one writes nothing.
    p.store.title = "Nog eens";
    p.doc.setModified(true);
    EXPECT_TRUE(p.doc.save().modelWritten);
    EXPECT_FALSE(p.doc.isModified());
    ASSERT_TRUE(p.doc.openNew(NewModelSize{}));
    EXPECT_TRUE(p.doc.path().empty());
    EXPECT_FALSE(p.doc.save().modelWritten);
    EXPECT_EQ(p.sink.messages.size(), 1u);
}

TEST(ModelDocument, CalculatesOnlyAModelThatCanBeCalculated)
{
    Folder dir;
    ProgramDocument p;
    int runs = 0;
    auto run = [&] {
        ++runs;
        return test::cappedCalculation(p.store);
    };
    EXPECT_FALSE(p.doc.calculate(run));  // no model open
    EXPECT_TRUE(p.doc.calculationRefusal().empty());

    // A new model has no colours and no path yet.
    ASSERT_TRUE(p.doc.openNew(NewModelSize{}));
    EXPECT_FALSE(p.doc.canCalculate());
    EXPECT_EQ(p.doc.calculationRefusal(), calculationRefusal(p.store));
    EXPECT_FALSE(p.doc.calculationRefusal().empty());
    EXPECT_FALSE(p.doc.calculate(run));

    // A model without an environment.
    ASSERT_TRUE(p.doc.open(writeWall(dir, "wall.vdt", false)).ok());
    ASSERT_TRUE(p.doc.canCalculate());
    p.store.colours[1].type = p.store.colours[2].type = ColourType::Material;
    EXPECT_FALSE(p.doc.canCalculate());
    EXPECT_FALSE(p.doc.calculate(run));
    EXPECT_EQ(runs, 0);
}

TEST(ModelDocument, CalculationKeepsAResultAndDropsAnInterruptedOne)
{
    Folder dir;
    ProgramDocument p;
    ASSERT_TRUE(p.doc.open(writeWall(dir, "wall.vdt", false)).ok());
    EXPECT_EQ(p.store.summary.heat, 0);
    p.store.title = "Gewijzigd";
    p.doc.recordState(HistoryTitle, 0, 0);

    std::optional<CalculationResult> r = p.doc.calculate([&] { return test::cappedCalculation(p.store); });
    ASSERT_TRUE(r && r->succeeded());
    EXPECT_TRUE(p.store.fieldPresent);
    EXPECT_GT(p.store.summary.heat, 0);
    // The quantities were recomputed from the new result, and the history starts from it.
    const ResultList expected = buildResultList(p.store);
    ASSERT_EQ(p.quantities.count, expected.count);
    for (int n = 0; n < expected.count; ++n) EXPECT_EQ(p.quantities[n].value, expected[n].value) << n;
    EXPECT_EQ(p.history.size(), 1u);

    StopAtOnce stop;
    r = p.doc.calculate([&] { return runCalculation(p.store, nullptr, &stop); });
    ASSERT_TRUE(r && r->interrupted);
    EXPECT_FALSE(p.store.fieldPresent);
    EXPECT_EQ(p.store.field, nullptr);
    EXPECT_EQ(p.store.summary.heat, 0);
    EXPECT_TRUE(p.sink.messages.empty());
    EXPECT_EQ(p.history.size(), 1u);
    // Nothing of the interrupted calculation is saved as a result.
    EXPECT_TRUE(p.doc.save().succeeded());
    EXPECT_FALSE(readResultsFile(p.store, p.doc.path()));
}

TEST(ModelDocument, AFieldIsUnsavedWorkUntilItsResultsAreWritten)
{
    Folder dir;
    ProgramDocument p;
    const std::string path = writeWall(dir, "wall.vdt", false);
    ASSERT_TRUE(p.doc.open(path).ok());
    EXPECT_FALSE(p.doc.hasUnsavedField());
    ASSERT_TRUE(p.doc.calculate([&] { return runCalculation(p.store); }));
    // The calculation changes no input, yet minutes of work would go unasked.
    EXPECT_FALSE(p.doc.isModified());
    EXPECT_TRUE(p.doc.hasUnsavedField());

    // A save whose results file cannot be written leaves the field unsaved.
    fs::create_directory(dir.at("wall.sol"));
    EXPECT_TRUE(p.doc.save().modelWritten);
    EXPECT_TRUE(p.doc.hasUnsavedField());
    fs::remove(dir.at("wall.sol"));
    p.sink.messages.clear();
    p.sink.ids.clear();
    const SaveOutcome saved = p.doc.save();
    EXPECT_TRUE(saved.succeeded()) << saved.message();
    EXPECT_FALSE(p.doc.hasUnsavedField());
    EXPECT_TRUE(readResultsFile(p.store, path));

    // Reopened with its results, nothing is unsaved; an edit drops the field (and modifies).
    ASSERT_TRUE(p.doc.open(path).ok());
    ASSERT_TRUE(p.store.fieldPresent);
    EXPECT_FALSE(p.doc.hasUnsavedField());
    ASSERT_TRUE(p.doc.calculate([&] { return runCalculation(p.store); }));
    EXPECT_TRUE(p.doc.hasUnsavedField());
    p.doc.afterEdit(HistoryGrid, 0, 1);
    EXPECT_FALSE(p.doc.hasUnsavedField());
    EXPECT_TRUE(p.doc.isModified());
    // An interrupted calculation leaves nothing to save; closing forgets it all.
    StopAtOnce stop;
    ASSERT_TRUE(p.doc.calculate([&] { return runCalculation(p.store, nullptr, &stop); }));
    EXPECT_FALSE(p.doc.hasUnsavedField());
    ASSERT_TRUE(p.doc.calculate([&] { return runCalculation(p.store); }));
    EXPECT_TRUE(p.doc.hasUnsavedField());
    p.doc.close();
    EXPECT_FALSE(p.doc.hasUnsavedField());
}

TEST(ModelDocument, AFailedCalculationShowsItsMessage)
{
    Folder dir;
    ProgramDocument p;
    ASSERT_TRUE(p.doc.open(writeWall(dir, "wall.vdt", false)).ok());
    for (const std::string& message : {std::string("Het stelsel is niet op te lossen."), std::string()}) {
        p.sink.messages.clear();
        const auto r = p.doc.calculate([&] {
            CalculationResult failed;
            failed.outcome = Outcome::OutOfMemory;
            failed.message = message;
            return failed;
        });
        ASSERT_TRUE(r);
        ASSERT_EQ(p.sink.messages.size(), 1u);
        EXPECT_EQ(p.sink.messages[0], message.empty() ? formatMessage(MsgOutOfMemory) : message);
        EXPECT_EQ(p.history.size(), 1u);
    }
}

TEST(ModelDocument, WithoutHistoryOrQuantitiesAsOnTheCommandLine)
{
    Folder dir;
    ModelStore store;
    const ParameterSet params;
    test::RecordingSink sink;
    ModelDocument doc(store, params, sink);
    ASSERT_TRUE(doc.open(writeWall(dir, "wall.vdt", false), OpenScope::ModelOnly).ok());
    const auto r = doc.calculate([&] { return test::cappedCalculation(store); });
    ASSERT_TRUE(r && r->succeeded());
    EXPECT_TRUE(doc.save().succeeded());
    EXPECT_TRUE(fs::exists(dir.at("wall.sol")));
    EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
}  // namespace velda
