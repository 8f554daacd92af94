/*
 * Checks that a model survives the trip from store to file text and back, and that damaged or
 * unreadable input ends in the right status, messages and line number. Most tests start from the
 * text of one small example model, replace or insert a single line through a helper, and read the
 * result into a fresh store. The checksum line is left as it was, so an edit also shows whether
 * the changed value counts in the sum. Expected line numbers are counted in that example text,
 * which ties them to its exact layout. The last tests cover files on disk, the shipped examples
 * and the optional keys.
 */
#include "core/model/model_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/model/line_reader.h"
#include "core/model/new_model.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

using test::RecordingSink;

const char* const kDetailALines[] = {"titl=Detail A",
                                     "colr=1",
                                     "crgb=255 0 0",
                                     "type=1",
                                     "colr=2",
                                     "crgb=0 0 255",
                                     "type=1",
                                     "colr=5",
                                     "crgb=128 128 128",
                                     "type=0",
                                     "nxwi=3",
                                     "xwid=10",
                                     "xwid=20",
                                     "xwid=10",
                                     "nywi=1",
                                     "ywid=100",
                                     "nzwi=2",
                                     "zwid=30",
                                     "zwid=30",
                                     "nblk=3",
                                     "blok=0 5 0 3 0 1 0 2",
                                     "blok=1 1 0 1 0 1 0 2",
                                     "blok=2 2 2 3 0 1 0 2",
                                     "vwpt=30 30",
                                     "grun=0.01",
                                     "ccen=0",
                                     "dtas=10",
                                     "cycl=5",
                                     "iter=10000",
                                     "mxdt=0.0001",
                                     "mxdc=0.001",
                                     "mxod=0.001",
                                     "mxnd=1",
                                     "tmin=0",
                                     "tmax=20",
                                     "tin1=1",
                                     "tin2=5",
                                     "qmin=0",
                                     "qmax=50",
                                     "qin1=1",
                                     "qin2=5",
                                     "colr=1",
                                     "rule=1",
                                     "name=Binnen",
                                     "temp=20",
                                     "hglo=7.7",
                                     "colr=2",
                                     "rule=3",
                                     "name=Buiten",
                                     "temp=0",
                                     "hglo=25",
                                     "colr=5",
                                     "name=Beton",
                                     "patt=3",
                                     "lamb=2",
                                     "rptf=0",
                                     "rptp=0",
                                     "rptq=0",
                                     "rpte=0",
                                     "naue=Ufloor"};

// Builds a new store on each call, since modelFileText takes a store it may change. The text ends
// with the valid code line, which the tests then keep while they edit other lines.
std::string detailAText()
{
    ModelStore s;
    test::makeDetailA(s);
    return modelFileText(s);
}

/// Reads `text` into a fresh store; returns the texts of the messages to show, `ok` receives
/// whether the read was done.
std::vector<std::string> readText(const std::string& text, bool* ok = nullptr, bool preview = false,
                                  ModelStore* into = nullptr)
{
    ModelStore local;
    // With `into` the caller can look at the store afterwards, also after a failed read; without
    // it the store is dropped.
    ModelStore& s = into ? *into : local;
    // A default ParameterSet supplies the capacities, 1000 cells on an axis and 100 blocks
    // according to the messages expected below. "m.vdt" is only a display path; no such file is
    // opened.
    const FileResult result = readModelText(s, ParameterSet{}, text, "m.vdt", preview);
    if (ok) *ok = result.ok();
    std::vector<std::string> texts;
    for (const Message& m : result.messages) texts.push_back(m.text);
    return texts;
}

/// Replaces the first line that starts with `prefix` by `replacement` (the code line stays).
std::string withLine(std::string text, const std::string& prefix, const std::string& replacement)
{
    // The line break put in front lets the first line be found by the same search as the others;
    // substr(2) takes it off again. Matching the break together with the prefix keeps a hit inside
    // a line from counting.
    text.insert(0, "\r\n");
    const size_t at = text.find("\r\n" + prefix);
    EXPECT_NE(at, std::string::npos) << prefix;
    // The search ends at the first line break after the match, so just one line is replaced even
    // when the prefix itself runs on into the next line. The replacement carries no final line
    // break, but may hold breaks inside it to add lines.
    const size_t end = text.find("\r\n", at + 2);
    return text.replace(at + 2, end - at - 2, replacement).substr(2);
}

// The full text of message 293 for line `n`, counted from 1.
std::string line293(int n) { return "Fout in bestand m.vdt\nLijn " + std::to_string(n); }
const std::string k302 = "Foutieve VELDA-gegevens\n(b.v. wegens ongeoorloofd editen)";

TEST(ModelFile, WriterLaysOutTheExampleExactly)
{
    const std::string text = detailAText();
    std::string expected;
    for (const char* l : kDetailALines) expected += std::string(l) + "\r\n";
    ASSERT_EQ(text.substr(0, expected.size()), expected);
    // What remains after the known lines must be a single code line: it starts with the key, and
    // its first CR LF is also the last two bytes of the text.
    const std::string last = text.substr(expected.size());
    EXPECT_EQ(last.rfind("code=", 0), 0u);
    EXPECT_EQ(last.find("\r\n"), last.size() - 2);  // one line
}

