// The first commands of velda-cli, run as a user would run them.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/tests/cli_runner.h"

namespace velda::cli::test {
namespace {

// The same model in both formats. The conversion test relies on the JSON form giving exactly the
// bytes of the .vdt form, so the two must be changed together.
const std::string kExample = std::string(VELDA_SOURCE_DIR) + "/examples/balcony.vdt";
const std::string kExampleJson = std::string(VELDA_SOURCE_DIR) + "/examples/balcony.json";

// Usage errors must give status 2, distinct from the 1 of a command that ran and failed. The
// message goes to stderr and stdout stays empty, so a script reading the output never gets an
// error text as data.
TEST(Cli, HelpVersionAndUsageErrors)
{
    CliRun r = runCli({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("convert IN OUT"), std::string::npos);
    EXPECT_EQ(runCli({"--version"}).exitCode, 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"check"}, "expects one model file"},
        {{"convert", "a.vdt"}, "expects an input and an output file"},
        {{"convert", "a.vdt", "b.vdt"}, "converts .vdt to .json or .json to .vdt"},
    };
    for (const Case& c : cases) {
        r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(Cli, CheckSummarisesTheModel)
{
    const CliRun r = runCli({"check", kExample});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // These figures belong to the example model and change with it.
    EXPECT_NE(r.out.find("Cellen: 25 x 12 x 24\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Blokken: 7\n"), std::string::npos);
    EXPECT_NE(r.out.find("Kleuren: 4 materiaal, 0 spouw, 2 randvoorwaarde, 0 zone\n"), std::string::npos);
    EXPECT_NE(r.out.find("A1=5.76 m2  U1=0.242866 W/m2K\n"), std::string::npos);
    EXPECT_TRUE(r.err.empty());
}

TEST(Cli, CheckPrintsTheReadersMessages)
{
    TempFolder dir;
    std::string model = readFile(kExample);
    const std::string bad = dir.path("bad.vdt");
    // The 7 is the length of "nxwi=25". The replacement adds no line, so the fault keeps the line
    // number expected below. If the text is ever missing from the example, replace throws on the
    // npos position and the test fails.
    writeFile(bad, model.replace(model.find("nxwi=25"), 7, "nxwi=0"));
    CliRun r = runCli({"check", bad});
    EXPECT_EQ(r.exitCode, 1);
    // Compares the whole of stderr, so any extra or reworded line fails too.
    EXPECT_EQ(r.err,
              "Fout in bestand " + bad + "\nLijn 21\nFoutieve VELDA-gegevens\n(b.v. wegens ongeoorloofd editen)\n");
    r = runCli({"check", dir.path("missing.vdt")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Openen bestand " + dir.path("missing.vdt") + " mislukt\n(de map of het bestand bestaat niet)\n");
}

// Converts to JSON and back and compares bytes, so anything lost or reformatted on the way shows
// up. The second half checks that a refused input leaves an existing output file unchanged.
TEST(Cli, ConvertRoundTripsAndRefusesWithoutWriting)
{
    TempFolder dir;
    CliRun r = runCli({"convert", kExample, dir.path("m.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = runCli({"convert", dir.path("m.json"), dir.path("m.vdt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.path("m.vdt")), readFile(kExample));
    // Also covers an extension in capitals.
    EXPECT_EQ(runCli({"convert", kExampleJson, dir.path("n.VDT")}).exitCode, 0);
    EXPECT_EQ(readFile(dir.path("n.VDT")), readFile(kExample));

    // A refused JSON model names the file and the path, and leaves the output alone.
    std::string json = readFile(dir.path("m.json"));
    // The 11 is the length of the text replaced. The error path counts from 0, so /colours/2 is
    // the third entry of the array.
    writeFile(dir.path("bad.json"), json.replace(json.find("\"lamb\": 2.3"), 11, "\"lamb\": -1e99"));
    // A recognisable old content: any write to this file by the refused conversions below would
    // show.
    writeFile(dir.path("keep.vdt"), "old");
    r = runCli({"convert", dir.path("bad.json"), dir.path("keep.vdt")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("bad.json: /colours/2/lamb: getal buiten bereik"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir.path("keep.vdt")), "old");

    // Inputs that once crashed the reader are refused like any other fault.
    const std::pair<std::string, std::string> crashes[] = {
        {"{\"xwid\": [1e400], \"ywid\": [1], \"zwid\": [1]}", "huge.json: /xwid/0: getal buiten bereik\n"},
        {"{\"xwid\": [" + std::string(400, '7') + "], \"ywid\": [1], \"zwid\": [1]}",
         "huge.json: /xwid/0: getal buiten bereik\n"},
        {std::string(50000, '[') + std::string(50000, ']'),
         "huge.json: /0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0: te diep genest (meer dan 32 "
         "niveaus)\n"},
        {"{\n\"xwid\": [1,]}",
         "huge.json: ongeldige JSON op lijn 2, kolom 12: onverwacht teken ']'; verwacht een waarde\n"},
        {"{\"\\u001b[2J\": 1}", "huge.json: /\\x1B[2J: onbekende sleutel\n"},
    };
    // Each expected message starts with the file name, so dir.path(message) yields the complete
    // stderr text. Positions count from 1: in the second line, "xwid": [1,], the stray bracket is
    // the 12th character, hence column 12. The output file is checked after every input.
    for (const auto& [json, message] : crashes) {
        writeFile(dir.path("huge.json"), json);
        r = runCli({"convert", dir.path("huge.json"), dir.path("keep.vdt")});
        EXPECT_EQ(r.exitCode, 1) << message;
        EXPECT_EQ(r.err, dir.path(message));
        EXPECT_EQ(readFile(dir.path("keep.vdt")), "old");
    }

    // An output that cannot be created is reported.
    r = runCli({"convert", kExample, dir.path("no/such/folder/m.json")});
    EXPECT_EQ(r.exitCode, 1);
    // Looks for just the word for failure, leaving the rest of the message free.
    EXPECT_NE(r.err.find("mislukt"), std::string::npos);
}

// Whatever a model's texts hold, the summaries cannot send control sequences to the terminal.
TEST(Cli, ControlCharactersOfTitlesAndNamesArePrintedEscaped)
{
    TempFolder dir;
    writeFile(dir.path("m.json"), R"({"titl": "Kop\u001b]0;pwned\u0007\nregel 2\tsluit", "xwid": [1, 1, 1],
        "ywid": [1], "zwid": [1], "colours": [{"colr": 1, "lamb": 1, "name": "\u001b[2J\u0081\u007fé€"},
        {"colr": 2, "type": 1, "temp": 0, "hglo": 25}, {"colr": 3, "type": 1, "temp": 20, "hglo": 8}],
        "blocks": [{"colr": 2, "x": [0, 1], "y": [0, 1], "z": [0, 1]}, {"colr": 1, "x": [1, 2], "y": [0, 1], "z": [0, 1]},
        {"colr": 3, "x": [2, 3], "y": [0, 1], "z": [0, 1]}], "report": {"rptq": 1, "naue": "U\u001b[31m"}})");
    ASSERT_EQ(runCli({"convert", dir.path("m.json"), dir.path("m.vdt")}).exitCode, 0);
    CliRun r = runCli({"check", dir.path("m.vdt")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The newline of the title prints as " / ", which keeps the title on one line, and the tab as
    // \x09.
    EXPECT_NE(r.out.find("Titel: Kop\\x1B]0;pwned\\x07 / regel 2\\x09sluit\n"), std::string::npos) << r.out;
    // Only the controls are escaped; é and € must come through unchanged.
    EXPECT_NE(r.out.find("  1 materiaal \\x1B[2J\\u0081\\x7Fé€ lambda=1\n"), std::string::npos) << r.out;
    r = runCli({"solve", dir.path("m.vdt"), "--no-save", "--all-quantities"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("  1 materiaal \\x1B[2J\\u0081\\x7Fé€: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  U\\x1B[31m  [W/(m².K)]  "), std::string::npos) << r.out;
    // Here r still holds the solve output, so both commands are scanned. The cast matters: where
    // char is signed, the bytes of é and € are negative and would fail the comparison.
    for (const std::string& out : {runCli({"check", dir.path("m.vdt")}).out, r.out})
        for (char c : out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);

    // A report keeps its exact bytes for a pipe or a file, and escapes them on a terminal.
    const std::vector<std::string> report = {"report", dir.path("m.vdt"), "--kind", "input", "--text"};
    // Captured without a terminal, so the raw escape sequence has to be present.
    EXPECT_NE(runCli(report).out.find("\x1b[2J"), std::string::npos);
    r = runCliOnTerminal(report);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\\x1B[2J\\u0081\\x7Fé€"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n"), std::string::npos);
    // Unlike the scan of check and solve above, this one also accepts carriage returns and tabs.
    for (char c : r.out)
        EXPECT_TRUE(c == '\n' || c == '\r' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

// Output that cannot be written is a failure: exit status 1 and a message on stderr.
TEST(Cli, AFullStandardOutputIsAnError)
{
    // The solve commands get a copy, so the shipped example is not the file they work on.
    TempFolder dir;
    writeFile(dir.path("m.vdt"), readFile(kExample));
    // Covers the text and JSON output of solve and the outputs of the other commands, since each
    // has to notice the failed write.
    const std::vector<std::vector<std::string>> commands = {
        {"check", kExample},
        {"solve", dir.path("m.vdt"), "--json", "--no-save"},
        {"solve", dir.path("m.vdt"), "--no-save"},
        {"report", kExample, "--kind", "input", "--text"},
        {"--help"},
        {"--version"},
    };
    for (const auto& args : commands) {
        // Linux's /dev/full accepts being opened but fails writes with "no space left on device",
        // so the error appears only when output is really written out.
        const CliRun r = runCli(args, "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << args[0];
        // rfind with position 0 is a test for a prefix. It ends at the opening bracket, so the
        // system's reason may be worded in any way.
        EXPECT_EQ(r.err.rfind("Schrijven naar de standaarduitvoer mislukt\n(", 0), 0u) << r.err;
    }
}

TEST(Cli, ConvertGivesAFreshColourItsPaletteColour)
{
    // The eighth colour line of the shipped palette is colour 7.
    std::string palette = readFile(std::string(VELDA_SOURCE_DIR) + "/data/MatColor.rgb"), rgb;
    // Steps from line start to line start. n grows only on lines beginning with C or c, because &&
    // skips the increment otherwise; counting from 0, n++ == 7 is true on the eighth.
    for (size_t at = 0, n = 0; at < palette.size(); at = palette.find('\n', at) + 1) {
        if ((palette[at] == 'C' || palette[at] == 'c') && n++ == 7) {
            // Takes what follows the letter up to the line end. Stopping at either \r or \n
            // handles both kinds of line ending. For a line starting at 100 with its end at 115
            // the length is 115 - 100 - 1 = 14.
            rgb = palette.substr(at + 1, palette.find_first_of("\r\n", at) - at - 1);
            break;
        }
        // Without this stop, npos + 1 would wrap to 0 after a last line without newline and the
        // search would start over endlessly.
        if (palette.find('\n', at) == std::string::npos) break;
    }
    // Stops the test if the palette has no such line, and makes reading rgb[0] below meaningful.
    ASSERT_FALSE(rgb.empty());
    TempFolder dir;
    // Colour 7 is given without a colour value, so the one in the converted file has to come from
    // the palette.
    writeFile(dir.path("m.json"), R"({"xwid": [1], "ywid": [1], "zwid": [1], "colours": [{"colr": 7}]})");
    ASSERT_EQ(runCli({"convert", dir.path("m.json"), dir.path("m.vdt")}).exitCode, 0);
    const std::string model = readFile(dir.path("m.vdt"));
    int r = -1, g = -1, b = -1;
    // The comparison adds 1 when the text starts with '=', so "=12 34 56" is read from the 1.
    // Numbers that cannot be read stay -1, which makes the expected text an unlikely match.
    std::sscanf(rgb.c_str() + (rgb[0] == '='), "%d %d %d", &r, &g, &b);
    // Expects the colour value on the line directly after colr=7, with the model file's CRLF line
    // end between them.
    const std::string expected =
        "colr=7\r\ncrgb=" + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
    EXPECT_NE(model.find(expected), std::string::npos) << model;
}

}  // namespace
}  // namespace velda::cli::test
