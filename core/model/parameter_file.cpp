/*
 * Turns the lines of the parameter file into a parameter set and back, and chooses which file to
 * load or save. When reading, the four letters at the start of a line are looked up in a key
 * table; the action found there names the field and its check, and ApplyParameter carries it out.
 * Writing does not use the table but lists its keys in a fixed order of its own. Loading lays the
 * program folder's file and then the user's over the built-in defaults, while saving settles on
 * one of the two.
 */
#include "core/model/parameter_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <type_traits>
#include <variant>

#include "core/model/atomic_file.h"
#include "core/model/line_reader.h"
#include "core/model/number_format.h"
#include "core/model/program_folder.h"

namespace velda {

namespace {

/// A real from the file, taken as an integer field takes it: truncated toward zero.
bool truncated(double v, int64_t& out)
{
    // The bound lies below 2^63, about 9.22e18, so the cast that follows is defined. Written as a
    // negated "less than", the test also turns away NaN. On false, `out` is not set.
    if (!(std::fabs(v) < 9.0e18)) return false;
    out = int64_t(v);
    return true;
}

// The 32-bit range is tested before the check of the field itself and before the narrowing cast.
// Since truncation comes first, a cycl of 0.5 is judged as 0, fails atLeastOne and gives the
// fallback, while an iter of 2.9e3 is stored as 2900.
void setInt32(int32_t& field, double v, int32_t fallback, bool (*valid)(int64_t))
{
    int64_t t;
    if (!truncated(v, t)) return;
    field = (t >= INT32_MIN && t <= INT32_MAX && valid(t)) ? int32_t(t) : fallback;
}

void setFloat(float& field, double v, float fallback, bool (*valid)(double))
{
    // The bound is the largest finite float: converting a larger double would be undefined. An
    // input of 1e39 therefore gives the fallback, and so would NaN, for which the comparison is
    // false.
    field = (std::fabs(v) <= 3.4028234663852886e38 && valid(v)) ? float(v) : fallback;
}

bool atLeastOne(int64_t v) { return v >= 1; }
bool lineWidth(int64_t v) { return v >= 1 && v <= kMaxLineWidth; }
bool firstIncrementWidth(int64_t v) { return v >= 0 && v <= kMaxLineWidth; }  // 0: no lines
bool decimals(int64_t v) { return v >= 0 && v <= kMaxDecimals; }
bool faceCapacity(int64_t v) { return v >= 1 && v <= kMaxFaces; }
bool notNegativeInt(int64_t v) { return v >= 0; }
bool isFlag(int64_t v) { return v == 0 || v == 1; }
bool preconditionerChoice(int64_t v) { return v >= 0 && v <= 2; }
bool isColour(int64_t v) { return v >= 0 && v <= 0xFFFFFF; }
bool anyReal(double) { return true; }
bool notNegative(double v) { return v >= 0; }
// Tested after narrowing, because a tiny double such as 1e-60 is above 0 but becomes 0 as a float,
// which is the form the field keeps.
bool positive(double v) { return float(v) > 0; }

// What the line of a key sets and which values it keeps; a value it does not keep sets the
// built-in default instead. Integer fields take the value truncated toward zero.

template <class Record>
struct RealParameter {
    float Record::*field;
    bool (*valid)(double);
};
// Deduces the record from the member pointer, so that a table row names just the field and its
// check.
template <class Record>
RealParameter(float Record::*, bool (*)(double)) -> RealParameter<Record>;

template <class Record>
struct IntParameter {
    int32_t Record::*field;
    bool (*valid)(int64_t);
};
template <class Record>
IntParameter(int32_t Record::*, bool (*)(int64_t)) -> IntParameter<Record>;

/// A capacity of 16 bits: the value wrapped to them, the default for less than 1.
struct Capacity16 {
    // Kept apart from IntParameter because the field has 16 bits and a value too large for it is
    // wrapped, not replaced by the default.
    uint16_t Capacities::*field;
};
struct LineColour {
    // Index into the colour array of the line styles, one of the LineStyleSet kinds.
    int kind;
};
struct LineWidth {
    int kind;
};
// For keys that are recognised but set nothing. parameterFileText does not write them either, so
// they disappear from a file once it is saved again.
struct Ignored {};

using ParameterAction =
    std::variant<RealParameter<ParameterSet>, RealParameter<CalculationSettings>, RealParameter<DisplayRanges>,
                 IntParameter<ParameterSet>, IntParameter<CalculationSettings>, IntParameter<Capacities>, Capacity16,
                 LineColour, LineWidth, Ignored>;

// One row of the key table: the key as it stands at the start of a line, and what its value does.
struct ParameterKey {
    std::string_view key;
    ParameterAction action;
};

// Each key occurs once, so the order of the rows has no effect. A new parameter needs a row here
// and a line in parameterFileText; with the row alone it would be read but lost at the next save.
constexpr auto kParameterKeys = std::to_array<ParameterKey>({
    {"grun", RealParameter{&ParameterSet::grun, positive}},
    {"linr", Ignored{}},
    {"hrbl", Ignored{}},
    {"vwfc", Ignored{}},
    {"rays", Ignored{}},
    {"ccen", IntParameter{&CalculationSettings::ccen, isFlag}},
    {"cycl", IntParameter{&CalculationSettings::cycl, atLeastOne}},
    {"iter", IntParameter{&CalculationSettings::iter, atLeastOne}},
    {"mxdt", RealParameter{&CalculationSettings::mxdt, notNegative}},
    {"mxod", RealParameter{&CalculationSettings::mxod, notNegative}},
    {"mxnd", RealParameter{&CalculationSettings::mxnd, notNegative}},
    {"lang", Ignored{}},
    {"tmin", RealParameter{&DisplayRanges::tmin, anyReal}},
    {"tmax", RealParameter{&DisplayRanges::tmax, anyReal}},
    {"tin1", RealParameter{&DisplayRanges::tin1, anyReal}},
    {"tin2", RealParameter{&DisplayRanges::tin2, anyReal}},
    {"qmin", RealParameter{&DisplayRanges::qmin, anyReal}},
    {"qmax", RealParameter{&DisplayRanges::qmax, anyReal}},
    {"qin1", RealParameter{&DisplayRanges::qin1, anyReal}},
    {"qin2", RealParameter{&DisplayRanges::qin2, anyReal}},
    {"lcob", LineColour{LineStyleSet::Object}},
    {"lcgr", LineColour{LineStyleSet::Raster}},
    {"lct1", LineColour{LineStyleSet::Isotherm1}},
    {"lct2", LineColour{LineStyleSet::Isotherm2}},
    {"lcq1", LineColour{LineStyleSet::Flux1}},
    {"lcq2", LineColour{LineStyleSet::Flux2}},
    {"lwob", LineWidth{LineStyleSet::Object}},
    {"lwgr", LineWidth{LineStyleSet::Raster}},
    {"lwt1", LineWidth{LineStyleSet::Isotherm1}},
    {"lwt2", LineWidth{LineStyleSet::Isotherm2}},
    {"lwq1", LineWidth{LineStyleSet::Flux1}},
    {"lwq2", LineWidth{LineStyleSet::Flux2}},
    {"dect", IntParameter{&ParameterSet::dect, decimals}},
    {"decq", IntParameter{&ParameterSet::decq, decimals}},
    {"decv", Ignored{}},
    {"dtas", RealParameter{&CalculationSettings::dtas, notNegative}},
    {"drag", IntParameter{&ParameterSet::drag, isFlag}},
    {"mxdc", RealParameter{&CalculationSettings::mxdc, notNegative}},
    {"mcrd", Capacity16{&Capacities::mcrd}},
    {"mblk", Capacity16{&Capacities::mblk}},
    {"mfac", IntParameter{&Capacities::mfac, faceCapacity}},
    {"thrd", IntParameter{&ParameterSet::thrd, notNegativeInt}},
    {"prec", IntParameter{&ParameterSet::prec, preconditionerChoice}},
});

/// The record of a parameter set that a field of the key table lives in.
template <class Record, class Set>
auto& recordOf(Set& p)
{
    // Set is deduced with its constness, so the same function gives a writable record of the
    // target and a read-only one of the defaults. The last branch takes whatever is left as
    // Capacities: a further record type needs a branch of its own before it.
    if constexpr (std::is_same_v<Record, ParameterSet>)
        return p;
    else if constexpr (std::is_same_v<Record, CalculationSettings>)
        return p.settings;
    else if constexpr (std::is_same_v<Record, DisplayRanges>)
        return p.ranges;
    else
        return p.capacities;
}

/// Applies the value of one line to the parameter set; `d` holds the built-in defaults.
struct ApplyParameter {
    // The references are used during one std::visit and must outlive it; the set and the defaults
    // both belong to applyParameterText or its caller.
    ParameterSet& p;
    const ParameterSet& d;
    double v;

