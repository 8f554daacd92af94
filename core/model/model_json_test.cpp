/*
 * Drives the conversion between a ModelStore and its JSON text from both sides: models taken to
 * JSON and back are compared by the bytes of their model file, and JSON with a fault in it is
 * checked for its exact Dutch refusal. Round trips run store, JSON, second store, and then compare
 * modelFileText of both, so a value the file holds cannot get lost unnoticed. Refusals pass
 * through one helper that also checks the status, the message and the reset of the store. Each
 * store is local to its test, so the tests share only constants and can run in any order.
 */
#include "core/model/model_json.h"

#include <gtest/gtest.h>

#include "core/model/json_parse.h"
#include "core/model/line_reader.h"
#include "core/model/model_file.h"
#include "core/model/test_support.h"

namespace velda {
namespace {

/// The refusal of a JSON model, "accepted" when there is none. The result's JSON path or line
/// must be the one the refusal names, and its one message 1019 names the file.
std::string refusal(const std::string& json)
{
    // Every call starts from its own store, so a refusal cannot depend on what an earlier case
    // left behind.
    ModelStore s;
    const FileResult r = modelFromJson(s, ParameterSet{}, json, "m.json");
    if (r.ok()) return "accepted";
    EXPECT_EQ(s.blockCount, 0);  // the store is reset
    EXPECT_EQ(r.status, FileStatus::FormatError);
    EXPECT_EQ(r.messages, (std::vector<Message>{{MsgJsonRefused, "m.json: " + r.reason}}));
    if (r.reason.rfind("/", 0) == 0) {
        EXPECT_EQ(r.jsonPath, r.reason.substr(0, r.reason.find(": "))) << r.reason;
        EXPECT_EQ(r.line, 0);
    } else if (r.reason.rfind("ongeldige JSON op lijn ", 0) == 0) {
        // The prefix "ongeldige JSON op lijn " is 23 characters long, and stol stops at the comma
        // after the number. Rewording the prefix means changing both the test above and this
        // offset.
        EXPECT_EQ(r.line, std::stol(r.reason.substr(23))) << r.reason;
        EXPECT_EQ(r.jsonPath, "");
    }
    return r.reason;
}

// Has no outer braces, so that a case can add keys before closing the object. The grid is 2 by 1
// by 1 cells, which gives planes 0..2 along x and 0..1 along y and z; the ranges in the expected
// refusals follow from these numbers.
const std::string kAxes = R"("xwid": [10, 20], "ywid": [5], "zwid": [1])";

TEST(ModelJson, FileToJsonToFileGivesTheSameBytes)
{
    // The changes to detail A are values that could suffer in conversion: a line break, characters
    // outside ASCII, a flanking area with equal bounds on one axis, and a filled result summary.
    ModelStore a;
    test::makeDetailA(a);
    a.title = "Twee\r\nregels met é en €";
    a.colours[5].name = "Beton \xe9\x80";  // Windows-1252: é €
    a.flanking[2].area = {0, 3, 0, 0, 0, 2};
    a.summary = ResultSummary{0.75f, 1, 12.5f, 20};
    const std::string file = modelFileText(a);
    const std::string json = modelToJson(a);
    // The store's single bytes E9 and 80 must come out as UTF-8 characters, while the CR LF of the
    // title becomes one \n escape.
    EXPECT_NE(json.find("\"name\": \"Beton é€\""), std::string::npos);
    EXPECT_NE(json.find("\"titl\": \"Twee\\nregels"), std::string::npos);
    // The comma belongs to the search: it proves that the number ends after 0.01 and that no
    // digits of the float's inexact binary value follow.
    EXPECT_NE(json.find("\"grun\": 0.01,"), std::string::npos);
    ModelStore b;
    ASSERT_TRUE(modelFromJson(b, ParameterSet{}, json));
    // Comparing file bytes covers whatever the file stores without listing fields. The second JSON
    // must also equal the first, so writing is stable after one round.
    EXPECT_EQ(modelFileText(b), file);
    EXPECT_EQ(modelToJson(b), json);
}

TEST(ModelJson, TitlesAndNamesTheFileHoldsComeBackUnchanged)
{
    // Model files whose titles had a lone line break, and names with a CR byte.
    const std::pair<std::string, std::string> cases[] = {
        {"a~b", "Beton\rgrijs"}, {"a`b", "\r"}, {"``~b~", "x\r\ry"}, {"a`~b", "plain"}};
    for (const auto& [fileTitle, name] : cases) {
        ModelStore a;
        test::makeDetailA(a);
        // In the table ` stands for CR and ~ for LF, so "a`~b" becomes a, CR, LF, b. The
        // assignment yields a reference to a.title, and the loop replaces the marks in place.
        for (char& c : a.title = fileTitle) c = c == '`' ? '\r' : c == '~' ? '\n' : c;
        a.colours[5].name = name;
        ModelStore r;
        // The title that the file reader produces is the reference, not the one put into `a`:
        // below, b.title is compared with r.title. Names are held against the original bytes, so a
        // CR in a name must survive both the file and the JSON, although an LF in a name is
        // refused.
        ASSERT_TRUE(readModelText(r, ParameterSet{}, modelFileText(a), "m.vdt", false)) << fileTitle;
        const std::string file = modelFileText(r), json = modelToJson(r);
        ModelStore b;
        ASSERT_TRUE(modelFromJson(b, ParameterSet{}, json));
        EXPECT_EQ(b.title, r.title) << fileTitle;
        EXPECT_EQ(b.colours[5].name, name) << fileTitle;
        EXPECT_EQ(modelFileText(b), file) << fileTitle;
        EXPECT_EQ(modelToJson(b), json) << fileTitle;
    }
    // A hand-written JSON title may break its lines with LF, CR LF or CR alike.
    ModelStore j;
    // The raw string leaves the backslashes for the JSON parser. All three kinds of break must
    // arrive as CR LF, the form the store keeps.
    ASSERT_TRUE(modelFromJson(j, ParameterSet{}, "{" + kAxes + R"(, "titl": "a\nb\r\nc\rd"})"));
    EXPECT_EQ(j.title, "a\r\nb\r\nc\r\nd");
}

TEST(ModelJson, ShippedExamplesConvertBothWays)
{
    // The .json and .vdt of an example describe the same model, so the JSON must produce the .vdt
    // byte for byte. The way back starts at the .vdt and passes through freshly written JSON
    // before the bytes are compared again.
    for (const char* name : {"balcony"}) {
        const std::string base = std::string(VELDA_SOURCE_DIR) + "/examples/" + name;
        std::string json, file;
        ASSERT_TRUE(readFileBytes(base + ".json", json));
        ASSERT_TRUE(readFileBytes(base + ".vdt", file));
        ModelStore s;
        ASSERT_TRUE(modelFromJson(s, ParameterSet{}, json));
        EXPECT_EQ(modelFileText(s), file) << name;
        ModelStore r;
        EXPECT_TRUE(readModelText(r, ParameterSet{}, file, name, false)) << name;
        ModelStore again;
        ASSERT_TRUE(modelFromJson(again, ParameterSet{}, modelToJson(r)));
        EXPECT_EQ(modelFileText(again), file) << name;
    }
}

TEST(ModelJson, LeftOutKeysTakeTheDefaults)
{
    ModelStore s;
    // Only the axes, one colour number and one block colour are given. Naming colour 7 is enough
    // to make it used, and a block without bounds gets zeros on every axis, which is accepted
    // because from and to may be equal.
    ASSERT_TRUE(
        modelFromJson(s, ParameterSet{}, "{" + kAxes + R"(, "colours": [{"colr": 7}], "blocks": [{"colr": 7}]})"));
    const ColourEntry fresh;
    EXPECT_TRUE(s.colours[7].used);
    EXPECT_EQ(s.colours[7].lamb, fresh.lamb);
    EXPECT_EQ(s.colours[7].patt, 16);
    EXPECT_EQ(s.blocks[0], (Block{7, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.settings, CalculationSettings{});
    EXPECT_EQ(s.report.naue, "Ufloor");
    EXPECT_EQ(s.grun, 1.0f);
    EXPECT_EQ(s.nx(), 2);
}

TEST(ModelJson, RefusalsNameThePathAndTheFault)
{
    // Each text has one fault, and indices in the path count from 0. A fault in one value is named
    // at that value (/blocks/0/x/1), but a reversed pair at the pair (/blocks/0/y). A colour that
    // occurs twice is refused at its second entry, and a missing axis has another text than an
    // empty one.
    const std::pair<std::string, std::string> cases[] = {
        {"{" + kAxes + ", \"colour\": []}", "/colour: onbekende sleutel"},
        {"{" + kAxes + ", \"colours\": [{\"colr\": 256}]}", "/colours/0/colr: verwacht 0..255"},
        {"{" + kAxes + ", \"colours\": [{\"colr\": 1, \"type\": 8}]}", "/colours/0/type: verwacht 0..7"},
        {"{" + kAxes + ", \"colours\": [{\"colr\": 1, \"lamb\": \"1\"}]}", "/colours/0/lamb: verwacht een getal"},
        {"{" + kAxes + ", \"colours\": [{\"colr\": 1}, {\"colr\": 1}]}",
         "/colours/1/colr: kleur 1 komt twee keer voor"},
        {"{" + kAxes + ", \"colours\": [{\"colr\": 1, \"name\": \"a\\nb\"}]}", "/colours/0/name: moet één regel zijn"},
        {"{" + kAxes + ", \"colours\": [{\"colr\": 1, \"name\": \"Ω\"}]}",
         "/colours/0/name: teken Ω past niet in Windows-1252"},
        {"{" + kAxes + ", \"blocks\": [{\"colr\": 1, \"x\": [0, 3]}]}", "/blocks/0/x/1: verwacht 0..2"},
        {"{" + kAxes + ", \"blocks\": [{\"colr\": 1, \"y\": [1, 0]}]}", "/blocks/0/y: van groter dan tot"},
        {"{" + kAxes + ", \"grun\": 0}", "/grun: moet groter dan 0 zijn"},
        {"{\"xwid\": [-1], \"ywid\": [5], \"zwid\": [1]}", "/xwid/0: mag niet negatief zijn"},
        {"{\"xwid\": [], \"ywid\": [5], \"zwid\": [1]}", "/xwid: elke as heeft ten minste één cel nodig"},
        {"{\"ywid\": [5], \"zwid\": [1]}", "/xwid: ontbreekt; elke as heeft ten minste één cel nodig"},
        {"{" + kAxes + ", \"settings\": {\"iter\": 0}}", "/settings/iter: verwacht 1..2147483647"},
        {"{" + kAxes + ", \"settings\": {\"ccen\": 1.5}}", "/settings/ccen: verwacht een geheel getal"},
        {"{" + kAxes + ", \"flanking\": [{}, {}, {}, {}]}", "/flanking: ten hoogste 3 flankerende elementen"},
        {"{" + kAxes + ", \"flanking\": [{\"area\": [0, 2, 0, 1, 0, 2]}]}", "/flanking/0/area/5: verwacht 0..1"},
        {"{" + kAxes + ", \"titl\": \"a~b\"}", "/titl: een titel kan geen ` of ~ bevatten"},
        {"{" + kAxes + ", \"report\": {\"rptf\": 2}}", "/report/rptf: verwacht 0..1"},
        {"[1, 2]", "/: verwacht een object"},
    };
    for (const auto& [json, message] : cases) EXPECT_EQ(refusal(json), message) << json;
}

// Numbers beyond double range, whatever their spelling, are refused at their path.
TEST(ModelJson, NumbersBeyondDoubleRangeAreRefusedAtTheirPath)
{
    // 400 nines exceed the largest double, about 1.8e308, without any exponent, so a plain integer
    // takes this route too.
    const std::string digits(400, '9');
    const std::pair<std::string, std::string> cases[] = {
        {"1e400", "/colours/0/lamb: getal buiten bereik"},
        {"-1e400", "/colours/0/lamb: getal buiten bereik"},
        {"1.5E+309", "/colours/0/lamb: getal buiten bereik"},
        {digits, "/colours/0/lamb: getal buiten bereik"},
        {"-" + digits, "/colours/0/lamb: getal buiten bereik"},
        {digits + ".5", "/colours/0/lamb: getal buiten bereik"},
        {"1e300", "/colours/0/lamb: getal buiten bereik"},  // a double, but no float
        {"1e-400", "accepted"},                             // underflows to 0
    };
    for (const auto& [number, message] : cases)
        EXPECT_EQ(refusal("{" + kAxes + ", \"colours\": [{\"colr\": 1, \"lamb\": " + number + "}]}"), message)
            << number;
    // Bounds are integers, yet the refusal is the same one about range, not one about the allowed
    // planes.
    EXPECT_EQ(refusal("{" + kAxes + ", \"blocks\": [{\"x\": [0, " + digits + "]}]}"),
              "/blocks/0/x/1: getal buiten bereik");
    EXPECT_EQ(refusal("{\"xwid\": [1e999], \"ywid\": [5], \"zwid\": [1]}"), "/xwid/0: getal buiten bereik");
    // The range is judged before the kind of the root: a number that fits no double is refused as
    // such, not for being no object.
    EXPECT_EQ(refusal("1e400"), "/: getal buiten bereik");
}

// Deep nesting is refused at the depth limit wherever it occurs, before it can exhaust the stack.
TEST(ModelJson, DeepNestingIsRefusedAtTheDepthLimit)
{
    // Wraps `inner` in `depth` arrays or objects: nested(2, '[', "") gives [[]] and nested(2, '{',
    // "1") gives {"a":{"a":1}}.
    auto nested = [](int depth, char open, const std::string& inner) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open == '[' ? "[" : "{\"a\":";
        s += inner;
        for (int i = 0; i < depth; ++i) s += open == '[' ? ']' : '}';
        return s;
    };
    // The path names the first container past the limit. The root object is level 1 and the array
    // at /blocks level 2, so /blocks followed by 31 times /0 is level 33. The message text and the
    // path of 32 zeros below are written out, and must change along with kMaxJsonDepth.
    std::string limitPath = "/blocks";
    for (int i = 1; i < kMaxJsonDepth; ++i) limitPath += "/0";
    const std::string tooDeep = ": te diep genest (meer dan 32 niveaus)";
    for (int depth : {50000, 1000000})
        EXPECT_EQ(refusal("{" + kAxes + ", \"blocks\": " + nested(depth, '[', "") + "}"), limitPath + tooDeep);
    std::string objectPath;
    // Here the root is level 1 and every /a adds one, so 32 of them reach level 33.
    for (int i = 0; i < kMaxJsonDepth; ++i) objectPath += "/a";
    EXPECT_EQ(refusal(nested(50000, '{', "1")), objectPath + tooDeep);
    // Unclosed nesting is refused in the same way, not as a syntax error at its end.
    EXPECT_EQ(refusal(std::string(100000, '[')),
              std::string("/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0") + tooDeep);
    // The limit itself is accepted: the refusal is then about the content.
    EXPECT_EQ(refusal("{" + kAxes + ", \"blocks\": " + nested(kMaxJsonDepth - 1, '[', "") + "}"),
              "/blocks/0: verwacht een object");
}

// A document never takes more than a few times the text: an array longer than any a model
// holds, or more values than a model at the largest capacities, is refused as it is read.
TEST(ModelJson, ArraysAndValuesBeyondAnyModelAreRefused)
{
    // Writes an array of n zeros: zeros(3) gives [0,0,0].
    auto zeros = [](size_t n) {
        std::string a = "[";
        for (size_t i = 0; i < n; ++i) a += i ? ",0" : "0";
        return a + "]";
    };
    // One element more than allowed; counted from 0, the first one too many has index 65536.
    EXPECT_EQ(refusal(R"({"xwid": )" + zeros(kMaxJsonArrayLength + 1) + R"(, "ywid": [5], "zwid": [1]})"),
              "/xwid/65536: te veel elementen (meer dan 65536)");
    // Many arrays of the largest length, under keys the reader does not know.
    std::string many = "{" + kAxes;
    const std::string full = zeros(kMaxJsonArrayLength);
    // Runs for k = 0..32, because 32 times 65536 is exactly the limit of 2097152 and still passes
    // the condition. The 33 arrays hold 2162688 values, while each one alone has a permitted
    // length.
    for (size_t k = 0; k * kMaxJsonArrayLength <= kMaxJsonValues; ++k)
        many += ", \"k" + std::to_string(k) + "\": " + full;
    many += "}";
    const std::string r = refusal(many);
    // The refusal must be about the number of values although the keys are unknown, which shows
    // that the limit acts before the keys are looked at. Where it strikes is left open.
    EXPECT_NE(r.find(": te veel waarden (meer dan 2097152)"), std::string::npos) << r.substr(0, 200);
    EXPECT_EQ(refusal(""), "de tekst is leeg");
    EXPECT_EQ(refusal(" \r\n\t "), "de tekst is leeg");
}

TEST(ModelJson, SyntaxErrorsAreDutchWithLineAndColumn)
{
    // Lines and columns count from 1, and the column restarts on each line. For an unexpected
    // token it is the token's last character: "b" in the third case fills columns 9 to 11 and is
    // reported at 11. Text that breaks off is reported one past its end, so nine characters give
    // column 10.
    const std::pair<std::string, std::string> cases[] = {
        {"{\"titl\": ", "ongeldige JSON op lijn 1, kolom 10: onverwacht einde van de tekst; verwacht een waarde"},
        {"{\n  \"titl\": tru\n}", "ongeldige JSON op lijn 2, kolom 14: ongeldige waarde"},
        {"{\"a\": 1 \"b\": 2}", "ongeldige JSON op lijn 1, kolom 11: onverwachte tekst; verwacht '}'"},
        {"{\"a\": [1, 2}", "ongeldige JSON op lijn 1, kolom 12: onverwacht teken '}'; verwacht ']'"},
        {"{\"a\" 1}", "ongeldige JSON op lijn 1, kolom 6: onverwacht getal; verwacht ':'"},
        {"{1: 2}", "ongeldige JSON op lijn 1, kolom 2: onverwacht getal; verwacht een tekst tussen aanhalingstekens"},
        {"{\"a\": -x}", "ongeldige JSON op lijn 1, kolom 8: ongeldig getal"},
        {"{\"a\": \"\xff\"}", "ongeldige JSON op lijn 1, kolom 8: ongeldige UTF-8 in een tekst"},
        {"{\"a\": \"x\x1b\"}",
         "ongeldige JSON op lijn 1, kolom 9: stuurteken U+001B in een tekst; schrijf het als \\u001B"},
        {"{\"a\": \"x", "ongeldige JSON op lijn 1, kolom 9: tekst zonder sluitend aanhalingsteken"},
        {"{\"a\": \"\\q\"}", "ongeldige JSON op lijn 1, kolom 9: ongeldig teken na \\ in een tekst"},
        {"{\"a\": \"\\u12\"}",
         "ongeldige JSON op lijn 1, kolom 12: na \\u in een tekst horen vier hexadecimale cijfers"},
        {"{} x", "ongeldige JSON op lijn 1, kolom 4: ongeldige waarde; verwacht het einde van de tekst"},
        {"", "de tekst is leeg"},
    };
    for (const auto& [json, message] : cases) EXPECT_EQ(refusal(json), message) << json;
}

TEST(ModelJson, CapacitiesAreEnforced)
{
    // Three x widths exceed the first capacity of 2, and two blocks exceed the second of 1. Both
    // texts go into the same store.
    ModelStore s(Capacities{2, 1, 100});
    for (const char* json : {R"({"xwid": [1, 1, 1], "ywid": [1], "zwid": [1]})",
                             R"({"xwid": [1], "ywid": [1], "zwid": [1], "blocks": [{}, {}]})"}) {
        const FileResult r = modelFromJson(s, ParameterSet{}, json);
        EXPECT_EQ(r.status, FileStatus::FormatError) << json;
        // A path shows that the content was refused, not the syntax; which path it is stays open
        // here.
        EXPECT_FALSE(r.jsonPath.empty()) << json;
    }
}

}  // namespace
}  // namespace velda

namespace velda {
namespace {

TEST(ModelJson, SecondCoefficientIsOptionalAndPositive)
{
    // The shipped examples have neither key, and their JSON form gets none.
    for (const char* name :
         {"balcony", "floor_junction", "iso10211-case1", "iso10211-case2", "iso10211-case3", "iso10211-case4"}) {
        // These keys are written only when they differ from their defaults, so JSON from a model
        // without them must not gain them.
        std::string json;
        ASSERT_TRUE(readFileBytes(std::string(VELDA_SOURCE_DIR) + "/examples/" + name + ".json", json)) << name;
        ModelStore s;
        ASSERT_TRUE(modelFromJson(s, ParameterSet{}, json)) << name;
        const std::string written = modelToJson(s);
        EXPECT_EQ(written.find("hfrs"), std::string::npos) << name;
        EXPECT_EQ(written.find("freq"), std::string::npos) << name;
        EXPECT_EQ(written.find("vkls"), std::string::npos) << name;
    }
    ModelStore a;
    test::makeDetailA(a);
    // 4 and 0.5 are exact as floats, so the text searched for and the values read back can be
    // compared without tolerance.
    a.colours[1].hfrs = 4;
    a.report.freq = 0.5f;
    const std::string json = modelToJson(a);
    EXPECT_NE(json.find("\"hfrs\": 4"), std::string::npos);
    EXPECT_NE(json.find("\"freq\": 0.5"), std::string::npos);
    ModelStore b;
    ASSERT_TRUE(modelFromJson(b, ParameterSet{}, json));
    EXPECT_EQ(b.colours[1].hfrs, 4.0f);
    EXPECT_EQ(b.report.freq, 0.5f);
    EXPECT_EQ(modelFileText(b), modelFileText(a));

    // Zero is refused like a negative value; a colour without hfrs leaves the key out. The second
    // case gives no type, so the check does not wait for a particular one.
    const std::pair<std::string, std::string> cases[] = {
        {"{" + kAxes + ", \"colours\": [{\"colr\": 1, \"type\": 1, \"hfrs\": 0}]}",
         "/colours/0/hfrs: moet groter dan 0 zijn"},
        {"{" + kAxes + ", \"colours\": [{\"colr\": 1, \"hfrs\": -4}]}", "/colours/0/hfrs: moet groter dan 0 zijn"},
        {"{" + kAxes + ", \"report\": {\"freq\": 1.5}}", "/report/freq: mag niet groter dan 1 zijn"},
        {"{" + kAxes + ", \"report\": {\"vkls\": 0}}", "/report/vkls: verwacht 1..5"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(refusal(text), message) << text;
}

}  // namespace
}  // namespace velda
