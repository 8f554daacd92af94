/*
 * Converts a model store to JSON text and back. Writing builds an ordered object straight from the
 * store, turning Windows-1252 text into UTF-8. Reading resets the store, parses the text and lets
 * one reader object copy values into the store section by section, checking type, range and key
 * names as it goes. The first violation throws an error carrying the path of the offending value;
 * the entry point catches it, resets the store again and returns a failure result. Axis sizes have
 * to be read before blocks and flanking elements, because their coordinates are checked against
 * them.
 */
#include "core/model/model_json.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"
#include "core/model/text_codec.h"

namespace velda {

using Json = nlohmann::ordered_json;

namespace {

// Folds each CR LF pair into one LF, so "a\r\nb" becomes "a\nb", and converts to UTF-8 only
// afterwards. A CR without a following LF is kept as it is. The reader's title() turns line breaks
// back into CR LF.
std::string titleToJson(const std::string& t)
{
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        // The test on i + 1 keeps a CR at the very end of the title from looking past the string.
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else {
            out += t[i];
        }
    }
    return cp1252ToUtf8(out);
}

// Flat list of six numbers in stored order; flankingBox() reads it back as a from/to pair per
// axis, so the order must stay the same on both sides.
Json box(const std::array<uint16_t, 6>& b) { return Json::array({b[0], b[1], b[2], b[3], b[4], b[5]}); }

}  // namespace

// Keys come out in the order they are assigned here, since ordered_json keeps insertion order;
// moving a statement changes the text produced. The store is only read.
std::string modelToJson(const ModelStore& s)
{
    Json j;
    j["titl"] = titleToJson(s.title);
    j["grun"] = shortestDouble(s.grun);
    static constexpr const char* widthKeys[3] = {"xwid", "ywid", "zwid"};
    for (int a = 0; a < 3; ++a) {
        Json w = Json::array();
        // Only the first n widths are written. The length of the list is the only place the cell
        // count is recorded, and the reader takes n from it.
        for (uint16_t i = 0; i < s.axis(a).n; ++i) w.push_back(shortestDouble(s.axis(a).w[i]));
        j[widthKeys[a]] = w;
    }
    Json colours = Json::array();
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = s.colours[size_t(n)];
        // Unused entries are left out, so the position in the list says nothing about the colour
        // number; that is why colr is written explicitly. With only colours 3 and 200 in use, the
        // list has two elements, with colr 3 and 200.
        if (!c.used) continue;
        Json e;
        e["colr"] = n;
        e["crgb"] = Json::array({c.r, c.g, c.b});
        e["type"] = int(c.type);
        e["rule"] = c.rule;
        e["name"] = cp1252ToUtf8(c.name);
        e["patt"] = c.patt;
        e["lamb"] = shortestDouble(c.lamb);
        e["temp"] = shortestDouble(c.temp);
        e["hglo"] = shortestDouble(c.hglo);
        e["con1"] = shortestDouble(c.con1);
        e["con2"] = shortestDouble(c.con2);
        e["con3"] = shortestDouble(c.con3);
        // Written only for an environment colour with a value above zero. The reader demands a
        // positive hfrs, so writing a 0 here would make the output unreadable for modelFromJson().
        if (c.isEnvironment() && c.hfrs > 0) e["hfrs"] = shortestDouble(c.hfrs);
        colours.push_back(std::move(e));
    }
    j["colours"] = std::move(colours);
    Json blocks = Json::array();
    for (const Block* b = s.blockBegin(); b != s.blockEnd(); ++b) {
        Json e;
        e["colr"] = b->colour;
        e["x"] = Json::array({b->x1, b->x2});
        e["y"] = Json::array({b->y1, b->y2});
        e["z"] = Json::array({b->z1, b->z2});
        blocks.push_back(std::move(e));
    }
    j["blocks"] = std::move(blocks);
    j["vwpt"] = Json::array({shortestDouble(s.vwpt[0]), shortestDouble(s.vwpt[1])});
    const CalculationSettings& cs = s.settings;
    // Each inner brace is a two-element list starting with a string, which makes nlohmann::json
    // build an object here rather than an array.
    j["settings"] = Json{{"ccen", cs.ccen},
                         {"dtas", shortestDouble(cs.dtas)},
                         {"cycl", cs.cycl},
                         {"iter", cs.iter},
                         {"mxdt", shortestDouble(cs.mxdt)},
                         {"mxdc", shortestDouble(cs.mxdc)},
                         {"mxod", shortestDouble(cs.mxod)},
                         {"mxnd", shortestDouble(cs.mxnd)}};
    const DisplayRanges& r = s.ranges;
    j["ranges"] =
        Json{{"tmin", shortestDouble(r.tmin)}, {"tmax", shortestDouble(r.tmax)}, {"tin1", shortestDouble(r.tin1)},
             {"tin2", shortestDouble(r.tin2)}, {"qmin", shortestDouble(r.qmin)}, {"qmax", shortestDouble(r.qmax)},
             {"qin1", shortestDouble(r.qin1)}, {"qin2", shortestDouble(r.qin2)}};
    Json flanking = Json::array();
    for (const FlankingElement& f : s.flanking) flanking.push_back(Json{{"area", box(f.area)}, {"uval", box(f.uline)}});
    j["flanking"] = std::move(flanking);
    j["report"] = Json{{"rptf", s.report.rptf},
                       {"rptp", s.report.rptp},
                       {"rptq", s.report.rptq},
                       {"rpte", s.report.rpte},
                       {"naue", cp1252ToUtf8(s.report.naue)}};
    // freq and vkls appear only when they differ from their defaults. They are added after the
    // report object has been assigned, because that assignment would replace anything put there
    // earlier.
    if (s.report.freq != ReportOptions::kDefaultRequiredFactor) j["report"]["freq"] = shortestDouble(s.report.freq);
    if (s.report.vkls != ReportOptions::kDefaultHumidityClass) j["report"]["vkls"] = s.report.vkls;
    j["summary"] = Json{{"tfac", shortestDouble(s.summary.tfac)},
                        {"cltf", s.summary.cltf},
                        {"heat", shortestDouble(s.summary.heat)},
                        {"dtie", shortestDouble(s.summary.dtie)}};
    // Indents by two spaces and ends with a newline. dump() throws on strings that are not valid
    // UTF-8, which is why title, colour names and naue are converted first.
    return j.dump(2) + "\n";
}