TEST(ModelFile, ReadBackGivesTheSameModelAndChecksum)
{
    ModelStore a;
    test::makeDetailA(a);
    const std::string text = modelFileText(a);
    ModelStore b;
    bool ok = false;
    EXPECT_TRUE(readText(text, &ok, false, &b).empty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(modelChecksum(a), modelChecksum(b));
    EXPECT_EQ(modelFileText(b), text);
    // Compared as exact floats: the decimal text must have enough digits to parse back to the same
    // value.
    EXPECT_EQ(b.colours[1].hglo, 7.7f);
    // The file has no line for the cut box, so after reading it must span the whole model: 3, 1
    // and 2 cells along x, y and z.
    EXPECT_EQ(b.cutBox, (CutBox{0, 3, 0, 1, 0, 2}));
    // LF line ends read like CR LF.
    std::string lf = text;
    // Removes only the CR of each pair and searches again until no pair is left.
    for (size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);
    EXPECT_TRUE(readText(lf, &ok).empty());
    EXPECT_TRUE(ok);
}

// One edit of the example text: the first line starting with `prefix` gives way to `replacement`.
// `checksumFails` tells whether the old code line then no longer fits.
struct Edit {
    const char* prefix;
    const char* replacement;
    bool checksumFails;
};

TEST(ModelFile, ChecksumCoversStructureButNotValues)
{
    // Each replacement is a valid line in itself, so a failure can only come from the sum.
    // Conductivity, widths, surface coefficient and display range are outside it; block
    // coordinates, colour type, name, pattern, title, rptf and naue are inside. The control uses a
    // two-line prefix to reach the second colr=5 and replaces only that line, so name=Beton is
    // then read twice with the same value.
    const Edit edits[] = {
        {"colr=5\r\nname", "colr=5\r\nname=Beton", false},  // unchanged: control
        {"lamb=2", "lamb=2.5", false},
        {"xwid=20", "xwid=25", false},
        {"hglo=25", "hglo=20", false},
        {"tmax=20", "tmax=30", false},
        {"blok=1", "blok=1 1 0 1 0 1 0 1", true},
        {"type=0", "type=5", true},
        {"name=Beton", "name=Beton C20", true},
        {"patt=3", "patt=4", true},
        {"titl=", "titl=Detail B", true},
        {"rptf=0", "rptf=1", true},
        {"naue=", "naue=Uwall", true},
    };
    const std::string text = detailAText();
    for (const Edit& e : edits) {
        bool ok = false;
        const auto messages = readText(withLine(text, e.prefix, e.replacement), &ok);
        if (e.checksumFails) {
            // Message 302 stands alone here, without a 293, because no single line broke its rule.
            EXPECT_EQ(messages, std::vector<std::string>{k302}) << e.replacement;
            EXPECT_FALSE(ok) << e.replacement;
        } else {
            EXPECT_TRUE(messages.empty()) << e.replacement;
            EXPECT_TRUE(ok) << e.replacement;
        }
    }
}

TEST(ModelFile, TypeAndPatternRules)
{
    // Types 2, 3, 4 read as 1 and 7 as 0; the checksum then no longer matches the file.
    const std::string text = detailAText();
    const std::pair<const char*, ColourType> types[] = {{"type=3", ColourType::Boundary},
                                                        {"type=7", ColourType::Material}};
    for (const auto& [line, expected] : types) {
        ModelStore s;
        // The outcome of the read is ignored on purpose: the checksum fails, but the store still
        // holds what was parsed, and that is what is tested.
        readText(withLine(text, "type=0", line), nullptr, false, &s);
        EXPECT_EQ(s.colours[5].type, expected) << line;
    }
    bool ok = true;
    EXPECT_EQ(readText(withLine(text, "type=0", "type=8"), &ok), (std::vector<std::string>{line293(10), k302}));

    // Pattern 0 reads as 1; a colour with pattern 16 gets no patt line.
    ModelStore s;
    readText(withLine(text, "patt=3", "patt=0"), nullptr, false, &s);
    EXPECT_EQ(s.colours[5].patt, 1);
    s.colours[5].patt = 16;
    // Colour 5 is the only colour with a patt line in this model, so searching the whole text is
    // enough.
    EXPECT_EQ(modelFileText(s).find("patt="), std::string::npos);
    // Writing has a side effect: the pattern 0 goes out as 1 and is also changed in the store,
    // which the last check needs this call for.
    s.colours[5].patt = 0;
    EXPECT_NE(modelFileText(s).find("patt=1\r\n"), std::string::npos);
    EXPECT_EQ(s.colours[5].patt, 1);
}

TEST(ModelFile, FormatErrorsNameTheirLine)
{
    const std::string text = detailAText();
    struct Case {
        std::string file;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        // Beyond the capacities of Kerno.prm: the messages name that limit, not a fault of the file.
        {withLine(text, "nxwi=3", "nxwi=1001"),
         {"Max. aantal coördinaten te laag",
          "Bestand m.vdt, lijn 11: 1001 cellen op een as, meer dan de 1000 die mcrd in Kerno.prm toestaat."}},
        {withLine(text, "nblk=3", "nblk=101"),
         {"Max. aantal blokken te laag",
          "Bestand m.vdt, lijn 20: 101 blokken, meer dan de 100 die mblk in Kerno.prm toestaat."}},
        {withLine(text, "nblk=3", "nblk=0"), {line293(21), k302}},  // its blok lines are then beyond the count
        {"xwid=10\r\nnxwi=1\r\n", {line293(1), k302}},
        {"lamb=2\r\ncolr=1\r\n", {line293(1), k302}},
        {"name=Beton\r\ncolr=1\r\n", {line293(1), k302}},
        {withLine(text, "ccen=0", "ccen=2"), {line293(26), k302}},
        {withLine(text, "grun=0.01", "grun=0"), {line293(25), k302}},
        {withLine(text, "cycl=5", "cycl=0"), {line293(28), k302}},
        {withLine(text, "mxdt=0.0001", "mxdt=-1"), {line293(30), k302}},
        {withLine(text, "lamb=2", "lamb=nan"), {line293(55), k302}},
        {withLine(text, "lamb=2", "lamb=abc"), {line293(55), k302}},
        {withLine(text, "crgb=128 128 128", "crgb=128 128 256"), {line293(9), k302}},
        {withLine(text, "blok=2", "blok=3 2 2 3 0 1 0 2"), {line293(23), k302}},
        {withLine(text, "rptf=0", "area=3 0 1 0 1 0 1"), {line293(56), k302}},
        {withLine(text, "rptf=0", "area=0 0 4 0 1 0 1"), {line293(56), k302}},  // beyond nx
        {withLine(text, "rptf=0", "uval=0 0 1 0 2 0 1"), {line293(56), k302}},  // beyond ny
        {withLine(text, "vwpt=30 30", "vwpt=30"), {line293(24), k302}},
        {withLine(text, "iter=10000", "iter=0"), {line293(29), k302}},
        {withLine(text, "rule=1", "rule=13"), {line293(43), k302}},
        {withLine(text, "patt=3", "patt=-1"), {line293(54), k302}},
        {withLine(text, "rptf=0", "tfac=-0.5"), {line293(56), k302}},
        {withLine(text, "rptf=0", "cltf=256"), {line293(56), k302}},
        {withLine(text, "rptf=0", "rptu=2"), {line293(56), k302}},
        {withLine(text, "rptf=0", "code=x"), {line293(56), k302}},
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(readText(c.file, &ok), c.messages) << c.file.substr(0, 40);
        EXPECT_FALSE(ok);
    }
}

TEST(ModelFile, KeysReadButNotKeptStillTestTheirValues)
{
    const std::string text = detailAText();
    struct Case {
        const char* line;
        bool accepted;
    };
    // Switches take 0 or 1, so rcls=2 and linr=-1 are refused; rays must be at least 1 and hrbl
    // may not be negative. The numeric colour values accept a negative such as flux=-3 but no
    // letters, and nnbc, bori and matp take free text or nothing.
    const Case cases[] = {
        {"epsi=0.9", true}, {"flux=-3", true},  {"tair=20", true},       {"hcon=2.5", true}, {"qcon=0", true},
        {"trad=1e3", true}, {"epsi=x", false},  {"rays=1", true},        {"rays=0", false},  {"hrbl=0", true},
        {"vwfc=0.5", true}, {"hrbl=-1", false}, {"vwfc=x", false},       {"rcls=0", true},   {"linr=1", true},
        {"rcls=2", false},  {"linr=-1", false}, {"nnbc=anything", true}, {"bori=", true},    {"matp=1 2 3", true},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const auto messages = readText(withLine(text, "rptf=0", std::string(c.line) + "\r\nrptf=0"), &ok);
        EXPECT_EQ(ok, c.accepted) << c.line;
        const std::vector<std::string> refused{line293(56), k302};
        EXPECT_EQ(messages, c.accepted ? std::vector<std::string>{} : refused) << c.line;
    }
    // The colour values among them need a current colour.
    bool ok = true;
    EXPECT_EQ(readText("epsi=0.9\r\ncolr=1\r\n", &ok), (std::vector<std::string>{line293(1), k302}));
    EXPECT_EQ(readText("nnbc=1\r\nrays=2\r\n", &ok), (std::vector<std::string>{line293(2), k302}));  // no axes
}

TEST(ModelFile, EveryKeyReadsIntoItsOwnField)
{
    // Every value distinct, so that a key read into another field shows.
    ModelStore a;
    test::makeDetailA(a);
    // The numbers are compared as exact floats after the round trip, so values such as 0.0002 also
    // test that enough digits are written.
    a.settings = CalculationSettings{1, 3, 0.003f, 500, 0.0002f, 0.004f, 2.0f, 7.0f};
    a.ranges = DisplayRanges{-10, 25, 1.5f, 4.5f, 2, 60, 0.5f, 7};
    a.report = ReportOptions{1, 0, 1, 1, "Uwand"};
    a.summary = ResultSummary{0.75f, 2, 12.5f, 20};
    a.vwpt[0] = 40;
    a.vwpt[1] = 15;
    ColourEntry& cavity = a.colours[5];
    // Colour 5 becomes a cavity so that con1, con2 and con3 take part in the round trip along with
    // its other values.
    cavity.type = ColourType::Cavity;
    cavity.rule = 2;
    cavity.lamb = 0.18f;
    cavity.con1 = 0.02f;
    cavity.con2 = 0.8f;
    cavity.con3 = 0.4f;
    a.colours[1].temp = 21;
    a.colours[1].hglo = 7.5f;
    // Coordinates are from-to pairs for x, y and z and must stay within 3, 1 and 2 cells, or the
    // reader would refuse its own file. The line runs along x from 2 to 3, across y from 0 to 1,
    // at z = 1.
    a.flanking[0].area = {0, 1, 0, 1, 0, 2};
    a.flanking[2].uline = {2, 3, 0, 1, 1, 1};
    ModelStore b;
    bool ok = false;
    EXPECT_TRUE(readText(modelFileText(a), &ok, false, &b).empty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(b.settings, a.settings);
    EXPECT_EQ(b.ranges, a.ranges);
    EXPECT_EQ(b.report, a.report);
    EXPECT_EQ(b.summary, a.summary);
    EXPECT_EQ(b.vwpt[0], 40);
    EXPECT_EQ(b.vwpt[1], 15);
    // These are the only colours that the example uses.
    for (int c : {1, 2, 5}) {
        const ColourEntry &x = a.colours[size_t(c)], &y = b.colours[size_t(c)];
        // std::tie binds references, so each pair of tuples compares field by field without
        // copying the entries. A new field of a colour has to be added to both lists to be tested.
        EXPECT_EQ(std::tie(y.type, y.rule, y.name, y.patt, y.lamb, y.temp, y.hglo, y.con1, y.con2, y.con3),
                  std::tie(x.type, x.rule, x.name, x.patt, x.lamb, x.temp, x.hglo, x.con1, x.con2, x.con3))
            << c;
    }
    EXPECT_EQ(b.flanking[0].area, a.flanking[0].area);
    EXPECT_EQ(b.flanking[2].uline, a.flanking[2].uline);
}

TEST(ModelFile, RptuSetsBothFlagsAndAreaLinesSetElements)
{
    // rptu goes in after rptp=0 and rptq=0, so its 1 replaces both zeros. Placed before them, it
    // would be overwritten again.
    std::string text = withLine(detailAText(), "rpte=0", "rptu=1\r\nrpte=0");
    ModelStore s;
    readText(text, nullptr, false, &s);  // checksum differs: flags are covered
    EXPECT_EQ(s.report.rptp, 1);
    EXPECT_EQ(s.report.rptq, 1);

    ModelStore m;
    // A second model of 4 by 2 by 3 cells, large enough for the area below; the example has just
    // one cell along y.
    test::setWidths(m, {1, 1, 1, 1}, {1, 1}, {1, 1, 1});
    m.blockCount = 1;
    m.blocks[0] = Block{0, 0, 4, 0, 2, 0, 3};
    m.colours[0].used = true;
    // The blocks and colours were set directly, so the derived data must be brought up to date
    // before the model is written.
    m.recomputeDerived();
    // The first number picks the element and the other six are its x, y and z pairs. Equal ends
    // are allowed: y from 2 to 2 is a flat face on the far side of the model. The checksum still
    // holds, so area lines are outside it.
    text = withLine(modelFileText(m), "rptf=0", "area=1 0 4 2 2 0 3\r\nrptf=0");
    ModelStore r;
    bool ok = false;
    EXPECT_TRUE(readText(text, &ok, false, &r).empty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.flanking[1].area, (std::array<uint16_t, 6>{0, 4, 2, 2, 0, 3}));
    EXPECT_NE(modelFileText(r).find("area=1 0 4 2 2 0 3\r\n"), std::string::npos);
}

TEST(ModelFile, TitlesInGroupsOfSixtyWithLineBreaks)
{
    ModelStore s;
    test::makeDetailA(s);
    s.title = std::string(130, 'x');
    std::string text = modelFileText(s);
    // 130 characters give groups of 60, 60 and 10. Having colr=1 directly after them shows that no
    // empty fourth titl line is written.
    EXPECT_EQ(text.rfind("titl=" + std::string(60, 'x') + "\r\ntitl=" + std::string(60, 'x') +
                             "\r\ntitl=" + std::string(10, 'x') + "\r\ncolr=1",
                         0),
              0u);
    s.title = "Eerste regel\r\nTweede regel";
    text = modelFileText(s);
    // The two bytes CR LF become a grave accent and a tilde, so the title stays on one file line.
    // Those two characters are therefore refused in a title below.
    EXPECT_EQ(text.rfind("titl=Eerste regel`~Tweede regel\r\n", 0), 0u);
    ModelStore r;
    bool ok = false;
    EXPECT_TRUE(readText(text, &ok, false, &r).empty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.title, s.title);

    // A title that the file cannot hold is refused before anything is written.
    s.title = "a ~ b";
    const FileResult refused = modelWritable(s);
    EXPECT_EQ(refused.status, FileStatus::CannotWrite);
    EXPECT_EQ(refused.messages,
              (std::vector<Message>{{MsgTitleUnwritable, std::string(messageText(MsgTitleUnwritable))}}));
    // The title is made valid again, so that the message found next is the one about the name.
    s.title = "a";
    // One byte over the limit: 250 where a line can hold 249.
    s.colours[5].name = std::string(kMaxTextValueLength + 1, 'n');
    EXPECT_EQ(
        modelWritable(s).messages,
        (std::vector<Message>{{MsgColourNameTooLong, "De naam van kleur 5 past niet op één regel van 249 tekens."}}));
}

TEST(ModelFile, WhatTheReaderAcceptsTheWriterWritesBack)
{
    // Titles and names with line-break bytes in every arrangement a file line can bring in.
    struct Case {
        std::string title, name;
        std::string titleRead;  ///< a title's lone CR or LF reads as its CR LF line break
    };
    // A title changes a lone CR or LF into CR LF, so "a\r\r\nb" comes back with two line breaks,
    // while a name keeps its CR bytes as they are. The name of 248 letters and a CR is exactly 249
    // bytes, the most that a line can hold.
    const Case cases[] = {
        {"a\nb", "Beton\rgrijs", "a\r\nb"},   {"a\rb", "Beton\r", "a\r\nb"},
        {"a\r\r\nb", "\r", "a\r\n\r\nb"},     {"\n\n", std::string(248, 'n') + "\r", "\r\n\r\n"},
        {"a\r\nb\r", "a\r\rb", "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        ModelStore s;
        test::makeDetailA(s);
        s.title = c.title;
        s.colours[5].name = c.name;
        const std::string file = modelFileText(s);  // with the checksum of the title as given
        ModelStore r;
        bool ok = false;
        // The sum was taken over the title as given, and must still be accepted although the title
        // in the store then has other line breaks.
        EXPECT_TRUE(readText(file, &ok, false, &r).empty()) << c.name;
        ASSERT_TRUE(ok) << c.name;
        EXPECT_EQ(r.title, c.titleRead);
        EXPECT_EQ(r.colours[5].name, c.name);
        EXPECT_TRUE(modelWritable(r).ok()) << c.name;
        // The normalised model is written and read once more. From here the text must be stable,
        // so it is compared with this second text and not with `file`.
        const std::string written = modelFileText(r);
        ModelStore again;
        EXPECT_TRUE(readText(written, &ok, false, &again).empty()) << c.name;
        EXPECT_TRUE(ok);
        EXPECT_EQ(modelFileText(again), written) << c.name;
    }
}

TEST(ModelFile, AModelWithoutBlocksReadsBack)
{
    // A new model has no blocks until the user draws one; saving and opening it must not lose it.
    ModelStore s;
    NewModelSize size;
    size.grun = 0.001f;
    size.length[0] = 1000;
    size.length[1] = 200;
    size.length[2] = 2500;
    RecordingSink sink;
    // An ASSERT, because the later checks say nothing when no model was made.
    ASSERT_TRUE(makeNewModel(s, ParameterSet{}, size, sink));
    ASSERT_EQ(s.blockCount, 0);
    EXPECT_TRUE(modelWritable(s).ok());
    const std::string file = modelFileText(s);
    ModelStore r;
    bool ok = false;
    EXPECT_TRUE(readText(file, &ok, false, &r).empty());
    ASSERT_TRUE(ok);
    // A block count of 0 is valid as long as no blok line follows it; the format tests show the
    // refusal when one does.
    EXPECT_EQ(r.blockCount, 0);
    // A new model has a single cell along z, and that cell must survive even though no block
    // refers to it.
    EXPECT_EQ(r.axes[2].n, 1);
    EXPECT_EQ(modelFileText(r), file);
}

TEST(ModelFile, AFileThatCannotBeReadNamesTheCause)
{
    ModelStore s;
    // Opened but not readable: the kernel refuses reads of this file with EIO.
    const FileResult unreadable = readModelFile(s, ParameterSet{}, "/proc/self/mem", false);
    EXPECT_EQ(unreadable.status, FileStatus::CannotOpen);
    // For a failed read the reason is part of the message text itself, unlike the failed open
    // below.
    EXPECT_EQ(unreadable.messages,
              (std::vector<Message>{{MsgReadFileFailed,
                                     "Lezen bestand /proc/self/mem mislukt\n(invoer-/uitvoerfout van het apparaat)"}}));
    // Not opened: message 292, and the cause for a terminal.
    struct Case {
        std::string path, reason;
    };
    for (const Case& c :
         {Case{"/nonexistent-folder/m.vdt", "de map of het bestand bestaat niet"}, Case{"/tmp", "het is een map"}}) {
        const FileResult r = readModelFile(s, ParameterSet{}, c.path, false);
        EXPECT_EQ(r.status, FileStatus::CannotOpen);
        // For a failed open the message holds only the path. The cause is kept apart in `reason`,
        // and textWithReason joins the two with the cause in brackets on a second line.
        EXPECT_EQ(r.messages, (std::vector<Message>{{MsgOpenFileFailed, "Openen bestand " + c.path + " mislukt"}}));
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(r.textWithReason(), "Openen bestand " + c.path + " mislukt\n(" + c.reason + ")");
    }
}

// Inputs that are no regular file are refused before anything is read (a device gives bytes
// without end, a FIFO without a writer waits for ever), and so is a file beyond the readers'
// limit, before its bytes are read; an empty file says so.
TEST(ModelFile, OnlyRegularFilesWithinTheLimitAreRead)
{
    namespace fs = std::filesystem;
    // The process number in the folder name keeps test runs at the same time out of each other's
    // files.
    const fs::path dir = fs::path(::testing::TempDir()) / ("velda_inputs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string fifo = (dir / "fifo.vdt").string();
    // Nobody opens the writing end, so a reader that opened or read this path in the ordinary
    // blocking way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ModelStore s;
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/urandom")}) {
        const FileResult r = readModelFile(s, ParameterSet{}, path, false);
        EXPECT_EQ(r.status, FileStatus::CannotOpen) << path;
        EXPECT_EQ(r.textWithReason(), "Openen bestand " + path + " mislukt\n(het is geen gewoon bestand)");
    }
    // A sparse file of 3 GB, and one just beyond the limit: refused at once.
    const std::string large = (dir / "large.vdt").string();
    // 3 GB is more than a signed 32-bit size can hold; the limit plus one byte is the smallest
    // size that must be refused.
    for (const uint64_t size : {uint64_t(3) << 30, uint64_t(kMaxInputFileBytes) + 1}) {
        {
            // The unnamed stream creates the file or cuts it back to zero bytes, and closes it at
            // the end of the statement, before the resize.
            std::ofstream(large, std::ios::binary);
        }
        // Growing the file this way writes no data, so the test stays quick where the file system
        // supports sparse files.
        fs::resize_file(large, size);
        const FileResult r = readModelFile(s, ParameterSet{}, large, false);
        // Too large and empty are format errors, not failures to open, although no line can be
        // named.
        EXPECT_EQ(r.status, FileStatus::FormatError);
        EXPECT_EQ(r.messages, (std::vector<Message>{{MsgFileTooLarge, "Bestand " + large +
                                                                          " is te groot: het programma leest "
                                                                          "bestanden tot 64 MB."}}));
    }
    const std::string empty = (dir / "empty.vdt").string();
    {
        std::ofstream(empty, std::ios::binary);
    }
    const FileResult r = readModelFile(s, ParameterSet{}, empty, false);
    EXPECT_EQ(r.status, FileStatus::FormatError);
    EXPECT_EQ(r.messages, (std::vector<Message>{{MsgFileEmpty, "Bestand " + empty + " is leeg."}}));
    fs::remove_all(dir);
}

TEST(ModelFile, TheResultSaysWhatHappenedWithLineAndMessageNumbers)
{
    const std::string text = detailAText();
    // One input with the whole expected result: `line` is 0 when no line is to blame, and `ids`
    // lists the message numbers in the order shown.
    struct Case {
        const char* what;
        std::string file;
        bool preview;
        FileStatus status;
        long line;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"as written", text, false, FileStatus::Done, 0, {}},
        {"edited name",
         withLine(text, "name=Beton", "name=Baton"),
         false,
         FileStatus::BadChecksum,
         0,
         {MsgBadChecksum}},
        {"no code line", withLine(text, "code=", "rptf=0"), false, FileStatus::BadChecksum, 0, {MsgBadChecksum}},
        {"broken lamb",
         withLine(text, "lamb=2", "lamb=abc"),
         false,
         FileStatus::FormatError,
         55,
         {MsgFileLineError, MsgBadChecksum}},
        {"broken lamb, preview", withLine(text, "lamb=2", "lamb=abc"), true, FileStatus::Done, 0, {}},
        {"too many cells",
         withLine(text, "nxwi=3", "nxwi=1001"),
         false,
         FileStatus::FormatError,
         11,
         {MsgTooManyCells, MsgCellsBeyondCapacity}},
        {"too many blocks",
         withLine(text, "nblk=3", "nblk=101"),
         true,
         FileStatus::FormatError,
         20,
         {MsgTooManyBlocks, MsgBlocksBeyondCapacity}},
        {"widths missing", withLine(text, "xwid=20", "nywi=1"), false, FileStatus::FormatError, 11, {MsgFileLineError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelStore s;
        const FileResult r = readModelText(s, ParameterSet{}, c.file, "m.vdt", c.preview);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.ok(), c.status == FileStatus::Done);
        EXPECT_EQ(r.line, c.line);
        std::vector<int> ids;
        for (const Message& m : r.messages) ids.push_back(m.id);
        EXPECT_EQ(ids, c.ids);
        // messageId gives the first message, so the cause comes before the 302 that may follow;
        // without messages it is 0.
        EXPECT_EQ(r.messageId(), c.ids.empty() ? 0 : c.ids.front());
        // The path is filled in only when something went wrong.
        EXPECT_EQ(r.path, r.ok() ? "" : "m.vdt");
        // A sink receives the same messages with their numbers, in order.
        test::RecordingSink sink;
        sink.showResult(r);
        EXPECT_EQ(sink.ids, c.ids);
    }
}

TEST(ModelFile, LineReadingRules)
{
    const std::string text = detailAText();
    bool ok = false;
    // Keys match without regard to case; a 3-letter key is skipped.
    EXPECT_TRUE(readText(withLine(text, "colr=1", "COLR=1\r\nabc=5"), &ok).empty());
    EXPECT_TRUE(ok);
    // A final code line without its line end loses its last digit.
    EXPECT_EQ(readText(text.substr(0, text.size() - 2), &ok), std::vector<std::string>{k302});
    EXPECT_FALSE(ok);
    // A line longer than 255 bytes is read as several lines.
    ModelStore s;
    // The line is 305 bytes long. Its first piece of 255 bytes holds the key, the equals sign and
    // 250 letters, and loses its last byte because no line end closes it, which leaves 249. The
    // other 50 letters come as a line of their own and add nothing to the title.
    readText("titl=" + std::string(300, 'a') + "\r\n", nullptr, false, &s);
    EXPECT_EQ(s.title, std::string(249, 'a'));
}

TEST(ModelFile, PreviewReadsOnlyTheGeometry)
{
    const std::string text = withLine(detailAText(), "lamb=2", "lamb=broken");
    ModelStore s;
    bool ok = false;
    // Neither the broken lamb nor the checksum is reached in preview mode, so the read is done
    // without messages.
    EXPECT_TRUE(readText(text, &ok, true, &s).empty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.blockCount, 3);
    EXPECT_EQ(s.colours[1].name, "");  // not recognised in preview mode
    // The file says 0.01, so the value 1 is what the store has after its reset.
    EXPECT_FLOAT_EQ(s.grun, 1.0f);     // after vwpt: not read
}

TEST(ModelFile, DamagedFilesAreRefusedSafely)
{
    const std::string text = detailAText();
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"width beyond count", withLine(text, "nywi=1", "xwid=5\r\nnywi=1"), {line293(15), k302}},
        {"fewer widths than count", withLine(text, "xwid=20", "nywi=1"), {line293(11)}},  // widths: not in the sum
        {"block outside the axes", withLine(text, "blok=0", "blok=0 5 0 4 0 1 0 2"), {line293(21), k302}},
        {"block reversed", withLine(text, "blok=0", "blok=0 5 3 0 0 1 0 2"), {line293(21), k302}},
        {"block coordinate negative", withLine(text, "blok=0", "blok=0 5 -1 3 0 1 0 2"), {line293(21), k302}},
        {"no cells on an axis", "colr=1\r\nnxwi=1\r\nxwid=1\r\nnywi=1\r\nywid=1\r\n", {line293(5), k302}},
        {"empty file", "", {"Bestand m.vdt is leeg."}},  // no line to name
        {"garbage", std::string("\x01\xff\x00nxwi=\x80\x90\r\n\xfe\xfe", 14), {line293(2), k302}},
    };
    for (const Case& c : cases) {
        ModelStore s;
        bool ok = true;
        EXPECT_EQ(readText(c.file, &ok, false, &s), c.messages) << c.what;
        EXPECT_FALSE(ok) << c.what;
        // The store stays usable: the next model reads normally.
        EXPECT_TRUE(readText(text, &ok, false, &s).empty()) << c.what;
        EXPECT_TRUE(ok) << c.what;
    }
}

TEST(ModelFile, WritingKeepsTheOldFileWhenItFails)
{
    const auto dir = std::filesystem::temp_directory_path() / ("velda_model_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ModelStore s;
    test::makeDetailA(s);
    const std::string path = (dir / "a.vdt").string();
    ASSERT_TRUE(writeModelFile(s, path).ok());
    std::string bytes;
    ASSERT_TRUE(readFileBytes(path, bytes));
    // Compares the raw bytes on disk, so a changed line end would also be found.
    EXPECT_EQ(bytes, modelFileText(s));

    const std::string missing = (dir / "no" / "such" / "b.vdt").string();
    // The folders in the path do not exist and are not created; the message gives the system's
    // reason.
    const FileResult failed = writeModelFile(s, missing);
    EXPECT_EQ(failed.status, FileStatus::CannotWrite);
    EXPECT_EQ(failed.messages,
              (std::vector<Message>{{MsgSaveFileFailed, "Opslaan bestand " + missing +
                                                            " mislukt\n(de map of het bestand bestaat niet)"}}));

    // This title is refused before writing starts, so the good file already at `path` must keep
    // its old content.
    s.title = "tilde ~";
    const FileResult refused = writeModelFile(s, path);
    EXPECT_EQ(refused.status, FileStatus::CannotWrite);
    EXPECT_EQ(refused.messageId(), MsgTitleUnwritable);
    EXPECT_EQ(refused.path, path);
    ASSERT_TRUE(readFileBytes(path, bytes));
    EXPECT_EQ(bytes.rfind("titl=Detail A\r\n", 0), 0u);  // untouched
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velda

namespace velda {
namespace {

// The surface coefficient for the temperature factor (hfrs) and the required factor (freq) are
// optional keys: a model without them reads and writes exactly as before.
TEST(ModelFile, ShippedExamplesWriteBackByteForByte)
{
    for (const char* name :
         {"balcony", "floor_junction", "iso10211-case1", "iso10211-case2", "iso10211-case3", "iso10211-case4"}) {
        // The comparison is exact, so an example has to be stored just as the writer lays it out:
        // key order, number format, line ends and code line. A change to any of these in the
        // writer means the examples must be written anew.
        std::string file;
        ASSERT_TRUE(readFileBytes(std::string(VELDA_SOURCE_DIR) + "/examples/" + name + ".vdt", file)) << name;
        ModelStore s;
        ASSERT_TRUE(readModelText(s, ParameterSet{}, file, name, false)) << name;
        EXPECT_EQ(modelFileText(s), file) << name;
    }
}

TEST(ModelFile, SecondCoefficientAndRequiredFactorRoundTrip)
{
    ModelStore a;
    test::makeDetailA(a);
    a.colours[1].hfrs = 4;
    a.colours[5].hfrs = 3;  // a material has none: not written
    a.report.freq = 0.5f;
    a.report.vkls = 4;
    const std::string text = modelFileText(a);
    // The order is part of the layout: hfrs comes directly after the hglo of its own colour and
    // before the next colr line. In the same way freq and vkls follow naue.
    EXPECT_NE(text.find("hglo=7.7\r\nhfrs=4\r\ncolr=2\r\n"), std::string::npos);
    EXPECT_NE(text.find("freq=0.5\r\nvkls=4\r\n"), std::string::npos);
    EXPECT_EQ(text.find("hfrs=3"), std::string::npos);
    EXPECT_NE(text.find("naue=Ufloor\r\nfreq=0.5\r\n"), std::string::npos);
    ModelStore b;
    bool ok = false;
    EXPECT_TRUE(readText(text, &ok, false, &b).empty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(b.colours[1].hfrs, 4.0f);
    // Colour 2 had no value set, so no line was written for it, and reading leaves it at 0.
    EXPECT_EQ(b.colours[2].hfrs, 0.0f);
    EXPECT_EQ(b.report.freq, 0.5f);
    EXPECT_EQ(b.report.vkls, 4);
    EXPECT_EQ(modelFileText(b), text);
    // Neither enters the checksum, as hglo does not: dropping the lines leaves a valid file.
    std::string plain = text;
    // The lengths count the CR LF too: 8, 10 and 8 bytes. The code line is kept, so equality with
    // the plain model proves that its sum was not affected by the three values.
    plain.erase(plain.find("hfrs=4\r\n"), 8);
    plain.erase(plain.find("freq=0.5\r\n"), 10);
    plain.erase(plain.find("vkls=4\r\n"), 8);
    ModelStore c;
    test::makeDetailA(c);
    EXPECT_EQ(plain, modelFileText(c));
}

TEST(ModelFile, SecondCoefficientMustBePositiveAndRequiredFactorAFraction)
{
    ModelStore a;
    test::makeDetailA(a);
    a.colours[1].hfrs = 4;
    a.report.freq = 0.5f;
    const std::string text = modelFileText(a);
    const int hfrsLine = 47, freqLine = 62;
    // The number of line ends before a key is its line number less one. Checking this first
    // separates a changed layout from a wrong error line.
    ASSERT_EQ(std::count(text.begin(), text.begin() + long(text.find("hfrs=4")), '\n'), hfrsLine - 1);
    ASSERT_EQ(std::count(text.begin(), text.begin() + long(text.find("freq=0.5")), '\n'), freqLine - 1);
    // hfrs must be above 0, and freq must be above 0 and not as large as 1.2. The vkls=6 case
    // takes the place of the freq line, so its error is expected on that same line.
    const std::pair<std::string, std::string> cases[] = {
        {"hfrs=4", "hfrs=0"},   {"hfrs=4", "hfrs=-2"},    {"hfrs=4", "hfrs=x"},
        {"freq=0.5", "freq=0"}, {"freq=0.5", "freq=1.2"}, {"freq=0.5", "vkls=6"},
    };
    for (const auto& [from, to] : cases) {
        ModelStore s;
        bool ok = true;
        const int line = from[0] == 'h' ? hfrsLine : freqLine;
        EXPECT_EQ(readText(withLine(text, from, to), &ok, false, &s), (std::vector<std::string>{line293(line), k302}))
            << to;
        EXPECT_FALSE(ok) << to;
    }
}

}  // namespace
}  // namespace velda