    template <class Record>
    void operator()(const RealParameter<Record>& r) const
    {
        // One member pointer picks the field in both sets, so the fallback is the default of that
        // same field.
        setFloat(recordOf<Record>(p).*r.field, v, recordOf<Record>(d).*r.field, r.valid);
    }
    template <class Record>
    void operator()(const IntParameter<Record>& r) const
    {
        setInt32(recordOf<Record>(p).*r.field, v, recordOf<Record>(d).*r.field, r.valid);
    }
    void operator()(Capacity16 c) const
    {
        int64_t t;
        if (!truncated(v, t)) return;
        const uint16_t wrapped = uint16_t(uint64_t(t) & 0xffffu);
        // The value keeps its low 16 bits: 70000 becomes 70000 - 65536 = 4464. Two cases give the
        // default: 65536, which wraps to 0, and anything below 1, tested on the unwrapped value
        // because -3 would otherwise wrap to 65533.
        p.capacities.*c.field = (t >= 1 && wrapped >= 1) ? wrapped : d.capacities.*c.field;
    }
    void operator()(LineColour c) const
    {
        // Colours are stored unsigned while setInt32 works on a signed field, hence the copy. It
        // starts as the present colour because setInt32 may return without writing. isColour stops
        // at 0xFFFFFF, so an accepted colour survives the casts both ways.
        int32_t colour = int32_t(p.lines.colour[c.kind]);
        setInt32(colour, v, int32_t(d.lines.colour[c.kind]), isColour);
        p.lines.colour[c.kind] = uint32_t(colour);
    }
    void operator()(LineWidth w) const
    {
        // The first increments may have width 0, which means no lines; the other kinds need at
        // least 1. So lwt1=0 is kept, while lwt2=0 gives the default width.
        const bool firstIncrement = w.kind == LineStyleSet::Isotherm1 || w.kind == LineStyleSet::Flux1;
        setInt32(p.lines.width[w.kind], v, d.lines.width[w.kind], firstIncrement ? firstIncrementWidth : lineWidth);
    }
    void operator()(Ignored) const {}
};

}  // namespace

void applyParameterText(ParameterSet& p, std::string_view bytes)
{
    // Fallbacks come from a fresh set, not from what `p` held on entry. A senseless value in the
    // user's file thus brings back the built-in default, even where the program folder's file had
    // set a good one.
    const ParameterSet defaults;
    LineReader lines(bytes);
    std::string line;
    while (lines.next(line)) {
        // Four letters of key and one separator take five characters. The test also keeps
        // substr(5) within the line; at exactly five characters the value is empty and the line is
        // skipped below.
        if (line.size() < 5) continue;
        const auto rule = std::find_if(kParameterKeys.begin(), kParameterKeys.end(),
                                       [&](const ParameterKey& k) { return matchesKey(line, k.key); });
        if (rule == kParameterKeys.end()) continue;
        std::string_view text = std::string_view(line).substr(5);
        const auto value = scanReal(text);
        // A line without a readable number leaves its field as it was, unlike a number that fails
        // its check, which sets the default. Text after the number is not looked at.
        if (!value) continue;
        std::visit(ApplyParameter{p, defaults, *value}, rule->action);
    }
}

FileResult readParameterFile(ParameterSet& params, const std::string& path)
{
    std::string bytes;
    // Returned before any line is applied, so a failed read leaves `params` untouched.
    if (FileResult r = readFileBytes(path, bytes); !r.ok()) return r;
    applyParameterText(params, bytes);
    return FileResult::done();
}

std::string parameterFileText(const ParameterSet& p)
{
    std::string out;
    // Appends one key=value line. The value starts at the sixth character, where
    // applyParameterText looks for it, so keys must stay four letters long.
    auto line = [&](const char* key, const std::string& value) {
        out += key;
        out += '=';
        out += value;
        out += "\r\n";
    };
    auto i = [](long v) { return std::to_string(v); };
    line("mcrd", i(p.capacities.mcrd));
    line("mblk", i(p.capacities.mblk));
    line("mfac", i(p.capacities.mfac));
    line("grun", formatG(p.grun));
    line("ccen", i(p.settings.ccen));
    line("dtas", formatF(p.settings.dtas));
    line("cycl", i(p.settings.cycl));
    line("iter", i(p.settings.iter));
    line("mxdt", formatG(p.settings.mxdt));
    line("mxdc", formatG(p.settings.mxdc));
    line("mxod", formatG(p.settings.mxod));
    line("mxnd", formatG(p.settings.mxnd));
    line("tmin", formatG(p.ranges.tmin));
    line("tmax", formatG(p.ranges.tmax));
    line("tin1", formatG(p.ranges.tin1));
    line("tin2", formatG(p.ranges.tin2));
    line("qmin", formatG(p.ranges.qmin));
    line("qmax", formatG(p.ranges.qmax));
    line("qin1", formatG(p.ranges.qin1));
    line("qin2", formatG(p.ranges.qin2));
    // The place of a key in these arrays is the kind whose colour or width it is written with.
    // Their order must follow the numbering of LineStyleSet and agree with the key table, or
    // styles would change places between saving and loading.
    static constexpr const char* colourKeys[] = {"lcob", "lcgr", "lct1", "lct2", "lcq1", "lcq2"};
    static constexpr const char* widthKeys[] = {"lwob", "lwgr", "lwt1", "lwt2", "lwq1", "lwq2"};
    for (int k = 0; k < LineStyleSet::Count; ++k) line(colourKeys[k], i(long(p.lines.colour[k])));
    for (int k = 0; k < LineStyleSet::Count; ++k) line(widthKeys[k], i(p.lines.width[k]));
    line("dect", i(p.dect));
    line("decq", i(p.decq));
    line("drag", i(p.drag));
    // The thread count is written only when set, so that a default file keeps its 35 lines.
    if (p.thrd != 0) line("thrd", i(p.thrd));
    // Left out at 0 for the same reason. As 0 is the built-in value, a reader that starts from the
    // defaults still ends up with it.
    if (p.prec != 0) line("prec", i(p.prec));
    return out;
}

FileResult writeParameterFile(const ParameterSet& params, const std::string& path)
{
    return writeFileAtomically(path, parameterFileText(params));
}

namespace {
/// A failed save of the parameters says what is lost rather than which file failed.
FileResult notSavedUnlessDone(FileResult r)
{
    // On failure the status and the reason stay in the result; just the messages are replaced.
    if (r.ok()) return r;
    r.messages.clear();
    r.add(MsgParametersNotSaved);
    return r;
}
}  // namespace

std::string programParameterPath(const std::string& programFolder)
{
    return (std::filesystem::path(programFolder) / "Kerno.prm").string();
}

std::string userParameterPath()
{
    std::filesystem::path base;
    // An XDG_CONFIG_HOME that is empty or not an absolute path is passed over in favour of HOME.
    // With neither usable the result is empty, which callers must test before treating it as a
    // path.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        return {};
    return (base / "velda" / "Kerno.prm").string();
}

ParameterSet loadParameters(const std::string& programFolder)
{
    ParameterSet p;
    // The results of both reads are dropped on purpose: a file that cannot be read leaves the
    // values gathered so far. The order matters, since the later file overrides the earlier one
    // key by key.
    readParameterFile(p, programParameterPath(programFolder));
    if (const std::string user = userParameterPath(); !user.empty()) readParameterFile(p, user);
    // What was just loaded counts as unchanged.
    p.changed = false;
    return p;
}

FileResult saveParameters(const ParameterSet& params, const std::string& programFolder)
{
    // A user's file is read last at start-up, so once it exists it is the one to keep current.
    const std::string user = userParameterPath();
    // With an error code, exists() reports a path it cannot examine as absent instead of throwing.
    std::error_code ec;
    FileResult r;
    // A system installation's data folder belongs to its package: even root never writes there.
    if ((user.empty() || !std::filesystem::exists(user, ec)) && !isSharedDataFolder(programFolder)) {
        r = writeParameterFile(params, programParameterPath(programFolder));
        // A failed write to the program folder is final when there is no user path. Otherwise
        // control goes on to the user's folder, and the outcome of that second attempt is the one
        // returned.
        if (r.ok() || user.empty()) return notSavedUnlessDone(std::move(r));
    }
    // The error code is not looked at: if the folder could not be made, the write that follows
    // fails and supplies the reason.
    std::filesystem::create_directories(std::filesystem::path(user).parent_path(), ec);
    return notSavedUnlessDone(writeParameterFile(params, user));
}

}  // namespace velda
