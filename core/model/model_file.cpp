#include "core/model/model_file.h"

#include <array>
#include <string>
#include <vector>

#include "core/model/atomic_file.h"
#include "core/model/line_reader.h"
#include "core/model/messages.h"
#include "core/model/model_store.h"
#include "core/model/number_format.h"

namespace velda {

// ---------------------------------------------------------------------------------------------
// Checksum: a mixing step over 32-bit values; the constants are the program's own.

namespace {
constexpr uint32_t kChecksumStart = 0x2C5E3A17u;
constexpr uint32_t kChecksumMask = 0x5A93u;  // 15 bits
constexpr int kChecksumPositions = 7;

class ChecksumMixer {
public:
    void add(int32_t value)
    {
        const uint32_t v = uint32_t(value);
        const uint32_t t = (m_state ^ kChecksumMask) * (v ^ kChecksumMask);
        m_state = m_position == 0 ? t ^ v : (t << m_position) | (t >> (32 - m_position));
        if (++m_position == kChecksumPositions) m_position = 0;
    }
    void addText(const std::string& text)
    {
        for (char c : text) add(int32_t(static_cast<signed char>(c)));
    }
    int32_t value() const { return int32_t(m_state); }

private:
    uint32_t m_state = kChecksumStart;
    int m_position = 0;
};
}  // namespace

int32_t modelChecksum(const ModelStore& s)
{
    ChecksumMixer m;
    m.addText(s.title);
    m.add(s.nx());
    m.add(s.ny());
    m.add(s.nz());
    m.add(s.blockCount);
    for (const Block* b = s.blockBegin(); b != s.blockEnd(); ++b) {
        m.add(b->colour);
        m.add(b->x1);
        m.add(b->x2);
        m.add(b->y1);
        m.add(b->y2);
        m.add(b->z1);
        m.add(b->z2);
    }
    for (const ColourEntry& c : s.colours) {
        if (!c.used) continue;
        m.add(int32_t(c.type));
        m.addText(c.name);
        if (c.patt != kDefaultPattern) m.add(c.patt);
    }
    m.add(s.report.rptf);
    m.add(s.report.rptp);
    m.add(s.report.rptq);
    m.add(s.report.rpte);
    m.addText(s.report.naue);
    return m.value();
}

// ---------------------------------------------------------------------------------------------
// Writing.

namespace {
class LineWriter {
public:
    void line(std::string_view key, std::string_view value)
    {
        m_out.append(key);
        m_out += '=';
        m_out.append(value);
        m_out += "\r\n";
    }
    void ints(std::string_view key, std::initializer_list<long> values)
    {
        std::string v;
        for (long x : values) {
            if (!v.empty()) v += ' ';
            v += std::to_string(x);
        }
        line(key, v);
    }
    void real(std::string_view key, double value) { line(key, formatG(value)); }
    std::string take() { return std::move(m_out); }

private:
    std::string m_out;
};

/// A text that one file line holds: the reader ends a line at LF and a C string at NUL, while a
/// CR that is not followed by LF is an ordinary byte of the line.
bool isOneLine(const std::string& text)
{
    for (char c : text)
        if (c == '\n' || c == '\0') return false;
    return true;
}
}  // namespace

std::string modelWriteProblem(const ModelStore& s)
{
    for (char c : s.title) {
        if (c == '`' || c == '~') return "De titel bevat een ` of ~; die tekens kan een modelbestand niet bewaren.";
        if (c == '\0') return "De titel bevat een ongeldig teken.";
    }
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = s.colours[size_t(n)];
        if (!c.used) continue;
        if (!isOneLine(c.name) || c.name.size() > kMaxTextValueLength)
            return "De naam van kleur " + std::to_string(n) + " past niet op één regel van " +
                   std::to_string(kMaxTextValueLength) + " tekens.";
    }
    if (!isOneLine(s.report.naue) || s.report.naue.size() > kMaxTextValueLength)
        return "De naam naue past niet op één regel van " + std::to_string(kMaxTextValueLength) + " tekens.";
    return {};
}

