#include "core/model/model_file.h"

#include <array>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/model/atomic_file.h"
#include "core/model/file_result.h"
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

FileResult modelWritable(const ModelStore& s)
{
    auto refuse = [](int id, std::initializer_list<MessageArg> args = {}) {
        return FileResult::failure(FileStatus::CannotWrite, id, args);
    };
    const int longest = int(kMaxTextValueLength);
    for (char c : s.title) {
        if (c == '`' || c == '~') return refuse(MsgTitleUnwritable);
        if (c == '\0') return refuse(MsgTitleInvalidCharacter);
    }
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = s.colours[size_t(n)];
        if (!c.used) continue;
        if (!isOneLine(c.name) || c.name.size() > kMaxTextValueLength)
            return refuse(MsgColourNameTooLong, {n, longest});
    }
    if (!isOneLine(s.report.naue) || s.report.naue.size() > kMaxTextValueLength)
        return refuse(MsgNaueTooLong, {longest});
    return FileResult::done();
}

namespace {

/// The title in groups of 60 characters, its line breaks as grave accent (CR) and tilde (LF).
void writeTitle(LineWriter& w, const std::string& title)
{
    for (size_t i = 0; i < title.size(); i += 60) {
        std::string group = title.substr(i, 60);
        for (char& c : group) {
            if (c == '\n')
                c = '~';
            else if (c == '\r')
                c = '`';
        }
        w.line("titl", group);
    }
}

/// The used colours with their display colour and type.
void writeColourTypes(LineWriter& w, const ModelStore& s)
{
    for (int n = 0; n < kColourCount; ++n) {
        const ColourEntry& c = s.colours[size_t(n)];
        if (!c.used) continue;
        w.ints("colr", {n});
        w.ints("crgb", {c.r, c.g, c.b});
        w.ints("type", {long(c.type)});
    }
}

void writeAxes(LineWriter& w, const ModelStore& s)
{
    static constexpr const char* countKeys[3] = {"nxwi", "nywi", "nzwi"};
    static constexpr const char* widthKeys[3] = {"xwid", "ywid", "zwid"};
    for (int a = 0; a < 3; ++a) {
        const Axis& ax = s.axis(a);
        w.ints(countKeys[a], {ax.n});
        for (uint16_t i = 0; i < ax.n; ++i) w.real(widthKeys[a], ax.w[i]);
    }
}

void writeBlocks(LineWriter& w, const ModelStore& s)
{
    w.ints("nblk", {s.blockCount});
    for (uint16_t i = 0; i < s.blockCount; ++i) {
        const Block& b = s.blocks[i];
        w.ints("blok", {i, b.colour, b.x1, b.x2, b.y1, b.y2, b.z1, b.z2});
    }
}

void writeSettingsAndRanges(LineWriter& w, const ModelStore& s)
{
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
}

/// The properties each used colour's type calls for. A pattern 0 becomes 1 in the store.
void writeColourProperties(LineWriter& w, ModelStore& s)
{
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
        if ((t == 1 || t == 6) && c.hfrs > 0) w.real("hfrs", c.hfrs);
        if (t == 5 && c.rule != 0) {
            w.real("con1", c.con1);
            w.real("con2", c.con2);
            w.real("con3", c.con3);
        }
    }
}

/// The area boxes of the flanking elements that have one, then their U lines.
void writeFlanking(LineWriter& w, const ModelStore& s)
{
    for (int e = 0; e < kFlankingCount; ++e) {
        const auto& a = s.flanking[size_t(e)].area;
        if (s.flanking[size_t(e)].areaDefined()) w.ints("area", {e, a[0], a[1], a[2], a[3], a[4], a[5]});
    }
    for (int e = 0; e < kFlankingCount; ++e) {
        const auto& u = s.flanking[size_t(e)].uline;
        if (s.flanking[size_t(e)].ulineDefined()) w.ints("uval", {e, u[0], u[1], u[2], u[3], u[4], u[5]});
    }
}

void writeReportOptions(LineWriter& w, const ReportOptions& r)
{
    w.ints("rptf", {r.rptf});
    w.ints("rptp", {r.rptp});
    w.ints("rptq", {r.rptq});
    w.ints("rpte", {r.rpte});
    w.line("naue", r.naue);
    if (r.freq != ReportOptions::kDefaultRequiredFactor) w.real("freq", r.freq);
    if (r.vkls != ReportOptions::kDefaultHumidityClass) w.ints("vkls", {r.vkls});
}