// ---------------------------------------------------------------------------------------------

namespace {

// Walks a parsed document and writes straight into the store it refers to. Values land in the
// store before later ones are checked, so after an exception the store is partly filled and the
// caller has to reset it. A key that is absent leaves the store's value alone, so the reset values
// act as defaults.
class JsonReader {
public:
    JsonReader(ModelStore& store) : s(store) {}

    // At this level only the three width lists are required. Each lookup is preceded by
    // contains(), because operator[] on a const object must not be used with a missing key.
    void read(const Json& root)
    {
        const Json& j = object(root, "");
        allowKeys(j, "",
                  {"titl", "grun", "xwid", "ywid", "zwid", "colours", "blocks", "vwpt", "settings", "ranges",
                   "flanking", "report", "summary"});
        if (j.contains("titl")) s.title = title(j["titl"], "/titl");
        if (j.contains("grun")) s.grun = real(j["grun"], "/grun", Rule::Positive);
        static constexpr const char* widthKeys[3] = {"xwid", "ywid", "zwid"};
        for (int a = 0; a < 3; ++a) {
            const std::string path = std::string("/") + widthKeys[a];
            if (!j.contains(widthKeys[a])) fail(path, "ontbreekt; elke as heeft ten minste één cel nodig");
            const Json& w = array(j[widthKeys[a]], path);
            if (w.empty()) fail(path, "elke as heeft ten minste één cel nodig");
            // Checked before the size is narrowed to uint16_t and before any width is stored, so a
            // list that is too long is refused instead of being cut off or written beyond the
            // capacity.
            if (w.size() > s.capacities().mcrd)
                fail(path, std::string(messageText(MsgTooManyCells)) + " (" + std::to_string(w.size()) + " > " +
                               std::to_string(s.capacities().mcrd) + ")");
            // From here on n is the upper limit for block and flanking coordinates on this axis,
            // so this loop has to stay ahead of readBlocks() and readFlanking().
            s.axis(a).n = uint16_t(w.size());
            for (size_t i = 0; i < w.size(); ++i)
                s.axis(a).w[i] = real(w[i], path + "/" + std::to_string(i), Rule::NotNegative);
        }
        if (j.contains("colours")) readColours(array(j["colours"], "/colours"));
        if (j.contains("blocks")) readBlocks(array(j["blocks"], "/blocks"));
        if (j.contains("vwpt")) {
            const Json& v = array(j["vwpt"], "/vwpt");
            if (v.size() != 2) fail("/vwpt", "verwacht [azimut, hoogte]");
            s.vwpt[0] = real(v[0], "/vwpt/0", Rule::Any);
            s.vwpt[1] = real(v[1], "/vwpt/1", Rule::Any);
        }
        if (j.contains("settings")) readSettings(object(j["settings"], "/settings"));
        if (j.contains("ranges")) readRanges(object(j["ranges"], "/ranges"));
        if (j.contains("flanking")) readFlanking(array(j["flanking"], "/flanking"));
        if (j.contains("report")) readReport(object(j["report"], "/report"));
        if (j.contains("summary")) readSummary(object(j["summary"], "/summary"));
    }

private:
    // Sign condition for real(). Any still requires a finite number that fits in a float.
    enum class Rule { Any, NotNegative, Positive };