std::string modelFileText(ModelStore& s)
{
    LineWriter w;
    // 1. Title in groups of 60 characters, line breaks as grave accent and tilde.
    for (size_t i = 0; i < s.title.size(); i += 60) {
        std::string group = s.title.substr(i, 60);
        for (char& c : group) {
            if (c == '\n')
                c = '~';
            else if (c == '\r')
                c = '`';
        }
        w.line("titl", group);
    }
    // 2. Used colours with their display colour and type.
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = s.colours[size_t(n)];
        if (!c.used) continue;
        w.ints("colr", {n});
        w.ints("crgb", {c.r, c.g, c.b});
        w.ints("type", {long(c.type)});
    }
    // 3. Axes.
    static constexpr const char* countKeys[3] = {"nxwi", "nywi", "nzwi"};
    static constexpr const char* widthKeys[3] = {"xwid", "ywid", "zwid"};
    for (int a = 0; a < 3; ++a) {
        const Axis& ax = s.axis(a);
        w.ints(countKeys[a], {ax.n});
        for (uint16_t i = 0; i < ax.n; ++i) w.real(widthKeys[a], ax.w[i]);
    }
    // 4. Blocks.
    w.ints("nblk", {s.blockCount});
    for (uint16_t i = 0; i < s.blockCount; ++i) {
        const Block& b = s.blocks[i];
        w.ints("blok", {i, b.colour, b.x1, b.x2, b.y1, b.y2, b.z1, b.z2});
    }
    // 5. Viewpoint.
    w.line("vwpt", formatG(s.vwpt[0]) + " " + formatG(s.vwpt[1]));
    // 6. Settings and display ranges.
    const CalculationSettings& cs = s.settings;
    const DisplayRanges& r = s.ranges;
    w.real("grun", s.grun);
    w.ints("ccen", {cs.ccen});
    w.real("dtas", cs.dtas);
    w.ints("cycl", {cs.cycl});
    w.ints("iter", {cs.iter});
    w.real("mxdt", cs.mxdt);
    w.real("mxdc", cs.mxdc);
    w.real("mxod", cs.mxod);
    w.real("mxnd", cs.mxnd);
    w.real("tmin", r.tmin);
    w.real("tmax", r.tmax);
    w.real("tin1", r.tin1);
    w.real("tin2", r.tin2);
    w.real("qmin", r.qmin);
    w.real("qmax", r.qmax);
    w.real("qin1", r.qin1);
    w.real("qin2", r.qin2);
    // 7. Colour properties by type.
    for (int n = 0; n < kColourCount; ++n) {
        ColourEntry& c = s.colours[size_t(n)];
        if (!c.used) continue;
        if (c.patt == 0) c.patt = 1;
        const int t = int(c.type);
        w.ints("colr", {n});
        if (t != 0) w.ints("rule", {c.rule});
        if (!c.name.empty()) w.line("name", c.name);
        if (c.patt != kDefaultPattern) w.ints("patt", {c.patt});
        if (t == 0 || t == 5) w.real("lamb", c.lamb);
        if (t == 1) w.real("temp", c.temp);
        if (t == 1 || t == 6) w.real("hglo", c.hglo);
        if (t == 5 && c.rule != 0) {
            w.real("con1", c.con1);
            w.real("con2", c.con2);
            w.real("con3", c.con3);
        }
    }
    // 8. Flanking elements: area boxes, then U lines.
    for (int e = 0; e < kFlankingCount; ++e) {
        const auto& a = s.flanking[size_t(e)].area;
        if (s.flanking[size_t(e)].areaDefined()) w.ints("area", {e, a[0], a[1], a[2], a[3], a[4], a[5]});
    }
    for (int e = 0; e < kFlankingCount; ++e) {
        const auto& u = s.flanking[size_t(e)].uline;
        if (s.flanking[size_t(e)].ulineDefined()) w.ints("uval", {e, u[0], u[1], u[2], u[3], u[4], u[5]});
    }
    // 9. Report options.
    w.ints("rptf", {s.report.rptf});
    w.ints("rptp", {s.report.rptp});
    w.ints("rptq", {s.report.rptq});
    w.ints("rpte", {s.report.rpte});
    w.line("naue", s.report.naue);
    // 10. Result summary.
    if (s.summary.tfac > 0) {
        w.real("tfac", s.summary.tfac);
        w.ints("cltf", {s.summary.cltf});
    }
    if (s.summary.heat > 0) {
        w.real("heat", s.summary.heat);
        w.real("dtie", s.summary.dtie);
    }
    // 11. Checksum.
    w.ints("code", {modelChecksum(s)});
    return w.take();
}