void writeResultSummary(LineWriter& w, const ResultSummary& r)
{
    if (r.tfac > 0) {
        w.real("tfac", r.tfac);
        w.ints("cltf", {r.cltf});
    }
    if (r.heat > 0) {
        w.real("heat", r.heat);
        w.real("dtie", r.dtie);
    }
}

}  // namespace

std::string modelFileText(ModelStore& s)
{
    LineWriter w;
    writeTitle(w, s.title);
    writeColourTypes(w, s);
    writeAxes(w, s);
    writeBlocks(w, s);
    w.line("vwpt", formatG(s.vwpt[0]) + " " + formatG(s.vwpt[1]));
    writeSettingsAndRanges(w, s);
    writeColourProperties(w, s);
    writeFlanking(w, s);
    writeReportOptions(w, s.report);
    writeResultSummary(w, s.summary);
    w.ints("code", {modelChecksum(s)});  // always the last line
    return w.take();
}

FileResult writeModelFile(ModelStore& store, const std::string& path)
{
    FileResult r = modelWritable(store);
    if (!r.ok()) {
        r.path = path;
        return r;
    }
    return writeFileAtomically(path, modelFileText(store));
}

// ---------------------------------------------------------------------------------------------
// Reading.

namespace {

class ModelReader;

enum class Bound { Any, NotNegative, Positive };

// What the line of a key sets and which values it takes; any other value is a format error.
// A field lives in a record of the store: the store itself, its settings, display ranges,
// report options or result summary, or the current colour (which a colr line must have chosen).

template <class Record>
struct Real {
    float Record::*field;
    Bound bound = Bound::Any;
};
template <class Record>
Real(float Record::*, Bound) -> Real<Record>;
template <class Record>
Real(float Record::*) -> Real<Record>;

template <class Record, class T>
struct Int {
    T Record::*field;
    int32_t lo, hi;
};
template <class Record, class T>
Int(T Record::*, int32_t, int32_t) -> Int<Record, T>;

template <class Record>
struct Text {
    std::string Record::*field;
};
template <class Record>
Text(std::string Record::*) -> Text<Record>;

struct AxisCount {
    int axis;
};
struct AxisWidth {
    int axis;
};

// Keys the reader knows and the model does not keep: their value is tested all the same.
struct SkippedInt {
    int32_t lo, hi;
};
struct SkippedReal {
    Bound bound;
};
struct SkippedColourReal {};
struct NotParsed {};  ///< known and skipped, the value not even tested

/// A key whose line does more than set one field.
using Handler = bool (ModelReader::*)(std::string_view);

using KeyAction =
    std::variant<Handler, AxisCount, AxisWidth, Real<ModelStore>, Real<CalculationSettings>, Real<DisplayRanges>,
                 Real<ResultSummary>, Real<ColourEntry>, Int<CalculationSettings, int32_t>, Int<ReportOptions, int32_t>,
                 Int<ResultSummary, uint8_t>, Int<ColourEntry, int32_t>, Text<ReportOptions>, Text<ColourEntry>,
                 SkippedInt, SkippedReal, SkippedColourReal, NotParsed>;

struct KeyRule {
    std::string_view key;
    KeyAction action;
};

constexpr int kKeyCount = 84;
constexpr int kPreviewKeys = 12;  ///< colr .. vwpt: what a picture of the object needs
constexpr int32_t kMaxInt = 0x7fffffff;

struct AxisProgress {
    bool counted = false;  ///< the axis's count line has been read
    uint16_t filled = 0;   ///< width lines read since the count line
    long countLine = 0;    ///< line number of the count line
};

class ModelReader {
public:
    ModelReader(ModelStore& store, const std::string& path, bool preview) : s(store), m_path(path), m_preview(preview)
    {
    }