    // Single exit for refusals made in this class. The path goes into the message and also
    // separately into the exception, from which modelFromJson() copies it to the result. The root
    // has an empty path and is shown as "/".
    [[noreturn]] static void fail(const std::string& path, const std::string& what)
    {
        const std::string at = path.empty() ? std::string("/") : path;
        throw ModelJsonError(at + ": " + what, at);
    }

    // Returns the same reference it was given, so the type check can be wrapped around an argument
    // without copying the subtree. array() works the same way.
    static const Json& object(const Json& v, const std::string& path)
    {
        if (!v.is_object()) fail(path, "verwacht een object");
        return v;
    }
    static const Json& array(const Json& v, const std::string& path)
    {
        if (!v.is_array()) fail(path, "verwacht een lijst");
        return v;
    }
    // Refuses the first key not in the list, so a misspelt optional key gives an error instead of
    // silently leaving the default in place.
    static void allowKeys(const Json& v, const std::string& path, std::initializer_list<const char*> keys)
    {
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) fail(path + "/" + it.key(), "onbekende sleutel");
        }
    }
    // Checks the value as a double and narrows it last. Integers are accepted too, since
    // is_number() covers them.
    static float real(const Json& v, const std::string& path, Rule rule)
    {
        if (!v.is_number()) fail(path, "verwacht een getal");
        const double d = v.get<double>();
        // The limit is the largest finite float. Testing before the cast matters, because
        // converting a double outside the float range is undefined behaviour.
        if (!std::isfinite(d) || std::fabs(d) > 3.4028234663852886e38) fail(path, "getal buiten bereik");
        if (rule == Rule::NotNegative && d < 0) fail(path, "mag niet negatief zijn");
        // Tests the narrowed value, not the double: 1e-60 is above zero as a double but becomes 0
        // as a float, and is refused.
        if (rule == Rule::Positive && !(float(d) > 0)) fail(path, "moet groter dan 0 zijn");
        return float(d);
    }
    // Accepts only numbers written as integers, so 3.0 is refused. Both limits are inclusive.
    static int64_t integer(const Json& v, const std::string& path, int64_t lo, int64_t hi)
    {
        if (!v.is_number_integer()) fail(path, "verwacht een geheel getal");
        // Unsigned values are capped at INT64_MAX before the cast. Without that,
        // 18446744073709551615 would turn into -1 and be judged as a negative number; now it stays
        // large and fails the upper limit.
        const int64_t x =
            v.is_number_unsigned() ? int64_t(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX)) : v.get<int64_t>();
        if (x < lo || x > hi) fail(path, "verwacht " + std::to_string(lo) + ".." + std::to_string(hi));
        return x;
    }
    // Returns the text as Windows-1252 bytes, the encoding the store uses. A character without a
    // place in that code page is refused and named in the message, not replaced.
    static std::string text(const Json& v, const std::string& path)
    {
        if (!v.is_string()) fail(path, "verwacht een tekst");
        std::string bad;
        auto bytes = utf8ToCp1252(v.get<std::string>(), &bad);
        if (!bytes) fail(path, "teken " + bad + " past niet in Windows-1252");
        return *bytes;
    }
    static std::string oneLine(const Json& v, const std::string& path)
    {
        std::string t = text(v, path);
        // As the model file: a lone CR is an ordinary byte of a line, LF and NUL end it.
        for (char c : t)
            if (c == '\n' || c == '\0') fail(path, "moet één regel zijn");
        // The length is counted after conversion, in Windows-1252 bytes, so "é" counts as one
        // although it takes two bytes in UTF-8.
        if (t.size() > kMaxTextValueLength) fail(path, "langer dan " + std::to_string(kMaxTextValueLength) + " tekens");
        return t;
    }
    static std::string title(const Json& v, const std::string& path)
    {
        const std::string t = text(v, path);
        std::string out;
        for (size_t i = 0; i < t.size(); ++i) {
            const char c = t[i];
            if (c == '`' || c == '~') fail(path, "een titel kan geen ` of ~ bevatten");
            if (c == '\0') fail(path, "ongeldig teken");
            // Every line break, LF, CR LF or a lone CR, is the title's CR LF.
            if (c == '\r' || c == '\n') {
                // Skips the LF of a CR LF pair so that the pair yields one break. "a\r\nb" gives
                // one CR LF, while "a\n\nb" gives two and keeps its empty line.
                if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
                out += "\r\n";
                continue;
            }
            out += c;
        }
        return out;
    }

    // The entry to fill is chosen by colr, not by list position, so the list may be in any order.
    // Besides colr, which is required, a colour may omit keys; those fields keep what the reset
    // gave them.
    void readColours(const Json& list)
    {
        std::set<int64_t> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string p = "/colours/" + std::to_string(i);
            const Json& e = object(list[i], p);
            allowKeys(e, p,
                      {"colr", "crgb", "type", "rule", "name", "patt", "lamb", "temp", "hglo", "con1", "con2", "con3",
                       "hfrs"});
            if (!e.contains("colr")) fail(p + "/colr", "ontbreekt");
            const int64_t n = integer(e["colr"], p + "/colr", 0, 255);
            // insert() reports false when the number was already present. A second entry would
            // otherwise overwrite part of the first, since only the keys it contains are assigned.
            if (!seen.insert(n).second) fail(p + "/colr", "kleur " + std::to_string(n) + " komt twee keer voor");
            ColourEntry& c = s.colours[size_t(n)];
            c.used = true;
            if (e.contains("crgb")) {
                const Json& rgb = array(e["crgb"], p + "/crgb");
                if (rgb.size() != 3) fail(p + "/crgb", "verwacht [rood, groen, blauw]");
                c.setRgb(uint8_t(integer(rgb[0], p + "/crgb/0", 0, 255)),
                         uint8_t(integer(rgb[1], p + "/crgb/1", 0, 255)),
                         uint8_t(integer(rgb[2], p + "/crgb/2", 0, 255)));
            }
            if (e.contains("type")) {
                const int64_t t = integer(e["type"], p + "/type", 0, 7);
                // Folds several numbers into one type: 2, 3 and 4 become Boundary and 7 becomes
                // Material. The remaining values 0, 1, 5 and 6 are cast directly to the
                // enumeration.
                c.type = (t >= 2 && t <= 4) ? ColourType::Boundary : t == 7 ? ColourType::Material : ColourType(t);
            }
            if (e.contains("rule")) c.rule = int32_t(integer(e["rule"], p + "/rule", 0, 12));
            if (e.contains("name")) c.name = oneLine(e["name"], p + "/name");
            if (e.contains("patt")) {
                const int64_t pt = integer(e["patt"], p + "/patt", 0, INT32_MAX);
                // 0 is accepted in the input but stored as 1; other values are stored unchanged.
                c.patt = pt == 0 ? 1 : int32_t(pt);
            }
            if (e.contains("lamb")) c.lamb = real(e["lamb"], p + "/lamb", Rule::Any);
            if (e.contains("temp")) c.temp = real(e["temp"], p + "/temp", Rule::Any);
            if (e.contains("hglo")) c.hglo = real(e["hglo"], p + "/hglo", Rule::Any);
            if (e.contains("con1")) c.con1 = real(e["con1"], p + "/con1", Rule::Any);
            if (e.contains("con2")) c.con2 = real(e["con2"], p + "/con2", Rule::Any);
            if (e.contains("con3")) c.con3 = real(e["con3"], p + "/con3", Rule::Any);
            if (e.contains("hfrs")) c.hfrs = real(e["hfrs"], p + "/hfrs", Rule::Positive);
        }
    }

    // Needs the axis sizes in the store. The capacity test comes first, as the count is then
    // narrowed to uint16_t and the list index is used directly as the index into s.blocks.
    void readBlocks(const Json& list)
    {
        if (list.size() > s.capacities().mblk)
            fail("/blocks", std::string(messageText(MsgTooManyBlocks)) + " (" + std::to_string(list.size()) + " > " +
                                std::to_string(s.capacities().mblk) + ")");
        s.blockCount = uint16_t(list.size());
        static constexpr const char* axisKeys[3] = {"x", "y", "z"};
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string p = "/blocks/" + std::to_string(i);
            const Json& e = object(list[i], p);
            allowKeys(e, p, {"colr", "x", "y", "z"});
            Block b;
            if (e.contains("colr")) b.colour = uint8_t(integer(e["colr"], p + "/colr", 0, 255));
            // Pointers into the local block let one loop handle the three axes. The block is
            // copied to the store only after its own checks have passed.
            uint16_t* ends[3][2] = {{&b.x1, &b.x2}, {&b.y1, &b.y2}, {&b.z1, &b.z2}};
            for (int a = 0; a < 3; ++a) {
                if (!e.contains(axisKeys[a])) continue;
                const std::string pa = p + "/" + axisKeys[a];
                const Json& r = array(e[axisKeys[a]], pa);
                if (r.size() != 2) fail(pa, "verwacht [van, tot]");
                const int64_t n = s.axis(a).n;
                // Both ends run from 0 to n inclusive, so an axis of 4 cells accepts 0 to 4. For
                // such an axis [1, 4] and [2, 2] pass, [3, 1] fails on order and [0, 5] on range.
                const int64_t lo = integer(r[0], pa + "/0", 0, n), hi = integer(r[1], pa + "/1", 0, n);
                if (lo > hi) fail(pa, "van groter dan tot");
                *ends[a][0] = uint16_t(lo);
                *ends[a][1] = uint16_t(hi);
            }
            s.blocks[i] = b;
        }
    }

    // cycl and iter must be at least 1, the tolerances and dtas may be zero, and ccen is a 0 or 1
    // switch.
    void readSettings(const Json& j)
    {
        allowKeys(j, "/settings", {"ccen", "dtas", "cycl", "iter", "mxdt", "mxdc", "mxod", "mxnd"});
        CalculationSettings& c = s.settings;
        if (j.contains("ccen")) c.ccen = int32_t(integer(j["ccen"], "/settings/ccen", 0, 1));
        if (j.contains("dtas")) c.dtas = real(j["dtas"], "/settings/dtas", Rule::NotNegative);
        if (j.contains("cycl")) c.cycl = int32_t(integer(j["cycl"], "/settings/cycl", 1, INT32_MAX));
        if (j.contains("iter")) c.iter = int32_t(integer(j["iter"], "/settings/iter", 1, INT32_MAX));
        if (j.contains("mxdt")) c.mxdt = real(j["mxdt"], "/settings/mxdt", Rule::NotNegative);
        if (j.contains("mxdc")) c.mxdc = real(j["mxdc"], "/settings/mxdc", Rule::NotNegative);
        if (j.contains("mxod")) c.mxod = real(j["mxod"], "/settings/mxod", Rule::NotNegative);
        if (j.contains("mxnd")) c.mxnd = real(j["mxnd"], "/settings/mxnd", Rule::NotNegative);
    }

    void readRanges(const Json& j)
    {
        allowKeys(j, "/ranges", {"tmin", "tmax", "tin1", "tin2", "qmin", "qmax", "qin1", "qin2"});
        DisplayRanges& r = s.ranges;
        // Pairs each key with its field so that the lookup, the error path and the assignment use
        // the same name. A new range needs an entry here and in the allowKeys() list above, and in
        // modelToJson() to be written.
        const std::pair<const char*, float*> fields[] = {{"tmin", &r.tmin}, {"tmax", &r.tmax}, {"tin1", &r.tin1},
                                                         {"tin2", &r.tin2}, {"qmin", &r.qmin}, {"qmax", &r.qmax},
                                                         {"qin1", &r.qin1}, {"qin2", &r.qin2}};
        for (const auto& [key, field] : fields)
            if (j.contains(key)) *field = real(j[key], std::string("/ranges/") + key, Rule::Any);
    }

    // List position decides which element is filled. A shorter list leaves the later elements as
    // the reset made them, and the size test keeps the index within the fixed number of elements.
    void readFlanking(const Json& list)
    {
        if (list.size() > size_t(kFlankingCount)) fail("/flanking", "ten hoogste 3 flankerende elementen");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string p = "/flanking/" + std::to_string(i);
            const Json& e = object(list[i], p);
            allowKeys(e, p, {"area", "uval"});
            FlankingElement& f = s.flanking[i];
            if (e.contains("area")) f.area = flankingBox(e["area"], p + "/area");
            if (e.contains("uval")) f.uline = flankingBox(e["uval"], p + "/uval");
        }
    }

    // Coordinates for axis a sit at 2a and 2a + 1, so y (a = 1) is read from positions 2 and 3.
    // Limits are those of the blocks: 0 to n inclusive, with from not above to. Unlike a block,
    // which may omit an axis, a box must give all six numbers.
    std::array<uint16_t, 6> flankingBox(const Json& v, const std::string& path) const
    {
        const Json& b = array(v, path);
        if (b.size() != 6) fail(path, "verwacht [x1, x2, y1, y2, z1, z2]");
        std::array<uint16_t, 6> out{};
        for (int a = 0; a < 3; ++a) {
            const int64_t n = s.axis(a).n;
            const int64_t lo = integer(b[size_t(2 * a)], path + "/" + std::to_string(2 * a), 0, n);
            const int64_t hi = integer(b[size_t(2 * a + 1)], path + "/" + std::to_string(2 * a + 1), 0, n);
            if (lo > hi) fail(path, "van groter dan tot");
            out[size_t(2 * a)] = uint16_t(lo);
            out[size_t(2 * a + 1)] = uint16_t(hi);
        }
        return out;
    }

    void readReport(const Json& j)
    {
        allowKeys(j, "/report", {"rptf", "rptp", "rptq", "rpte", "naue", "freq", "vkls"});
        ReportOptions& r = s.report;
        if (j.contains("rptf")) r.rptf = int32_t(integer(j["rptf"], "/report/rptf", 0, 1));
        if (j.contains("rptp")) r.rptp = int32_t(integer(j["rptp"], "/report/rptp", 0, 1));
        if (j.contains("rptq")) r.rptq = int32_t(integer(j["rptq"], "/report/rptq", 0, 1));
        if (j.contains("rpte")) r.rpte = int32_t(integer(j["rpte"], "/report/rpte", 0, 1));
        if (j.contains("naue")) r.naue = oneLine(j["naue"], "/report/naue");
        if (j.contains("freq")) {
            // Together with the next test this accepts values above 0 up to and including 1. The
            // field is already assigned when that test fails, which is harmless because the caller
            // resets the store.
            r.freq = real(j["freq"], "/report/freq", Rule::Positive);
            if (r.freq > 1) fail("/report/freq", "mag niet groter dan 1 zijn");
        }
        if (j.contains("vkls")) r.vkls = int32_t(integer(j["vkls"], "/report/vkls", 1, 5));
    }

    // These values are taken from the document and only checked for sign or range; nothing is
    // calculated from the model here.
    void readSummary(const Json& j)
    {
        allowKeys(j, "/summary", {"tfac", "cltf", "heat", "dtie"});
        ResultSummary& r = s.summary;
        if (j.contains("tfac")) r.tfac = real(j["tfac"], "/summary/tfac", Rule::NotNegative);
        if (j.contains("cltf")) r.cltf = uint8_t(integer(j["cltf"], "/summary/cltf", 0, 255));
        if (j.contains("heat")) r.heat = real(j["heat"], "/summary/heat", Rule::NotNegative);
        if (j.contains("dtie")) r.dtie = real(j["dtie"], "/summary/dtie", Rule::NotNegative);
    }

    // Refers to the caller's store, which must outlive the reader.
    ModelStore& s;
};

}  // namespace

// On a refusal the caller gets a failure result and a freshly reset store, not a half-read model.
// The model previously in the store is gone in either case, because the reset comes before
// parsing.
FileResult modelFromJson(ModelStore& store, const ParameterSet& params, std::string_view json,
                         const std::string& displayPath)
{
    store.resetModel(params);
    try {
        // The parsed document is a temporary that lives until the end of this statement, so the
        // references the reader takes into it stay valid throughout read().
        JsonReader(store).read(parseJsonText(json));
    } catch (const ModelJsonError& e) {
        // Discards whatever was stored before the error, using the same parameters as the first
        // reset.
        store.resetModel(params);
        FileResult r = FileResult::failure(FileStatus::FormatError, MsgJsonRefused, {displayPath, e.what()});
        r.path = displayPath;
        r.jsonPath = e.jsonPath();
        r.line = e.line();
        r.reason = e.what();
        return r;
    }
    // Runs only after the whole document has been accepted, since the reader fills in input fields
    // one by one and does not update derived data itself.
    store.recomputeDerived();
    return FileResult::done(displayPath);
}

}  // namespace velda
