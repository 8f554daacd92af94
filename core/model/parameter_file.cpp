#include "core/model/parameter_file.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/model/atomic_file.h"
#include "core/model/line_reader.h"
#include "core/model/number_format.h"

namespace velda {

namespace {

/// A real from the file, taken as an integer field takes it: truncated toward zero.
bool truncated(double v, int64_t& out)
{
    if (!(std::fabs(v) < 9.0e18)) return false;
    out = int64_t(v);
    return true;
}

void setInt32(int32_t& field, double v, int32_t fallback, bool (*valid)(int64_t))
{
    int64_t t;
    if (!truncated(v, t)) return;
    field = (t >= INT32_MIN && t <= INT32_MAX && valid(t)) ? int32_t(t) : fallback;
}

void setFloat(float& field, double v, float fallback, bool (*valid)(double))
{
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
bool positive(double v) { return float(v) > 0; }

}  // namespace

void applyParameterText(ParameterSet& p, std::string_view bytes)
{
    static constexpr const char* keys[] = {"grun", "linr", "hrbl", "vwfc", "rays", "ccen", "cycl", "iter", "mxdt",
                                           "mxod", "mxnd", "lang", "tmin", "tmax", "tin1", "tin2", "qmin", "qmax",
                                           "qin1", "qin2", "lcob", "lcgr", "lct1", "lct2", "lcq1", "lcq2", "lwob",
                                           "lwgr", "lwt1", "lwt2", "lwq1", "lwq2", "dect", "decq", "decv", "dtas",
                                           "drag", "mxdc", "mcrd", "mblk", "mfac", "thrd", "prec"};
    const ParameterSet d;  // built-in defaults
    LineReader lines(bytes);
    std::string line;
    while (lines.next(line)) {
        if (line.size() < 5) continue;
        int key = -1;
        for (int k = 0; k < int(std::size(keys)); ++k)
            if (matchesKey(line, keys[k])) {
                key = k;
                break;
            }
        if (key < 0) continue;
        std::string_view value = std::string_view(line).substr(5);
        const auto parsed = scanReal(value);
        if (!parsed) continue;
        const double v = *parsed;
        const std::string_view name = keys[key];
        auto capacity16 = [&](uint16_t& field, uint16_t fallback) {
            int64_t t;
            if (!truncated(v, t)) return;
            const uint16_t wrapped = uint16_t(uint64_t(t) & 0xffffu);
            field = (t >= 1 && wrapped >= 1) ? wrapped : fallback;
        };
        static constexpr const char* colourKeys[] = {"lcob", "lcgr", "lct1", "lct2", "lcq1", "lcq2"};
        static constexpr const char* widthKeys[] = {"lwob", "lwgr", "lwt1", "lwt2", "lwq1", "lwq2"};
        bool done = false;
        for (int i = 0; i < LineStyleSet::Count && !done; ++i) {
            if (name == colourKeys[i]) {
                int32_t c = int32_t(p.lines.colour[i]);
                setInt32(c, v, int32_t(d.lines.colour[i]), isColour);
                p.lines.colour[i] = uint32_t(c);
                done = true;
            } else if (name == widthKeys[i]) {
                const bool firstIncrement = i == LineStyleSet::Isotherm1 || i == LineStyleSet::Flux1;
                setInt32(p.lines.width[i], v, d.lines.width[i], firstIncrement ? firstIncrementWidth : lineWidth);
                done = true;
            }
        }
        if (done) continue;
        CalculationSettings& s = p.settings;
        DisplayRanges& r = p.ranges;
        if (name == "grun")
            setFloat(p.grun, v, d.grun, positive);
        else if (name == "ccen")
            setInt32(s.ccen, v, d.settings.ccen, isFlag);
        else if (name == "cycl")
            setInt32(s.cycl, v, d.settings.cycl, atLeastOne);
        else if (name == "iter")
            setInt32(s.iter, v, d.settings.iter, atLeastOne);
        else if (name == "mxdt")
            setFloat(s.mxdt, v, d.settings.mxdt, notNegative);
        else if (name == "mxod")
            setFloat(s.mxod, v, d.settings.mxod, notNegative);
        else if (name == "mxnd")
            setFloat(s.mxnd, v, d.settings.mxnd, notNegative);
        else if (name == "mxdc")
            setFloat(s.mxdc, v, d.settings.mxdc, notNegative);
        else if (name == "dtas")
            setFloat(s.dtas, v, d.settings.dtas, notNegative);
        else if (name == "tmin")
            setFloat(r.tmin, v, d.ranges.tmin, anyReal);
        else if (name == "tmax")
            setFloat(r.tmax, v, d.ranges.tmax, anyReal);
        else if (name == "tin1")
            setFloat(r.tin1, v, d.ranges.tin1, anyReal);
        else if (name == "tin2")
            setFloat(r.tin2, v, d.ranges.tin2, anyReal);
        else if (name == "qmin")
            setFloat(r.qmin, v, d.ranges.qmin, anyReal);
        else if (name == "qmax")
            setFloat(r.qmax, v, d.ranges.qmax, anyReal);
        else if (name == "qin1")
            setFloat(r.qin1, v, d.ranges.qin1, anyReal);
        else if (name == "qin2")
            setFloat(r.qin2, v, d.ranges.qin2, anyReal);
        else if (name == "dect")
            setInt32(p.dect, v, d.dect, decimals);
        else if (name == "decq")
            setInt32(p.decq, v, d.decq, decimals);
        else if (name == "drag")
            setInt32(p.drag, v, d.drag, isFlag);
        else if (name == "thrd")
            setInt32(p.thrd, v, d.thrd, notNegativeInt);
        else if (name == "prec")
            setInt32(p.prec, v, d.prec, preconditionerChoice);
        else if (name == "mcrd")
            capacity16(p.capacities.mcrd, d.capacities.mcrd);
        else if (name == "mblk")
            capacity16(p.capacities.mblk, d.capacities.mblk);
        else if (name == "mfac")
            setInt32(p.capacities.mfac, v, d.capacities.mfac, faceCapacity);
        // linr, hrbl, vwfc, rays, lang and decv are recognised and ignored.
    }
}

bool readParameterFile(ParameterSet& params, const std::string& path)
{
    std::string bytes;
    if (!readFileBytes(path, bytes)) return false;
    applyParameterText(params, bytes);
    return true;
}

std::string parameterFileText(const ParameterSet& p)
{
    std::string out;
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
    static constexpr const char* colourKeys[] = {"lcob", "lcgr", "lct1", "lct2", "lcq1", "lcq2"};
    static constexpr const char* widthKeys[] = {"lwob", "lwgr", "lwt1", "lwt2", "lwq1", "lwq2"};
    for (int k = 0; k < LineStyleSet::Count; ++k) line(colourKeys[k], i(long(p.lines.colour[k])));
    for (int k = 0; k < LineStyleSet::Count; ++k) line(widthKeys[k], i(p.lines.width[k]));
    line("dect", i(p.dect));
    line("decq", i(p.decq));
    line("drag", i(p.drag));
    // The thread count is written only when set, so that a default file keeps its 35 lines.
    if (p.thrd != 0) line("thrd", i(p.thrd));
    if (p.prec != 0) line("prec", i(p.prec));
    return out;
}

bool writeParameterFile(const ParameterSet& params, const std::string& path)
{
    return writeFileAtomically(path, parameterFileText(params));
}

std::string programParameterPath(const std::string& programFolder)
{
    return (std::filesystem::path(programFolder) / "Kerno.prm").string();
}

std::string userParameterPath()
{
    std::filesystem::path base;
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
    readParameterFile(p, programParameterPath(programFolder));
    if (const std::string user = userParameterPath(); !user.empty()) readParameterFile(p, user);
    p.changed = false;
    return p;
}

std::string saveParameters(const ParameterSet& params, const std::string& programFolder)
{
    // A user's file is read last at start-up, so once it exists it is the one to keep current.
    const std::string user = userParameterPath();
    std::error_code ec;
    if (user.empty() || !std::filesystem::exists(user, ec)) {
        const std::string own = programParameterPath(programFolder);
        if (writeParameterFile(params, own)) return own;
    }
    if (user.empty()) return {};
    std::filesystem::create_directories(std::filesystem::path(user).parent_path(), ec);
    return writeParameterFile(params, user) ? user : std::string();
}

}  // namespace velda