bool writeModelFile(ModelStore& store, const std::string& path, MessageSink& sink)
{
    const std::string problem = modelWriteProblem(store);
    if (!problem.empty()) {
        sink.show(problem);
        return false;
    }
    std::string reason;
    if (!writeFileAtomically(path, modelFileText(store), &reason)) {
        sink.show(formatMessage(MsgSaveFileFailed, {path, reason}));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading.

namespace {

// The keys in the file's own order, several to a line.
// clang-format off
enum Key {
    K_colr, K_crgb, K_type, K_nxwi, K_xwid, K_nywi, K_ywid, K_nzwi, K_zwid, K_nblk, K_blok, K_vwpt,
    K_grun, K_nnbc, K_nbcd, K_nbty, K_nbte, K_nbpo, K_rcls, K_name, K_patt, K_lamb, K_epsi, K_temp,
    K_hglo, K_flux, K_tair, K_hcon, K_qcon, K_trad, K_titl, K_linr, K_hrbl, K_vwfc, K_rays, K_cycl,
    K_iter, K_mxdt, K_mxod, K_mxnd, K_tmin, K_tmax, K_tin1, K_tin2, K_qmin, K_qmax, K_qin1, K_qin2,
    K_rule, K_con1, K_con2, K_con3, K_ccen, K_dtas, K_nbor, K_bori, K_bor1, K_bor2, K_bory, K_bort,
    K_borq, K_area, K_uval, K_rptf, K_rptu, K_nmat, K_mati, K_matc, K_maty, K_matt, K_matp, K_mxdc,
    K_rpte, K_naue, K_code, K_rptp, K_rptq, K_tfac, K_cltf, K_heat, K_dtie, K_count
};
// clang-format on

constexpr std::array<const char*, K_count> kKeys = {
    "colr", "crgb", "type", "nxwi", "xwid", "nywi", "ywid", "nzwi", "zwid", "nblk", "blok", "vwpt", "grun", "nnbc",
    "nbcd", "nbty", "nbte", "nbpo", "rcls", "name", "patt", "lamb", "epsi", "temp", "hglo", "flux", "tair", "hcon",
    "qcon", "trad", "titl", "linr", "hrbl", "vwfc", "rays", "cycl", "iter", "mxdt", "mxod", "mxnd", "tmin", "tmax",
    "tin1", "tin2", "qmin", "qmax", "qin1", "qin2", "rule", "con1", "con2", "con3", "ccen", "dtas", "nbor", "bori",
    "bor1", "bor2", "bory", "bort", "borq", "area", "uval", "rptf", "rptu", "nmat", "mati", "matc", "maty", "matt",
    "matp", "mxdc", "rpte", "naue", "code", "rptp", "rptq", "tfac", "cltf", "heat", "dtie"};

constexpr int kPreviewKeys = K_vwpt + 1;

int findKey(std::string_view line, int keyCount)
{
    if (line.size() < 5) return -1;
    for (int k = 0; k < keyCount; ++k)
        if (matchesKey(line, kKeys[size_t(k)])) return k;
    return -1;
}

struct AxisProgress {
    bool counted = false;  ///< the axis's count line has been read
    uint16_t filled = 0;   ///< width lines read since the count line
    long countLine = 0;    ///< line number of the count line
};

class ModelReader {
public:
    ModelReader(ModelStore& store, const std::string& path, bool preview, MessageSink& sink)
        : s(store), m_path(path), m_preview(preview), m_sink(sink)
    {
    }

    bool read(std::string_view bytes)
    {
        LineReader lines(bytes);
        std::string line;
        bool ok = true;
        bool previewDone = false;
        while (!previewDone && lines.next(line)) {
            const int key = findKey(line, m_preview ? kPreviewKeys : K_count);
            if (key < 0) continue;
            m_line = lines.lineNumber();
            if (!handle(key, std::string_view(line).substr(5))) {
                if (!m_capacityExceeded) m_sink.show(formatMessage(MsgFileLineError, {m_path, m_line}));
                ok = false;
                break;
            }
            if (m_preview && key == K_vwpt) previewDone = true;
        }
        if (ok) ok = checkComplete(lines.lineNumber());
        s.recomputeDerived();
        // A file stopped by the program's own limits is not damaged: no checksum message then.
        if (!m_preview && !m_capacityExceeded && (!m_haveCode || m_code != modelChecksum(s))) {
            m_sink.show(std::string(messageText(MsgBadChecksum)));
            ok = false;
        }
        if (m_capacityExceeded) ok = false;
        normaliseTitleLineBreaks();
        return ok;
    }

private:
    /// A title's line breaks are CR LF. The file form lets a lone CR or LF through (a grave
    /// accent or tilde on its own); once the checksum has been tested on the title as read, each
    /// such byte becomes a CR LF, so that every form of the model (file, JSON, the title dialog)
    /// holds the same title.
    void normaliseTitleLineBreaks()
    {
        std::string& t = s.title;
        std::string out;
        out.reserve(t.size() + 8);
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
                out += "\r\n";
                ++i;
            } else if (t[i] == '\r' || t[i] == '\n') {
                out += "\r\n";
            } else {
                out += t[i];
            }
        }
        t.swap(out);
    }

    ColourEntry* current() { return m_colour < 0 ? nullptr : &s.colours[size_t(m_colour)]; }

    /// Handles one recognised line; false for a format error.
    bool handle(int key, std::string_view v)
    {
        int32_t iv[8];
        double rv[2];
        auto oneInt = [&](int32_t lo, int32_t hi) { return scanInts(v, iv, 1) == 1 && iv[0] >= lo && iv[0] <= hi; };
        auto oneReal = [&]() { return scanReals(v, rv, 1) == 1; };
        constexpr int32_t kMaxInt = 0x7fffffff;

        switch (key) {
        case K_colr:
            if (!oneInt(0, 255)) return false;
            m_colour = iv[0];
            current()->used = true;
            return true;
        case K_crgb:
            if (!current() || scanInts(v, iv, 3) != 3) return false;
            for (int i = 0; i < 3; ++i)
                if (iv[i] < 0 || iv[i] > 255) return false;
            current()->setRgb(uint8_t(iv[0]), uint8_t(iv[1]), uint8_t(iv[2]));
            return true;
        case K_type:
            if (!current() || !oneInt(0, 7)) return false;
            switch (iv[0]) {
            case 2:
            case 3:
            case 4: current()->type = ColourType::Boundary; break;
            case 7: current()->type = ColourType::Material; break;
            default: current()->type = ColourType(iv[0]); break;
            }
            return true;
        case K_nxwi: return axisCount(AxisX, v);
        case K_nywi: return axisCount(AxisY, v);
        case K_nzwi: return axisCount(AxisZ, v);
        case K_xwid: return axisWidth(AxisX, v);
        case K_ywid: return axisWidth(AxisY, v);
        case K_zwid: return axisWidth(AxisZ, v);
        case K_nblk:
            // 0 is a model without blocks yet (a new model): the writer writes it, so it must read.
            if (!oneInt(0, kMaxInt)) return false;
            if (iv[0] > s.capacities().mblk) {
                // The limit is the program's, not a fault of the file: say so instead of 293.
                m_sink.show(std::string(messageText(MsgTooManyBlocks)));
                m_sink.show(formatMessage(MsgBlocksBeyondCapacity, {m_path, m_line, iv[0], int(s.capacities().mblk)}));
                m_capacityExceeded = true;
                return false;
            }
            s.blockCount = uint16_t(iv[0]);
            for (uint16_t i = 0; i < s.blockCount; ++i) s.blocks[i] = Block{};
            m_blockLines.assign(s.blockCount, 0);
            return true;
        case K_blok: {
            if (scanInts(v, iv, 8) != 8) return false;
            if (iv[0] < 0 || iv[0] >= s.blockCount || iv[1] < 0 || iv[1] > 255) return false;
            for (int i = 2; i < 8; ++i)
                if (iv[i] < 0 || iv[i] > 0xffff) return false;
            s.blocks[size_t(iv[0])] = Block{uint8_t(iv[1]),  uint16_t(iv[2]), uint16_t(iv[3]), uint16_t(iv[4]),
                                            uint16_t(iv[5]), uint16_t(iv[6]), uint16_t(iv[7])};
            m_blockLines[size_t(iv[0])] = m_line;
            return true;
        }
        case K_vwpt:
            if (scanReals(v, rv, 2) != 2 || !fitsFloat(rv[0]) || !fitsFloat(rv[1])) return false;
            s.vwpt[0] = float(rv[0]);
            s.vwpt[1] = float(rv[1]);
            return true;
        case K_grun: return realField(v, s.grun, Rule::Positive);
        case K_rule:
            if (!current() || !oneInt(0, 12)) return false;
            current()->rule = iv[0];
            return true;
        case K_name:
            if (!current()) return false;
            current()->name = std::string(v);
            return true;
        case K_patt:
            if (!current() || !oneInt(0, kMaxInt)) return false;
            current()->patt = iv[0] == 0 ? 1 : iv[0];
            return true;
        case K_lamb: return current() && realField(v, current()->lamb, Rule::Any);
        case K_temp: return current() && realField(v, current()->temp, Rule::Any);
        case K_hglo: return current() && realField(v, current()->hglo, Rule::Any);
        case K_con1: return current() && realField(v, current()->con1, Rule::Any);
        case K_con2: return current() && realField(v, current()->con2, Rule::Any);
        case K_con3: return current() && realField(v, current()->con3, Rule::Any);
        case K_epsi:
        case K_flux:
        case K_tair:
        case K_hcon:
        case K_qcon:
        case K_trad: return current() && oneReal();
        case K_titl:
            for (char c : v) s.title += c == '`' ? '\r' : c == '~' ? '\n' : c;
            return true;
        case K_cycl:
            if (!oneInt(1, kMaxInt)) return false;
            s.settings.cycl = iv[0];
            return true;
        case K_iter:
            if (!oneInt(1, kMaxInt)) return false;
            s.settings.iter = iv[0];
            return true;
        case K_rays: return oneInt(1, kMaxInt);
        case K_mxdt: return realField(v, s.settings.mxdt, Rule::NotNegative);
        case K_mxod: return realField(v, s.settings.mxod, Rule::NotNegative);
        case K_mxnd: return realField(v, s.settings.mxnd, Rule::NotNegative);
        case K_dtas: return realField(v, s.settings.dtas, Rule::NotNegative);
        case K_mxdc: return realField(v, s.settings.mxdc, Rule::NotNegative);
        case K_tfac: return realField(v, s.summary.tfac, Rule::NotNegative);
        case K_heat: return realField(v, s.summary.heat, Rule::NotNegative);
        case K_dtie: return realField(v, s.summary.dtie, Rule::NotNegative);
        case K_hrbl:
        case K_vwfc: return oneReal() && rv[0] >= 0;
        case K_tmin: return realField(v, s.ranges.tmin, Rule::Any);
        case K_tmax: return realField(v, s.ranges.tmax, Rule::Any);
        case K_tin1: return realField(v, s.ranges.tin1, Rule::Any);
        case K_tin2: return realField(v, s.ranges.tin2, Rule::Any);
        case K_qmin: return realField(v, s.ranges.qmin, Rule::Any);
        case K_qmax: return realField(v, s.ranges.qmax, Rule::Any);
        case K_qin1: return realField(v, s.ranges.qin1, Rule::Any);
        case K_qin2: return realField(v, s.ranges.qin2, Rule::Any);
        case K_ccen: return flag(v, s.settings.ccen);
        case K_rptf: return flag(v, s.report.rptf);
        case K_rpte: return flag(v, s.report.rpte);
        case K_rptp: return flag(v, s.report.rptp);
        case K_rptq: return flag(v, s.report.rptq);
        case K_rptu:
            if (!oneInt(0, 1)) return false;
            s.report.rptp = s.report.rptq = iv[0];
            return true;
        case K_rcls:
        case K_linr: return oneInt(0, 1);
        case K_area:
        case K_uval: {
            if (scanInts(v, iv, 7) != 7 || iv[0] < 0 || iv[0] > 2) return false;
            std::array<uint16_t, 6> box{};
            if (!boxWithinAxes(iv + 1, box)) return false;
            FlankingElement& f = s.flanking[size_t(iv[0])];
            (key == K_area ? f.area : f.uline) = box;
            (key == K_area ? m_areaLines : m_ulineLines)[size_t(iv[0])] = m_line;
            return true;
        }
        case K_naue: s.report.naue = std::string(v); return true;
        case K_code:
            if (scanInts(v, iv, 1) != 1) return false;
            m_code = iv[0];
            m_haveCode = true;
            return true;
        case K_cltf:
            if (!oneInt(0, 255)) return false;
            s.summary.cltf = uint8_t(iv[0]);
            return true;
        default:  // recognised, ignored, value not parsed
            return true;
        }
    }

    enum class Rule { Any, NotNegative, Positive };

    static bool fitsFloat(double x) { return x <= 3.4028234663852886e38 && x >= -3.4028234663852886e38; }

    bool realField(std::string_view v, float& field, Rule rule)
    {
        double x;
        if (scanReals(v, &x, 1) != 1 || !fitsFloat(x)) return false;
        if (rule == Rule::NotNegative && x < 0) return false;
        if (rule == Rule::Positive && !(float(x) > 0)) return false;
        field = float(x);
        return true;
    }

    bool flag(std::string_view v, int32_t& field)
    {
        int32_t x;
        if (scanInts(v, &x, 1) != 1 || (x != 0 && x != 1)) return false;
        field = x;
        return true;
    }

    bool axisCount(int a, std::string_view v)
    {
        int32_t n;
        if (scanInts(v, &n, 1) != 1 || n < 1) return false;
        if (n > s.capacities().mcrd) {
            m_sink.show(std::string(messageText(MsgTooManyCells)));
            m_sink.show(formatMessage(MsgCellsBeyondCapacity, {m_path, m_line, n, int(s.capacities().mcrd)}));
            m_capacityExceeded = true;
            return false;
        }
        s.axis(a).n = uint16_t(n);
        m_axes[size_t(a)] = AxisProgress{true, 0, m_line};
        return true;
    }

    bool axisWidth(int a, std::string_view v)
    {
        AxisProgress& p = m_axes[size_t(a)];
        Axis& ax = s.axis(a);
        double w;
        // A width beyond the axis's count has no cell to go to.
        if (!p.counted || p.filled >= ax.n || scanReals(v, &w, 1) != 1 || w < 0 || !fitsFloat(w)) return false;
        ax.w[p.filled++] = float(w);
        return true;
    }

    bool boxWithinAxes(const int32_t* c, std::array<uint16_t, 6>& box) const
    {
        for (int a = 0; a < 3; ++a) {
            const int32_t lo = c[2 * a], hi = c[2 * a + 1];
            if (lo < 0 || lo > hi || hi > s.axis(a).n) return false;
            box[size_t(2 * a)] = uint16_t(lo);
            box[size_t(2 * a + 1)] = uint16_t(hi);
        }
        return true;
    }

    /// Whole-file checks that no single line can make: every axis has its cells and all their
    /// widths, every block lies within the axes, every flanking box within the final axes.
    bool checkComplete(long lastLine)
    {
        auto error = [&](long line) {
            m_sink.show(formatMessage(MsgFileLineError, {m_path, line}));
            return false;
        };
        for (int a = 0; a < 3; ++a) {
            const AxisProgress& p = m_axes[size_t(a)];
            if (!p.counted) return error(lastLine);
            if (p.filled < s.axis(a).n) return error(p.countLine);
        }
        for (uint16_t i = 0; i < s.blockCount; ++i) {
            const Block& b = s.blocks[i];
            if (b.x1 > b.x2 || b.x2 > s.nx() || b.y1 > b.y2 || b.y2 > s.ny() || b.z1 > b.z2 || b.z2 > s.nz())
                return error(m_blockLines[i]);
        }
        if (m_preview) return true;
        for (int e = 0; e < kFlankingCount; ++e) {
            const FlankingElement& f = s.flanking[size_t(e)];
            for (const auto* box : {&f.area, &f.uline}) {
                const auto& c = *box;
                if (c[1] > s.nx() || c[3] > s.ny() || c[5] > s.nz())
                    return error(box == &f.area ? m_areaLines[size_t(e)] : m_ulineLines[size_t(e)]);
            }
        }
        return true;
    }

    ModelStore& s;
    const std::string& m_path;
    bool m_preview;
    MessageSink& m_sink;
    long m_line = 0;
    int m_colour = -1;
    std::array<AxisProgress, 3> m_axes{};
    std::vector<long> m_blockLines;
    std::array<long, kFlankingCount> m_areaLines{}, m_ulineLines{};
    bool m_haveCode = false;
    bool m_capacityExceeded = false;
    int32_t m_code = 0;
};

}  // namespace

bool readModelText(ModelStore& store, const ParameterSet& params, std::string_view bytes,
                   const std::string& displayPath, bool preview, MessageSink& sink)
{
    store.resetModel(params);
    ModelReader reader(store, displayPath, preview, sink);
    return reader.read(bytes);
}

bool readModelFile(ModelStore& store, const ParameterSet& params, const std::string& path, bool preview,
                   MessageSink& sink, std::string* openProblem)
{
    std::string bytes;
    FileReadError error;
    if (!readFileBytes(path, bytes, &error)) {
        store.resetModel(params);
        if (error.opened)
            sink.show(formatMessage(MsgReadFileFailed, {path, fileErrorReason(error.errnoValue)}));
        else if (openProblem)
            *openProblem = fileErrorReason(error.errnoValue);
        return false;
    }
    return readModelText(store, params, bytes, path, preview, sink);
}

}  // namespace velda
