/*
 * Checks how parameter text is read, how it is written, and which file is loaded or saved. The
 * text tests apply lines to a set of built-in defaults and compare fields; several write the
 * result out and read it into a fresh set to show that nothing is lost on the way. The last test
 * works with real files in a temporary folder and steers the user's path through XDG_CONFIG_HOME.
 * Its steps build on one another, so their order matters.
 */
#include "core/model/parameter_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/model/line_reader.h"

namespace velda {
namespace {

TEST(ParameterFile, ValuesAreReadAsRealsAndTruncated)
{
    ParameterSet p;
    applyParameterText(p, "iter=2.9e3\r\ncycl=abc\r\nMXDT=0.5\r\nmcrd=70000\r\ntmin=-5\r\nlcob=255\r\nxyz=3\r\n");
    // Scanned as a real and then truncated; an integer scan would have stopped at the point and
    // given 2.
    EXPECT_EQ(p.settings.iter, 2900);
    EXPECT_EQ(p.settings.cycl, 5);  // not a number: skipped
    // The key was written in capitals: case does not matter when keys are matched.
    EXPECT_FLOAT_EQ(p.settings.mxdt, 0.5f);
    EXPECT_EQ(p.capacities.mcrd, 4464);  // truncated to 16 bits
    EXPECT_FLOAT_EQ(p.ranges.tmin, -5.0f);
    EXPECT_EQ(p.lines.colour[LineStyleSet::Object], 255u);
    // Applying text does not mark the set as changed, not even after unknown keys such as xyz.
    EXPECT_FALSE(p.changed);
}

TEST(ParameterFile, SenselessValuesFallBackToTheBuiltInDefaults)
{
    ParameterSet p;
    // Set beforehand so that iter=0 has something to replace: the result must be the built-in
    // value, not the 50 left standing.
    p.settings.iter = 50;
    // Each value fails in its own way: cycl=0.5 truncates to 0, ccen=3 is no flag, lcgr=-1 is no
    // colour. The closing mcrd=65536 is above 0 but has nothing in its low 16 bits, so it too
    // gives the default.
    applyParameterText(p,
                       "mcrd=0\r\nmblk=-3\r\nmfac=0\r\niter=0\r\ncycl=0.5\r\ngrun=0\r\nmxdt=-1\r\n"
                       "dect=-2\r\nccen=3\r\ndrag=2\r\nlwob=0\r\nlcgr=-1\r\nmcrd=65536\r\n");
    const ParameterSet d;
    EXPECT_EQ(p.capacities, d.capacities);
    EXPECT_EQ(p.settings.iter, d.settings.iter);
    EXPECT_EQ(p.settings.cycl, d.settings.cycl);
    EXPECT_EQ(p.grun, d.grun);
    EXPECT_EQ(p.settings.mxdt, d.settings.mxdt);
    EXPECT_EQ(p.dect, d.dect);
    EXPECT_EQ(p.settings.ccen, d.settings.ccen);
    EXPECT_EQ(p.drag, d.drag);
    EXPECT_EQ(p.lines, d.lines);
}

TEST(ParameterFile, ValuesAreKeptWithinWhatTheProgramCanUse)
{
    // Each line alone on the built-in defaults; the field's value afterwards.
    struct Case {
        const char* line;
        // A plain function pointer, so the lambdas in the table cannot capture. Returning double
        // lets integer and float fields share one column, as it holds both exactly.
        double (*field)(const ParameterSet&);
        double expected;
    };
    // Limits are tried from both sides: a width of 1000 is kept and 1001 gives 1, nine decimals
    // are kept and ten give 2. The row with qmax=inf takes another path: the scan yields no finite
    // number, the line is skipped, and 50 is simply the value the set began with.
    const Case cases[] = {
        {"lwt1=0", [](const ParameterSet& p) { return double(p.lines.width[LineStyleSet::Isotherm1]); }, 0},
        {"lwq1=0", [](const ParameterSet& p) { return double(p.lines.width[LineStyleSet::Flux1]); }, 0},
        {"lwt2=0", [](const ParameterSet& p) { return double(p.lines.width[LineStyleSet::Isotherm2]); }, 1},
        {"lwq1=1000", [](const ParameterSet& p) { return double(p.lines.width[LineStyleSet::Flux1]); }, 1000},
        {"lwgr=1001", [](const ParameterSet& p) { return double(p.lines.width[LineStyleSet::Raster]); }, 1},
        {"lwt1=1e9", [](const ParameterSet& p) { return double(p.lines.width[LineStyleSet::Isotherm1]); }, 1},
        {"dect=9", [](const ParameterSet& p) { return double(p.dect); }, 9},
        {"dect=1000000000", [](const ParameterSet& p) { return double(p.dect); }, 2},
        {"decq=10", [](const ParameterSet& p) { return double(p.decq); }, 2},
        {"mfac=10000000", [](const ParameterSet& p) { return double(p.capacities.mfac); }, 10000000},
        {"mfac=2000000000", [](const ParameterSet& p) { return double(p.capacities.mfac); }, 10000},
        {"tin1=1e39", [](const ParameterSet& p) { return double(p.ranges.tin1); }, 1},
        {"grun=1e300", [](const ParameterSet& p) { return double(p.grun); }, 1},
        {"qmax=inf", [](const ParameterSet& p) { return double(p.ranges.qmax); }, 50},
    };
    for (const Case& c : cases) {
        // A fresh set for each case, so that no earlier line can influence the result.
        ParameterSet p;
        applyParameterText(p, std::string(c.line) + "\r\n");
        EXPECT_EQ(c.field(p), c.expected) << c.line;
        // What is read is written back and read again the same.
        ParameterSet r;
        applyParameterText(r, parameterFileText(p));
        EXPECT_TRUE(r.sameFields(p)) << c.line;
    }
}

TEST(ParameterFile, WriterGivesThirtyFiveLinesThatReadBack)
{
    ParameterSet p;
    p.lines.colour[LineStyleSet::Isotherm2] = 65280;
    p.lines.width[LineStyleSet::Flux1] = 3;
    p.capacities.mfac = 50000;
    p.settings.dtas = 12.5f;
    const std::string text = parameterFileText(p);
    // 20 lines up to qin2, 12 for line colours and widths, and 3 for dect, decq and drag; thrd and
    // prec are 0 here and add none.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 35);
    // dtas is written with six decimals, unlike the other reals, which drop trailing zeros.
    EXPECT_NE(text.find("dtas=12.500000\r\n"), std::string::npos);
    // Pins the key to its line kind as well as the order: the colour set for Isotherm2 must come
    // out under lct2, directly before lcq1.
    EXPECT_NE(text.find("lct2=65280\r\nlcq1="), std::string::npos);
    ParameterSet r;
    applyParameterText(r, text);
    EXPECT_TRUE(r.sameFields(p));
}

TEST(ParameterFile, ThreadCountIsWrittenOnlyWhenSet)
{
    ParameterSet p;
    applyParameterText(p, "thrd=6.7\r\n");
    EXPECT_EQ(p.thrd, 6);
    const std::string text = parameterFileText(p);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 36);
    // The extra line comes after drag, at the end of the file as long as no preconditioner is
    // chosen.
    EXPECT_NE(text.find("drag=0\r\nthrd=6\r\n"), std::string::npos);
    ParameterSet r;
    applyParameterText(r, text);
    EXPECT_TRUE(r.sameFields(p));
    // The set still holds 6 from the text above, so reaching 0 shows that the bad value was
    // replaced and not skipped.
    applyParameterText(r, "THRD=-2\r\n");
    EXPECT_EQ(r.thrd, 0);  // senseless: the default, chosen at each calculation
    EXPECT_EQ(parameterFileText(r).find("thrd"), std::string::npos);
}

TEST(ParameterFile, PreconditionerChoiceIsWrittenOnlyWhenSet)
{
    ParameterSet p;
    EXPECT_EQ(parameterFileText(p).find("prec"), std::string::npos);
    applyParameterText(p, "prec=2\r\n");
    // The highest choice that is kept; 3 is refused below.
    EXPECT_EQ(p.prec, 2);
    const std::string text = parameterFileText(p);
    EXPECT_NE(text.find("\r\nprec=2\r\n"), std::string::npos);
    ParameterSet r;
    applyParameterText(r, text);
    EXPECT_TRUE(r.sameFields(p));
    // Here too the set holds an earlier value, 2, which the default must replace.
    applyParameterText(r, "prec=3\r\n");
    EXPECT_EQ(r.prec, 0);  // no such preconditioner: the program's choice
}

TEST(ParameterFile, ShippedFileHoldsTheBuiltInDefaults)
{
    std::string bytes;
    ASSERT_TRUE(readFileBytes(std::string(VELDA_SOURCE_DIR) + "/data/Kerno.prm", bytes));
    // Compared byte for byte, line ends included. A change to a default, to the order of the lines
    // or to a number format must be made in the shipped file as well.
    EXPECT_EQ(bytes, parameterFileText(ParameterSet{}));
}

TEST(ParameterFile, UserFileIsReadAfterTheProgramFolderAndWrittenWhenPresent)
{
    namespace fs = std::filesystem;
    // The process number keeps test runs at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("velda_prm_" + std::to_string(::getpid()));
    // The configuration folder is named but not created yet, so at first the user has no file.
    const fs::path program = root / "bin", config = root / "config";
    fs::create_directories(program);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    // Without any file: built-in defaults.
    EXPECT_TRUE(loadParameters(program.string()).sameFields(ParameterSet{}));

    ParameterSet own;
    own.settings.iter = 111;
    own.dect = 4;
    ASSERT_TRUE(writeParameterFile(own, programParameterPath(program.string())));
    EXPECT_EQ(loadParameters(program.string()).settings.iter, 111);

    // A writable program folder gets the file while the user has none.
    own.settings.iter = 222;
    // The user's path is known but no file exists there, which sends the save to the program
    // folder.
    const FileResult ownSaved = saveParameters(own, program.string());
    EXPECT_TRUE(ownSaved.ok());
    EXPECT_EQ(ownSaved.path, programParameterPath(program.string()));

    // Needed because writeParameterFile is called directly here; it is saveParameters that creates
    // the folder.
    fs::create_directories(config / "velda");
    // Built from the defaults, not from `own`: its file therefore carries dect=2 and overrides the
    // 4 in the program folder's file.
    ParameterSet user;
    user.settings.iter = 333;
    ASSERT_TRUE(writeParameterFile(user, userParameterPath()));
    const ParameterSet both = loadParameters(program.string());
    EXPECT_EQ(both.settings.iter, 333);  // the user's file wins
    EXPECT_EQ(both.dect, 2);             // it holds every field

    user.settings.iter = 444;
    // Now that the user's file exists it is the one updated; the program folder's file still says
    // 222, so loading 444 shows which was written.
    EXPECT_EQ(saveParameters(user, program.string()).path, userParameterPath());
    EXPECT_EQ(loadParameters(program.string()).settings.iter, 444);

    // A system installation's data folder is the package's: the parameters go to the user's
    // folder even when the data folder could be written (as root).
    const fs::path shared = root / "share" / "velda";
    fs::create_directories(shared);
    // With the user's file gone, only the rule about shared data folders keeps the save away from
    // this one.
    fs::remove(userParameterPath());
    EXPECT_EQ(saveParameters(user, shared.string()).path, userParameterPath());
    EXPECT_FALSE(fs::exists(shared / "Kerno.prm"));

    // Neither folder writable: the one message says that the changed defaults are lost.
    std::ofstream(root / "plain") << "x";
    ::setenv("XDG_CONFIG_HOME", (root / "plain").c_str(), 1);
    // Both attempts fail whatever rights the test runs with: the folder "missing" does not exist,
    // and no folder can be made below "plain", which is an ordinary file.
    const FileResult lost = saveParameters(user, (root / "missing").string());
    EXPECT_EQ(lost.status, FileStatus::CannotWrite);
    EXPECT_EQ(lost.messages,
              (std::vector<Message>{{MsgParametersNotSaved, std::string(messageText(MsgParametersNotSaved))}}));
    // The reason of the failed write is still there although the messages were replaced.
    EXPECT_FALSE(lost.reason.empty());
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root);
}

}  // namespace
}  // namespace velda