    FileResult read(std::string_view bytes)
    {
        LineReader lines(bytes);
        std::string line;
        while (lines.next(line)) {
            const KeyRule* rule = findKey(line);
            if (!rule) continue;
            m_line = lines.lineNumber();
            if (!handle(*rule, std::string_view(line).substr(5))) {
                if (!m_capacityExceeded) m_result = FileResult::formatError(m_path, m_line);
                break;
            }
            if (m_preview && rule == &kKeyTable[kPreviewKeys - 1]) break;
        }
        if (m_result.ok()) checkComplete(lines.lineNumber());
        s.recomputeDerived();
        // A file stopped by the program's own limits is not damaged: no checksum message then.
        if (!m_preview && !m_capacityExceeded && (!m_haveCode || m_code != modelChecksum(s))) {
            if (m_result.ok()) {
                m_result.status = FileStatus::BadChecksum;
                m_result.path = m_path;
            }
            m_result.add(MsgBadChecksum);
        }
        normaliseTitleLineBreaks();
        return std::move(m_result);
    }

    /// The keys in the file's own order, which keeps the preview keys first.
    static const std::array<KeyRule, kKeyCount> kKeyTable;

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

    /// The rule of the line's key (its first 5 characters, "=" included, in any case); null
    /// for a line too short or a key not recognised, which is skipped.
    const KeyRule* findKey(std::string_view line) const
    {
        if (line.size() < 5) return nullptr;
        const int keys = m_preview ? kPreviewKeys : kKeyCount;
        for (int k = 0; k < keys; ++k)
            if (matchesKey(line, kKeyTable[size_t(k)].key)) return &kKeyTable[size_t(k)];
        return nullptr;
    }

    /// Handles one recognised line; false for a format error.
    bool handle(const KeyRule& rule, std::string_view value)
    {
        return std::visit([&](const auto& action) { return apply(action, value); }, rule.action);
    }

    bool apply(Handler handler, std::string_view v) { return (this->*handler)(v); }
    bool apply(AxisCount a, std::string_view v) { return axisCount(a.axis, v); }
    bool apply(AxisWidth a, std::string_view v) { return axisWidth(a.axis, v); }

    template <class Record>
    bool apply(const Real<Record>& r, std::string_view v)
    {
        Record* record = recordOf<Record>();
        return record && realField(v, record->*r.field, r.bound);
    }

    template <class Record, class T>
    bool apply(const Int<Record, T>& r, std::string_view v)
    {
        Record* record = recordOf<Record>();
        int32_t x;
        if (!record || !intInRange(v, x, r.lo, r.hi)) return false;
        record->*r.field = T(x);
        return true;
    }

    template <class Record>
    bool apply(const Text<Record>& t, std::string_view v)
    {
        Record* record = recordOf<Record>();
        if (!record) return false;
        record->*t.field = std::string(v);
        return true;
    }

    bool apply(SkippedInt r, std::string_view v)
    {
        int32_t x;
        return intInRange(v, x, r.lo, r.hi);
    }

    bool apply(SkippedReal r, std::string_view v)
    {
        double x;
        return scanReals(v, &x, 1) == 1 && (r.bound != Bound::NotNegative || x >= 0);
    }

    bool apply(SkippedColourReal, std::string_view v)
    {
        double x;
        return current() && scanReals(v, &x, 1) == 1;
    }

    bool apply(NotParsed, std::string_view) { return true; }

    ColourEntry* current() { return m_colour < 0 ? nullptr : &s.colours[size_t(m_colour)]; }

    /// The record of the store a field of the key table lives in; null for a colour field
    /// before any colr line.
    template <class Record>
    Record* recordOf()
    {
        if constexpr (std::is_same_v<Record, ColourEntry>)
            return current();
        else if constexpr (std::is_same_v<Record, ModelStore>)
            return &s;
        else if constexpr (std::is_same_v<Record, CalculationSettings>)
            return &s.settings;
        else if constexpr (std::is_same_v<Record, DisplayRanges>)
            return &s.ranges;
        else if constexpr (std::is_same_v<Record, ReportOptions>)
            return &s.report;
        else
            return &s.summary;
    }

    // The keys whose lines do more than set one field.

    bool colourNumber(std::string_view v)
    {
        int32_t n;
        if (!intInRange(v, n, 0, 255)) return false;
        m_colour = n;
        current()->used = true;
        return true;
    }

