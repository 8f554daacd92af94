/*
 * Checks the option parser through its public declarations: which command lines it refuses and in
 * what words, and what it stores from a line it accepts. The refusals are a table run by one
 * parameterized test, against a fixed set of declarations that the acceptance test shares. A last
 * test gives the parser its own wording and no positional arguments. Messages are compared in
 * full, so a change to a default text must be made here too.
 */
#include "cli/option_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"

namespace velda::cli {
namespace {

/// What a command of the usual shape declares: a model, a flag, a text with two names, a number,
/// a whole number with its range, a repeated option and one that may be given once.
struct Declared {
    // These start empty, which the parser needs for model: it fills a positional only while that
    // is still empty.
    std::string model, output, kind;
    bool json = false;
    std::optional<double> ratio;
    int level = 0;
    std::vector<std::string> vary;

    void parse(const std::vector<std::string>& args)
    {
        // A new parser for each call, writing straight into the members. once() stands right after
        // "--kind" because it applies to the option declared last.
        OptionParser()
            .positional(model)
            .flag("--json", json)
            .value({"-o", "--output"}, output)
            .number("--ratio", ratio)
            .wholeNumber("--case", level, 1, 4)
            .values("--vary", vary)
            .value("--kind", kind)
            .once()
            .parse(args);
    }
};

// One row of the table: the test's name, the command line without program and command name, and
// the exact message expected.
struct Refusal {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name for a failing case
// instead of its raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class OptionParserRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(OptionParserRefusal, SaysWhatIsWrong)
{
    Declared d;
    try {
        d.parse(GetParam().args);
        // FAIL records the failure and returns from the test, so a line that is wrongly accepted
        // cannot pass unnoticed.
        FAIL() << "accepted";
    } catch (const UsageError& e) {
        // Compares the characters; comparing the two pointers would fail even for equal texts.
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// The last argument builds each test's name from its row, so the names must be unique and hold
// only characters GoogleTest allows there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionParserRefusal,
    ::testing::Values(
        Refusal{"UnknownOption", {"m.vdt", "--frob"}, "unknown option '--frob'"},
        Refusal{"LoneDash", {"m.vdt", "-"}, "unknown option '-'"},
        Refusal{"ValueJoinedByEquals", {"m.vdt", "--ratio=2"}, "unknown option '--ratio=2'"},
        Refusal{"MissingValue", {"m.vdt", "--ratio"}, "--ratio expects a value"},
        Refusal{"MissingValueNamesTheSpellingGiven", {"m.vdt", "--output"}, "--output expects a value"},
        Refusal{"BadNumber", {"m.vdt", "--ratio", "1.5x"}, "--ratio expects a number, not '1.5x'"},
        Refusal{"InfiniteNumber", {"m.vdt", "--ratio", "inf"}, "--ratio expects a number, not 'inf'"},
        Refusal{"EmptyNumber", {"m.vdt", "--ratio", ""}, "--ratio expects a number, not ''"},
        Refusal{"WholeNumberAboveItsRange", {"m.vdt", "--case", "5"}, "--case expects a whole number from 1 to 4"},
        Refusal{"WholeNumberWithAFraction", {"m.vdt", "--case", "2.5"}, "--case expects a whole number from 1 to 4"},
        Refusal{"WholeNumberEmpty", {"m.vdt", "--case", ""}, "--case expects a whole number from 1 to 4"},
        Refusal{"WholeNumberBeyondInt", {"m.vdt", "--case", "4294967297"}, "--case expects a whole number from 1 to 4"},
        Refusal{"RepeatedWhereOnce", {"m.vdt", "--kind", "a", "--kind", "b"}, "--kind may be given only once"},
        Refusal{"PositionalMissing", {"--json", "-o", "x.rtf"}, "expects one model file"},
        Refusal{"PositionalMissingAfterAnEmptyOne", {""}, "expects one model file"},
        Refusal{"PositionalBeyondTheDeclared", {"m.vdt", "n.vdt"}, "expects one model file"},
        Refusal{"FirstRefusalWins", {"m.vdt", "--case", "9", "--frob"}, "--case expects a whole number from 1 to 4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OptionParser, TakesOptionsInAnyOrderWithTheNextArgumentAsValue)
{
    Declared d;
    // Mixes the cases that could disturb each other: the model stands between options, "-x.rtf" is
    // a value that looks like an option, and output is given under both its names.
    d.parse({"--vary", "colour 1 lamb=1", "-o", "-x.rtf", "m.vdt", "--ratio", "1e1", "--output", "y.rtf", "--json",
             "--vary", "colour 2 lamb=2", "--case", "3", "--kind", "input"});
    EXPECT_EQ(d.model, "m.vdt");
    EXPECT_EQ(d.output, "y.rtf");  // a later value wins where an option is not declared once
    EXPECT_TRUE(d.json);
    // An optional without a value compares unequal to any number, so this also proves that the
    // ratio was set.
    EXPECT_EQ(d.ratio, 10.0);
    EXPECT_EQ(d.level, 3);
    EXPECT_EQ(d.kind, "input");
    EXPECT_EQ(d.vary, (std::vector<std::string>{"colour 1 lamb=1", "colour 2 lamb=2"}));
}

TEST(OptionParser, WordsItsRefusalsAsTheCommandDoes)
{
    // A command without positional arguments: anything unknown is refused in its words.
    const OptionWording wording{.missingValue = "option '@' expects a value", .unknown = "unknown argument '@'"};
    bool json = false;
    std::string dir;
    // Gives the message of the refusal, or an empty string when the line is accepted.
    auto refusal = [&](const std::vector<std::string>& args) -> std::string {
        try {
            OptionParser(wording).flag("--json", json).value("-o", dir).parse(args);
        } catch (const UsageError& e) {
            return e.what();
        }
        return "";
    };
    // With no positional declared, a word without a dash counts as unknown too, instead of
    // reaching the wording for extra positionals.
    EXPECT_EQ(refusal({"model.vdt"}), "unknown argument 'model.vdt'");
    EXPECT_EQ(refusal({"--json", "--frob"}), "unknown argument '--frob'");
    EXPECT_EQ(refusal({"-o"}), "option '-o' expects a value");
    EXPECT_EQ(refusal({"--json", "-o", "out"}), "");
    EXPECT_TRUE(json);
    EXPECT_EQ(dir, "out");
}

}  // namespace
}  // namespace velda::cli