    bool colourRgb(std::string_view v)
    {
        int32_t rgb[3];
        if (!current() || scanInts(v, rgb, 3) != 3) return false;
        for (int32_t x : rgb)
            if (x < 0 || x > 255) return false;
        current()->setRgb(uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]));
        return true;
    }

    /// Types 2, 3 and 4 read as an environment (1), type 7 as a material (0).
    bool colourType(std::string_view v)
    {
        int32_t t;
        if (!current() || !intInRange(v, t, 0, 7)) return false;
        switch (t) {
        case 2:
        case 3:
        case 4: current()->type = ColourType::Boundary; break;
        case 7: current()->type = ColourType::Material; break;
        default: current()->type = ColourType(t); break;
        }
        return true;
    }

    bool colourPattern(std::string_view v)
    {
        int32_t p;
        if (!current() || !intInRange(v, p, 0, kMaxInt)) return false;
        current()->patt = p == 0 ? 1 : p;
        return true;
    }

    bool blockCount(std::string_view v)
    {
        // 0 is a model without blocks yet (a new model): the writer writes it, so it must read.
        int32_t n;
        if (!intInRange(v, n, 0, kMaxInt)) return false;
        // The limit is the program's, not a fault of the file: say so instead of 293.
        if (n > s.capacities().mblk)
            return exceedCapacity(MsgTooManyBlocks, MsgBlocksBeyondCapacity, n, s.capacities().mblk);
        s.blockCount = uint16_t(n);
        for (uint16_t i = 0; i < s.blockCount; ++i) s.blocks[i] = Block{};
        m_blockLines.assign(s.blockCount, 0);
        return true;
    }

    /// Index, colour and the six plane indices; whether the block lies within the axes is
    /// tested once the whole file is read.
    bool block(std::string_view v)
    {
        int32_t iv[8];
        if (scanInts(v, iv, 8) != 8) return false;
        if (iv[0] < 0 || iv[0] >= s.blockCount || iv[1] < 0 || iv[1] > 255) return false;
        for (int i = 2; i < 8; ++i)
            if (iv[i] < 0 || iv[i] > 0xffff) return false;
        s.blocks[size_t(iv[0])] = Block{uint8_t(iv[1]),  uint16_t(iv[2]), uint16_t(iv[3]), uint16_t(iv[4]),
                                        uint16_t(iv[5]), uint16_t(iv[6]), uint16_t(iv[7])};
        m_blockLines[size_t(iv[0])] = m_line;
        return true;
    }

    bool viewpoint(std::string_view v)
    {
        double rv[2];
        if (scanReals(v, rv, 2) != 2 || !fitsFloat(rv[0]) || !fitsFloat(rv[1])) return false;
        s.vwpt[0] = float(rv[0]);
        s.vwpt[1] = float(rv[1]);
        return true;
    }

    /// A group of the title; the file writes its line breaks as grave accent (CR) and tilde (LF).
    bool titleLine(std::string_view v)
    {
        for (char c : v) s.title += c == '`' ? '\r' : c == '~' ? '\n' : c;
        return true;
    }

    /// One flag for both transmittances.
    bool bothTransmittanceFlags(std::string_view v)
    {
        int32_t x;
        if (!intInRange(v, x, 0, 1)) return false;
        s.report.rptp = s.report.rptq = x;
        return true;
    }

    bool areaBox(std::string_view v) { return flankingBox(v, &FlankingElement::area, m_areaLines); }
    bool ulineBox(std::string_view v) { return flankingBox(v, &FlankingElement::uline, m_ulineLines); }

    /// Element number 0..2 and a box within the axes counted so far.
    bool flankingBox(std::string_view v, std::array<uint16_t, 6> FlankingElement::*which,
                     std::array<long, kFlankingCount>& lines)
    {
        int32_t iv[7];
        if (scanInts(v, iv, 7) != 7 || iv[0] < 0 || iv[0] > 2) return false;
        std::array<uint16_t, 6> box{};
        if (!boxWithinAxes(iv + 1, box)) return false;
        s.flanking[size_t(iv[0])].*which = box;
        lines[size_t(iv[0])] = m_line;
        return true;
    }

    /// The required temperature factor of the assessment: above 0, at most 1.
    bool requiredFactor(std::string_view v)
    {
        float f;
        if (!realField(v, f, Bound::Positive) || f > 1) return false;
        s.report.freq = f;
        return true;
    }

    bool checksumLine(std::string_view v)
    {
        if (scanInts(v, &m_code, 1) != 1) return false;
        m_haveCode = true;
        return true;
    }

    // Value rules shared by the keys.

    static bool intInRange(std::string_view v, int32_t& x, int32_t lo, int32_t hi)
    {
        return scanInts(v, &x, 1) == 1 && x >= lo && x <= hi;
    }

    static bool fitsFloat(double x) { return x <= 3.4028234663852886e38 && x >= -3.4028234663852886e38; }

    static bool realField(std::string_view v, float& field, Bound bound)
    {
        double x;
        if (scanReals(v, &x, 1) != 1 || !fitsFloat(x)) return false;
        if (bound == Bound::NotNegative && x < 0) return false;
        if (bound == Bound::Positive && !(float(x) > 0)) return false;
        field = float(x);
        return true;
    }

    bool axisCount(int a, std::string_view v)
    {
        int32_t n;
        if (scanInts(v, &n, 1) != 1 || n < 1) return false;
        if (n > s.capacities().mcrd)
            return exceedCapacity(MsgTooManyCells, MsgCellsBeyondCapacity, n, s.capacities().mcrd);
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

    /// A count beyond a capacity of Kerno.prm: the program's limit and then the count and limit
    /// with the line. Always false.
    bool exceedCapacity(int limitId, int detailId, int32_t count, int capacity)
    {
        m_result = FileResult::failure(FileStatus::FormatError, limitId);
        m_result.path = m_path;
        m_result.line = m_line;
        m_result.add(detailId, {m_path, m_line, count, capacity});
        m_capacityExceeded = true;
        return false;
    }

    /// Whole-file checks that no single line can make: every axis has its cells and all their
    /// widths, every block lies within the axes, every flanking box within the final axes.
    bool checkComplete(long lastLine)
    {
        auto error = [&](long line) {
            m_result = FileResult::formatError(m_path, line);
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
    FileResult m_result;
    long m_line = 0;
    int m_colour = -1;
    std::array<AxisProgress, 3> m_axes{};
    std::vector<long> m_blockLines;
    std::array<long, kFlankingCount> m_areaLines{}, m_ulineLines{};
    bool m_haveCode = false;
    bool m_capacityExceeded = false;
    int32_t m_code = 0;
};

constexpr std::array<KeyRule, kKeyCount> ModelReader::kKeyTable = std::to_array<KeyRule>({
    {"colr", &ModelReader::colourNumber},  // 0..255; the current colour becomes this entry, used
    {"crgb", &ModelReader::colourRgb},     // 3 values 0..255
    {"type", &ModelReader::colourType},    // 0..7
    {"nxwi", AxisCount{AxisX}},            // 1..mcrd
    {"xwid", AxisWidth{AxisX}},            // not negative, after the count line
    {"nywi", AxisCount{AxisY}},
    {"ywid", AxisWidth{AxisY}},
    {"nzwi", AxisCount{AxisZ}},
    {"zwid", AxisWidth{AxisZ}},
    {"nblk", &ModelReader::blockCount},  // 0..mblk
    {"blok", &ModelReader::block},       // index below the count, colour 0..255, six plane indices
    {"vwpt", &ModelReader::viewpoint},   // azimuth and altitude; the last key a preview reads
    {"grun", Real{&ModelStore::grun, Bound::Positive}},
    {"nnbc", NotParsed{}},
    {"nbcd", NotParsed{}},
    {"nbty", NotParsed{}},
    {"nbte", NotParsed{}},
    {"nbpo", NotParsed{}},
    {"rcls", SkippedInt{0, 1}},
    {"name", Text{&ColourEntry::name}},
    {"patt", &ModelReader::colourPattern},  // not negative; 0 reads as 1
    {"lamb", Real{&ColourEntry::lamb}},
    {"epsi", SkippedColourReal{}},
    {"temp", Real{&ColourEntry::temp}},
    {"hglo", Real{&ColourEntry::hglo}},
    {"flux", SkippedColourReal{}},
    {"tair", SkippedColourReal{}},
    {"hcon", SkippedColourReal{}},
    {"qcon", SkippedColourReal{}},
    {"trad", SkippedColourReal{}},
    {"titl", &ModelReader::titleLine},  // appended to the title
    {"linr", SkippedInt{0, 1}},
    {"hrbl", SkippedReal{Bound::NotNegative}},
    {"vwfc", SkippedReal{Bound::NotNegative}},
    {"rays", SkippedInt{1, kMaxInt}},
    {"cycl", Int{&CalculationSettings::cycl, 1, kMaxInt}},
    {"iter", Int{&CalculationSettings::iter, 1, kMaxInt}},
    {"mxdt", Real{&CalculationSettings::mxdt, Bound::NotNegative}},
    {"mxod", Real{&CalculationSettings::mxod, Bound::NotNegative}},
    {"mxnd", Real{&CalculationSettings::mxnd, Bound::NotNegative}},
    {"tmin", Real{&DisplayRanges::tmin}},
    {"tmax", Real{&DisplayRanges::tmax}},
    {"tin1", Real{&DisplayRanges::tin1}},
    {"tin2", Real{&DisplayRanges::tin2}},
    {"qmin", Real{&DisplayRanges::qmin}},
    {"qmax", Real{&DisplayRanges::qmax}},
    {"qin1", Real{&DisplayRanges::qin1}},
    {"qin2", Real{&DisplayRanges::qin2}},
    {"rule", Int{&ColourEntry::rule, 0, 12}},
    {"con1", Real{&ColourEntry::con1}},
    {"con2", Real{&ColourEntry::con2}},
    {"con3", Real{&ColourEntry::con3}},
    {"ccen", Int{&CalculationSettings::ccen, 0, 1}},
    {"dtas", Real{&CalculationSettings::dtas, Bound::NotNegative}},
    {"nbor", NotParsed{}},
    {"bori", NotParsed{}},
    {"bor1", NotParsed{}},
    {"bor2", NotParsed{}},
    {"bory", NotParsed{}},
    {"bort", NotParsed{}},
    {"borq", NotParsed{}},
    {"area", &ModelReader::areaBox},  // element 0..2 and a box within the axes
    {"uval", &ModelReader::ulineBox},
    {"rptf", Int{&ReportOptions::rptf, 0, 1}},
    {"rptu", &ModelReader::bothTransmittanceFlags},  // 0 or 1, into rptp and rptq
    {"nmat", NotParsed{}},
    {"mati", NotParsed{}},
    {"matc", NotParsed{}},
    {"maty", NotParsed{}},
    {"matt", NotParsed{}},
    {"matp", NotParsed{}},
    {"mxdc", Real{&CalculationSettings::mxdc, Bound::NotNegative}},
    {"rpte", Int{&ReportOptions::rpte, 0, 1}},
    {"naue", Text{&ReportOptions::naue}},
    {"code", &ModelReader::checksumLine},  // the stored checksum
    {"rptp", Int{&ReportOptions::rptp, 0, 1}},
    {"rptq", Int{&ReportOptions::rptq, 0, 1}},
    {"tfac", Real{&ResultSummary::tfac, Bound::NotNegative}},
    {"cltf", Int{&ResultSummary::cltf, 0, 255}},
    {"heat", Real{&ResultSummary::heat, Bound::NotNegative}},
    {"dtie", Real{&ResultSummary::dtie, Bound::NotNegative}},
    {"hfrs", Real{&ColourEntry::hfrs, Bound::Positive}},  // the surface coefficient for f; above 0
    {"freq", &ModelReader::requiredFactor},               // the required temperature factor, 0..1
    {"vkls", Int{&ReportOptions::vkls, 1, 5}},            // the humidity class of the assessment
});

static_assert(ModelReader::kKeyTable[kPreviewKeys - 1].key == "vwpt");

}  // namespace

FileResult readModelText(ModelStore& store, const ParameterSet& params, std::string_view bytes,
                         const std::string& displayPath, bool preview)
{
    store.resetModel(params);
    if (bytes.empty()) {  // nothing to point at by a line
        FileResult r = FileResult::failure(FileStatus::FormatError, MsgFileEmpty, {displayPath});
        r.path = displayPath;
        return r;
    }
    ModelReader reader(store, displayPath, preview);
    return reader.read(bytes);
}

FileResult readModelFile(ModelStore& store, const ParameterSet& params, const std::string& path, bool preview)
{
    std::string bytes;
    if (FileResult r = readFileBytes(path, bytes); !r.ok()) {
        store.resetModel(params);
        return r;
    }
    return readModelText(store, params, bytes, path, preview);
}

}  // namespace velda
