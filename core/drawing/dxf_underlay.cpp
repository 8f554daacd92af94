/*
 * Turns the text of a DXF drawing into a flat list of straight segments, snap points and layers in
 * metres. Lines are paired into groups, the groups that matter are written out again as a smaller
 * DXF, and dxflib pulls that text through a stream buffer and calls the builder back with
 * entities. The builder keeps model space and the blocks apart in drawing units; after the parse
 * the expander places the block copies and applies the unit. Control also runs backwards: the
 * feeder watches the builder's failure and stops producing text once it is set. The caller's
 * result is assigned as the very last step, so a failed read leaves it as it was.
 */
#include "core/drawing/dxf_underlay.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>

#include <sys/stat.h>

#include "core/model/atomic_file.h"
#include "core/model/text_codec.h"

namespace velda {

namespace {

constexpr double kPi = 3.14159265358979323846;
/// The longest line read; DXF strings are at most 2049 characters.
constexpr size_t kMaxLine = 4096;
/// Segments, snap points, inserts and inserted copies held or made, per segment of the limit:
/// what bounds the memory and the time of a drawing of points or of empty blocks.
constexpr size_t kItemsPerSegment = 4;

// ---- Lines of the file.

/// The lines of a DXF file from a FILE or from bytes, without their line ends and the blanks
/// around them.
class LineSource {
public:
    // The file is borrowed: it is read from its current position and stays the caller's to close.
    explicit LineSource(std::FILE* file) : m_file(file) {}
    // Without a file, `next` never refills and the end of the bytes is the end of input. The bytes
    // are not copied, so they must outlive this object.
    explicit LineSource(std::string_view bytes) : m_data(bytes) {}

    enum class Status { Line, End, TooLong, ReadError };

    // The line is a view into the buffer or the caller's bytes. The next call may refill and move
    // the buffer, so the caller must be done with one line before asking for the next.
    Status next(std::string_view& line)
    {
        for (;;) {
            const size_t end = m_data.find('\n', m_pos);
            size_t stop = end;
            if (end == std::string_view::npos) {
                // No line end in what is held: read on, or take the last line without one.
                if (m_data.size() - m_pos > kMaxLine) return Status::TooLong;
                // After a refill the search starts again from `m_pos`, now with more bytes behind
                // the unfinished line. The length check above keeps the buffer from growing
                // without bound on input that has no line ends.
                if (m_file && !m_eof) {
                    if (!refill()) return Status::ReadError;
                    continue;
                }
                // Reached with nothing left, also when the input ended in a line end: a final '\n'
                // yields no extra empty line.
                if (m_pos >= m_data.size()) return Status::End;
                stop = m_data.size();
            }
            // The length is measured before trimming, so blanks and the '\r' count towards the
            // limit.
            if (stop - m_pos > kMaxLine) return Status::TooLong;
            line = trim(m_data.substr(m_pos, stop - m_pos));
            // A UTF-8 byte order mark would keep the first group code from being read as a number.
            if (m_line == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            // For a last line without a line end `stop` is already the size; one further would put
            // `m_pos` outside the data, where the subtractions above wrap and `substr` throws.
            m_pos = std::min(m_data.size(), stop + 1);
            ++m_line;
            return Status::Line;
        }
    }
    long lineNumber() const { return m_line; }

private:
    static std::string_view trim(std::string_view s)
    {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        return s;
    }
    // Invalidates the views handed out before. False means a read error; the end of the file is a
    // success that sets `m_eof`.
    bool refill()
    {
        // Keeps the unfinished line, then reads the next block behind it.
        m_buffer.erase(0, m_pos);
        m_pos = 0;
        const size_t kept = m_buffer.size();
        m_buffer.resize(kept + kBlock);
        const size_t got = std::fread(m_buffer.data() + kept, 1, kBlock, m_file);
        // Cuts the buffer back to what was read, so that the unused part of the block is not taken
        // for text.
        m_buffer.resize(kept + got);
        // `fread` comes back short both at the end and on an error; only `ferror` tells them
        // apart.
        if (got < kBlock) {
            if (std::ferror(m_file)) return false;
            m_eof = true;
        }
        // Resizing may have moved the buffer, so the view has to be taken anew.
        m_data = m_buffer;
        return true;
    }

    static constexpr size_t kBlock = 1 << 16;
    std::FILE* m_file = nullptr;
    std::string m_buffer;
    std::string_view m_data;
    size_t m_pos = 0;
    long m_line = 0;
    bool m_eof = false;
};

// ---- Geometry.

/// x' = a x + b y + c, y' = d x + e y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
    DxfPoint apply(double x, double y) const { return {a * x + b * y + c, d * x + e * y + f}; }
    /// This after `inner`: first inner, then this.
    Affine after(const Affine& in) const
    {
        // The inner shift goes through this map's linear part before this map's own shift is
        // added. Scale 2 with shift 1, after a shift of 3, gives c = 2 * 3 + 1 = 7.
        return {a * in.a + b * in.d, a * in.b + b * in.e, a * in.c + b * in.f + c,
                d * in.a + e * in.d, d * in.b + e * in.e, d * in.c + e * in.f + f};
    }
};

// A block is held by name and looked up when the drawing is expanded, so an insert may come before
// the definition of its block.
struct Insert {
    std::string block;  ///< upper case
    Affine place;       ///< block coordinates (base point at the origin) to the container's
    int cols = 1, rows = 1;
    double colX = 0, colY = 0, rowX = 0, rowY = 0;  ///< array steps in the container's coordinates
    uint32_t layer = 0;
};

/// The drawing of model space or of one block, in its own drawing units.
struct Shape {
    std::vector<DxfSegment> segments;
    std::vector<DxfPoint> vertices;
    std::vector<Insert> inserts;
    double baseX = 0, baseY = 0;
};

// The builder and the expander each report `TooManySegments`, also when it is snap points or
// inserts that run over; `BlocksTooDeep` can only arise in the expansion.
enum class Failure { None, TooManySegments, BlocksTooDeep };

// Makes the keys under which layers and blocks are found, so that names differing only in capitals
// meet.
std::string upper(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

/// The RGB of an AutoCAD colour index: 1..9 named colours, 10..249 24 hues in 5 shades each
/// full and pale, 250..255 greys.
std::array<uint8_t, 3> aciRgb(int index)
{
    static const uint8_t kNamed[10][3] = {{0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},  {0, 255, 255},
                                          {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {65, 65, 65}, {128, 128, 128}};
    if (index >= 0 && index <= 9) return {kNamed[index][0], kNamed[index][1], kNamed[index][2]};
    if (index >= 250 && index <= 255) {
        static const uint8_t kGrey[6] = {51, 80, 105, 130, 190, 255};
        const uint8_t g = kGrey[index - 250];
        return {g, g, g};
    }
    if (index < 10 || index > 255) return {255, 255, 255};
    static const double kValue[5] = {255, 189, 129, 104, 79};
    // Index 123 gives hue 11 and shade 3: v = 189 and, the shade being odd, low = 126. Then h =
    // 2.75, so sector 2 with t = 0.75, rise = 173.25, and the colour is 126, 189, 173.
    const int hue = (index - 10) / 10, shade = index % 10;
    const double v = kValue[shade / 2], low = shade % 2 ? v * 2 / 3 : 0;
    // Hue in steps of 15 degrees around red, yellow, green, cyan, blue, magenta.
    const double h = hue * 15.0 / 60.0;
    const int sector = int(h) % 6;
    const double t = h - std::floor(h);
    const double rise = low + (v - low) * t, fall = v - (v - low) * t;
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = v, g = rise, b = low; break;
    case 1: r = fall, g = v, b = low; break;
    case 2: r = low, g = v, b = rise; break;
    case 3: r = low, g = fall, b = v; break;
    case 4: r = rise, g = low, b = v; break;
    default: r = v, g = low, b = fall; break;
    }
    // Truncated, as the colour index's published table has it (index 20: 255, 63, 0).
    return {uint8_t(std::floor(r + 1e-9)), uint8_t(std::floor(g + 1e-9)), uint8_t(std::floor(b + 1e-9))};
}

// ---- What dxflib hands over.

class UnderlayBuilder final : public DL_CreationAdapter {
public:
    // Layer "0" is made before anything else and so has index 0, which `layerZero` and the
    // expander count on.
    explicit UnderlayBuilder(size_t maxSegments) : m_maxSegments(maxSegments) { layerIndex("0"); }

    void setVariableInt(const std::string& key, int value, int) override
    {
        if (key == "$INSUNITS") insunits = value;
    }
    void setVariableString(const std::string& key, const std::string& value, int) override
    {
        // Version strings compare in order as text: "AC1015" is below "AC1021". From AC1021 on,
        // names are UTF-8; below it they are converted from code page 1252. Layers named before
        // this variable arrives are taken as the older kind.
        if (key == "$ACADVER") m_utf8 = value >= "AC1021";
    }

    void addLayer(const DL_LayerData& data) override
    {
        const DL_Attributes a = getAttributes();
        // The layer may exist already, made by the constructor or by an entity that named it, so
        // its entry is filled in place and its index stays valid for the segments that hold it.
        DxfLayer& layer = layers[layerIndex(data.name)];
        // A negative colour marks a layer that is switched off; its size is still the colour. So
        // -3 is a green layer that is not visible.
        int index = std::abs(a.getColor());
        // The values outside 1..255 stand for no colour of a layer's own, so the layer gets 7,
        // white.
        if (index < 1 || index > 255) index = 7;
        layer.colourIndex = index;
        layer.rgb = aciRgb(index);
        // A true colour replaces the RGB but not `colourIndex`; it is negative when the file gives
        // none. 0xFF8000 becomes 255, 128, 0.
        if (a.getColor24() >= 0) {
            const int c = a.getColor24();
            layer.rgb = {uint8_t((c >> 16) & 255), uint8_t((c >> 8) & 255), uint8_t(c & 255)};
        }
        // Flag 1 is a frozen layer, hidden just like one that is switched off.
        layer.visible = a.getColor() >= 0 && !(data.flags & 1);
    }

    void addBlock(const DL_BlockData& data) override
    {
        const std::string name = upper(data.name);
        // The paper spaces hold sheets, not the section.
        if (name.rfind("*PAPER_SPACE", 0) == 0) {
            // Without a target the block's entities are ignored until `endBlock` restores model
            // space.
            m_target = nullptr;
            return;
        }
        Shape& block = blocks[name];
        // A block defined a second time replaces the first. The element keeps its address in the
        // map while others are added, so `m_target` and the shape of a pending polyline stay good.
        block = Shape{};
        block.baseX = data.bpx;
        block.baseY = data.bpy;
        m_target = &block;
    }
    void endBlock() override { m_target = &model; }

    void addLine(const DL_LineData& d) override
    {
        Shape* s = target();
        if (!s) return;
        // Infinite or NaN coordinates would spoil the bounds and the sorting of the snap points,
        // so the entity is counted as skipped instead.
        if (!finite({d.x1, d.y1, d.x2, d.y2})) return skip();
        const uint32_t layer = currentLayer();
        segment(*s, {d.x1, d.y1}, {d.x2, d.y2}, layer);
        vertex(*s, {d.x1, d.y1});
        vertex(*s, {d.x2, d.y2});
    }

    void addArc(const DL_ArcData& d) override
    {
        Shape* s = target();
        if (!s) return;
        if (!finite({d.cx, d.cy, d.radius, d.angle1, d.angle2}) || !(d.radius > 0)) return skip();
        // Arcs run counter-clockwise, so the sweep is brought into (0, 360]. From 350 to 10
        // degrees the difference is -340, which becomes 20; equal angles give a full circle.
        double sweep = std::fmod(d.angle2 - d.angle1, 360.0);
        if (sweep <= 0) sweep += 360;
        arc(*s, d.cx, d.cy, d.radius, d.angle1 * kPi / 180, sweep * kPi / 180, currentLayer(), true);
    }

    void addCircle(const DL_CircleData& d) override
    {
        Shape* s = target();
        if (!s) return;
        if (!finite({d.cx, d.cy, d.radius}) || !(d.radius > 0)) return skip();
        // A circle has no ends, so only its centre becomes a snap point.
        arc(*s, d.cx, d.cy, d.radius, 0, 2 * kPi, currentLayer(), false);
    }

    void addPolyline(const DL_PolylineData& d) override
    {
        // Vertices come in separate calls, so a polyline is collected in `m_polyline` and drawn
        // when its end is reported. One still pending here is drawn first, or the new one would
        // overwrite it.
        finishPolyline();
        Shape* s = target();
        // Meshes and polyface meshes are surfaces, not section lines.
        if (!s || (d.flags & (16 | 64))) {
            if (s) skip();
            return;
        }
        // Layer and extrusion are taken now, because by the time the polyline is finished the
        // current attributes may be those of another entity.
        m_polyline = Polyline{s, currentLayer(), (d.flags & 1) != 0, mirrored(), {}};
    }
    void addVertex(const DL_VertexData& d) override
    {
        // Drops the vertices of a polyline that was refused, such as a mesh or one in paper space.
        if (!m_polyline.shape) return;
        // Limits the points while they are collected, before `vertex` and `segment` count them.
        // One point more than the limit is let through, as an open polyline of n segments has n +
        // 1 points.
        if (m_polyline.points.size() > m_maxSegments) {
            failure = Failure::TooManySegments;
            return;
        }
        m_polyline.points.push_back({d.x, d.y, d.bulge});
    }
    void endEntity() override { finishPolyline(); }
    void endSequence() override { finishPolyline(); }

    void addInsert(const DL_InsertData& d) override
    {
        Shape* s = target();
        if (!s) return;
        const double angle = d.angle * kPi / 180;
        if (!finite({d.ipx, d.ipy, d.sx, d.sy, angle, d.colSp, d.rowSp})) return skip();
        Insert in;
        in.block = upper(d.name);
        // At 90 degrees with sx = 2 and sy = 1, the block point (1, 0) lands at the insertion
        // point plus (0, 2).
        const double cs = std::cos(angle), sn = std::sin(angle);
        const double m = mirrored() ? -1 : 1;
        // Rotate and scale in the insert's plane, moved to the insertion point; mirrored when
        // the plane looks down (extrusion −Z).
        in.place = Affine{m * cs * d.sx, -m * sn * d.sy, m * d.ipx, sn * d.sx, cs * d.sy, d.ipy};
        // A count of 0 is taken as 1; otherwise the expansion loops would draw nothing for the
        // insert.
        in.cols = std::max(1, d.cols);
        in.rows = std::max(1, d.rows);
        // The array steps turn with the insert but are not scaled by it. At 90 degrees a column
        // spacing of 3 is the step (0, 3) and a row spacing of 2 the step (-2, 0).
        in.colX = m * cs * d.colSp, in.colY = sn * d.colSp;
        in.rowX = -m * sn * d.rowSp, in.rowY = cs * d.rowSp;
        in.layer = currentLayer();
        // Inserts count as stored items, so that a file holding nothing but inserts is bounded
        // too.
        if (++m_stored > kItemsPerSegment * m_maxSegments) {
            failure = Failure::TooManySegments;
            return;
        }
        s->inserts.push_back(std::move(in));
    }

    /// The index of a layer, made when the drawing names one its table does not hold.
    uint32_t layerIndex(const std::string& bytes)
    {
        // The key is made from the raw bytes, while the layer shows the decoded name in the
        // spelling that was met first.
        const std::string key = upper(bytes);
        const auto it = m_layerByName.find(key);
        if (it != m_layerByName.end()) return it->second;
        DxfLayer layer;
        layer.name = m_utf8 ? bytes : cp1252ToUtf8(bytes);
        // The colour for a layer known by name only; `addLayer` replaces it if the table describes
        // the layer later.
        layer.rgb = aciRgb(7);
        layers.push_back(std::move(layer));
        m_layerByName.emplace(key, uint32_t(layers.size() - 1));
        return uint32_t(layers.size() - 1);
    }
    uint32_t layerZero() const { return 0; }

    Shape model;
    std::map<std::string, Shape> blocks;
    std::vector<DxfLayer> layers;
    // -1 means that the file names no unit; `dxfInsunitsMetres` answers 0 for it.
    int insunits = -1;
    size_t skipped = 0;
    // Never cleared once set: `target` then refuses geometry and the feeder stops supplying text.
    Failure failure = Failure::None;

private:
    struct PolyPoint {
        double x, y, bulge;
    };
    struct Polyline {
        Shape* shape = nullptr;
        uint32_t layer = 0;
        bool closed = false, mirror = false;
        std::vector<PolyPoint> points;
    };

    static bool finite(std::initializer_list<double> values)
    {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    }
    void skip() { ++skipped; }

    /// The shape new geometry goes to; none in paper space or in a paper-space block.
    Shape* target()
    {
        // After a failure dxflib still works through the text it was already given; nothing of
        // that may be stored.
        if (failure != Failure::None || !m_target) return nullptr;
        // The entity's paper space mark is checked in model space only; inside a block the block
        // itself decides.
        if (m_target == &model && getAttributes().isInPaperSpace()) return nullptr;
        return m_target;
    }
    uint32_t currentLayer() { return layerIndex(getAttributes().getLayer()); }
    /// Whether the entity's own coordinate system looks down on the drawing (extrusion −Z):
    /// its X runs the other way.
    bool mirrored() { return getExtrusion()->getDirection()[2] < 0; }

    void segment(Shape& s, DxfPoint a, DxfPoint b, uint32_t layer)
    {
        // A segment counts twice, as a segment and as a stored item. With a limit of 100 there may
        // be 100 segments, and 400 items of all kinds together.
        if (++m_segments > m_maxSegments || ++m_stored > kItemsPerSegment * m_maxSegments) {
            failure = Failure::TooManySegments;
            return;
        }
        s.segments.push_back({a.x, a.y, b.x, b.y, layer});
    }
    void vertex(Shape& s, DxfPoint p)
    {
        if (++m_stored > kItemsPerSegment * m_maxSegments) {
            failure = Failure::TooManySegments;
            return;
        }
        s.vertices.push_back(p);
    }

    /// An arc from `start` over `sweep` radians (negative: clockwise), in the entity's own
    /// coordinates, as straight pieces; its ends (when `ends`) and its centre are snap points.
    void arc(Shape& s, double cx, double cy, double r, double start, double sweep, uint32_t layer, bool ends)
    {
        // Mirroring only negates x in the results; the angles stay in the entity's own
        // coordinates, so the sweep needs no reversal.
        const double m = mirrored() ? -1 : 1;
        arcPieces(s, m, cx, cy, r, start, sweep, layer);
        if (ends) {
            vertex(s, {m * (cx + r * std::cos(start)), cy + r * std::sin(start)});
            vertex(s, {m * (cx + r * std::cos(start + sweep)), cy + r * std::sin(start + sweep)});
        }
        vertex(s, {m * cx, cy});
    }
    void arcPieces(Shape& s, double m, double cx, double cy, double r, double start, double sweep, uint32_t layer)
    {
        // Pieces are in proportion to the sweep and rounded up, so a quarter circle gets a quarter
        // of `kDxfSegmentsPerCircle`. The small subtraction keeps a rounding error just above a
        // whole number from adding a piece, and even the smallest arc gets one.
        const int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / (2 * kPi) * kDxfSegmentsPerCircle - 1e-9)));
        DxfPoint prev{m * (cx + r * std::cos(start)), cy + r * std::sin(start)};
        for (int i = 1; i <= pieces && failure == Failure::None; ++i) {
            // Each angle is worked out from the start and not from the previous one, so rounding
            // errors do not add up along the arc.
            const double a = start + sweep * i / pieces;
            const DxfPoint next{m * (cx + r * std::cos(a)), cy + r * std::sin(a)};
            segment(s, prev, next, layer);
            prev = next;
        }
    }

    void finishPolyline()
    {
        // Taken out and reset at once, so that a second report of the end finds no shape and does
        // nothing. The move alone would leave the shape pointer behind, as moving a raw pointer
        // copies it.
        Polyline p = std::move(m_polyline);
        m_polyline = Polyline{};
        if (!p.shape || failure != Failure::None || p.points.empty()) return;
        const double m = p.mirror ? -1 : 1;
        const size_t n = p.points.size();
        // All points are checked before any is stored: one bad vertex drops the whole polyline,
        // counted as one skipped entity, and leaves no half of it.
        for (const PolyPoint& q : p.points) {
            if (!finite({q.x, q.y, q.bulge})) {
                skip();
                return;
            }
        }
        for (const PolyPoint& q : p.points) vertex(*p.shape, {m * q.x, q.y});
        // A closed polyline has one edge more, from the last point to the first. `n - 1` cannot
        // wrap, because a polyline without points has returned above.
        const size_t edges = p.closed ? n : n - 1;
        for (size_t i = 0; i < edges && failure == Failure::None; ++i) {
            const PolyPoint& a = p.points[i];
            const PolyPoint& b = p.points[(i + 1) % n];
            // A zero chord has no direction and would be divided by below. This also covers a
            // closed polyline of a single point.
            if (a.x == b.x && a.y == b.y) continue;
            // For a bulge this small the radius grows towards infinity, so the edge is drawn
            // straight.
            if (std::fabs(a.bulge) < 1e-12) {
                segment(*p.shape, {m * a.x, a.y}, {m * b.x, b.y}, p.layer);
                continue;
            }
            // A bulge is tan(θ/4) of the arc's included angle θ, positive counter-clockwise.
            const double theta = 4 * std::atan(a.bulge);
            const double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
            // From (0, 0) to (2, 0) with bulge 0.4142, theta is 90 degrees, r = 2 / (2 * 0.7071) =
            // 1.4142 and the distance to the centre is 1. The centre is then (1, 1), and the arc
            // runs from -135 to -45 degrees, below the chord.
            const double r = chord / (2 * std::sin(std::fabs(theta) / 2));
            // The centre lies on the chord's perpendicular bisector, to the left for a positive bulge.
            const double toCentre = r * std::cos(theta / 2) * (theta > 0 ? 1 : -1);
            // Beyond half a circle cos(theta / 2) is negative, which moves the centre to the other
            // side of the chord without a separate case.
            const double cx = (a.x + b.x) / 2 - dy / chord * toCentre;
            const double cy = (a.y + b.y) / 2 + dx / chord * toCentre;
            const double start = std::atan2(a.y - cy, a.x - cx);
            // The centre is in the polyline's own coordinates; `m` mirrors the pieces only as they
            // are made. Unlike `arc`, this adds no snap point for the centre.
            arcPieces(*p.shape, m, cx, cy, r, start, theta, p.layer);
        }
    }

    size_t m_maxSegments;
    size_t m_segments = 0;  ///< segments held, model space and blocks
    size_t m_stored = 0;    ///< segments, snap points and inserts held
    Shape* m_target = &model;
    Polyline m_polyline;
    std::map<std::string, uint32_t> m_layerByName;
    bool m_utf8 = false;
};

// ---- Which groups dxflib gets.

/// The group codes of each entity kind that the underlay uses; dxflib gets no others, so that
/// counts it would allocate by (splines, hatches, leaders) never reach it.
bool usedCode(std::string_view kind, int code)
{
    // Shared by the kinds that are passed on: layer, colour, paper space mark, true colour and
    // extrusion direction, which the builder asks dxflib for.
    switch (code) {
    case 8:
    case 62:
    case 67:
    case 420:
    case 210:
    case 220:
    case 230: return true;
    default: break;
    }
    auto in = [code](std::initializer_list<int> codes) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    if (kind == "LINE") return in({10, 20, 30, 11, 21, 31});
    if (kind == "ARC") return in({10, 20, 30, 40, 50, 51});
    if (kind == "CIRCLE") return in({10, 20, 30, 40});
    // The vertex count, group 90, is left out on purpose: `flush` writes its own.
    if (kind == "LWPOLYLINE") return in({70, 10, 20, 42, 38});
    if (kind == "POLYLINE") return in({70, 10, 20, 30, 66});
    if (kind == "VERTEX") return in({10, 20, 30, 42, 70});
    if (kind == "INSERT") return in({2, 10, 20, 30, 41, 42, 43, 50, 70, 71, 44, 45});
    if (kind == "BLOCK") return in({2, 70, 10, 20, 30});
    if (kind == "LAYER") return in({2, 70});
    return false;
}

// VERTEX and SEQEND belong here because a POLYLINE is spread over several entities; without them
// it would reach the builder with no points or no end.
bool drawnKind(std::string_view kind)
{
    return kind == "LINE" || kind == "ARC" || kind == "CIRCLE" || kind == "LWPOLYLINE" || kind == "POLYLINE" ||
           kind == "VERTEX" || kind == "SEQEND" || kind == "INSERT";
}

/// Parses the DXF's groups and hands dxflib, one entity at a time, the groups the underlay uses,
/// as the text of a DXF that dxflib reads through `FilteredDxf`.
class GroupFeeder {
public:
    // Keeps references to all but the limit, so the source, the name and the builder must outlive
    // the feeder. The builder is only watched for its failure.
    GroupFeeder(LineSource& lines, const std::string& name, const UnderlayBuilder& builder, size_t maxSegments)
        : m_lines(lines), m_name(name), m_builder(builder), m_maxSegments(maxSegments)
    {
    }

    /// Reads input groups until some text for dxflib is in `out`; false at the end of the file,
    /// after a failure and once dxflib's builder has failed.
    bool produce(std::string& out)
    {
        // `out` has to come in empty, or nothing is read. One step often yields nothing, as an
        // entity is buffered until the next one begins, hence the loop.
        m_out = &out;
        while (!m_done && out.empty()) step();
        return !out.empty();
    }
    /// Done, or why the file cannot be read.
    const FileResult& result() const { return m_result; }
    size_t skipped() const { return m_skipped; }

private:
    void step()
    {
        // The builder failed on text handed over earlier. The feeder ends without an error of its
        // own, and `readUnderlay` reports the builder's failure.
        if (m_builder.failure != Failure::None) return finish(FileResult::done(m_name));
        std::string_view codeLine, value;
        const LineSource::Status s = m_lines.next(codeLine);
        // A complete drawing ends with an EOF group, after which no step is taken. Running out of
        // lines therefore means a cut-off file, or no DXF at all when no section was ever seen.
        if (s == LineSource::Status::End) {
            if (!m_sawSection) return finish(FileResult::failure(FileStatus::FormatError, MsgDxfNotDxf, {m_name}));
            return finish(truncated());
        }
        if (s != LineSource::Status::Line) return finish(lineFailure(s));
        int code = 0;
        const auto [end, ec] = std::from_chars(codeLine.data(), codeLine.data() + codeLine.size(), code);
        // The whole line must be the number: "10x" and an empty line are both refused. Before the
        // first section this says that the file is no DXF, afterwards that a line of it is
        // damaged.
        if (ec != std::errc{} || end != codeLine.data() + codeLine.size()) {
            if (!m_sawSection) return finish(FileResult::failure(FileStatus::FormatError, MsgDxfNotDxf, {m_name}));
            FileResult r = FileResult::failure(FileStatus::FormatError, MsgDxfBadGroupCode,
                                               {m_name, m_lines.lineNumber(), std::string(codeLine.substr(0, 40))});
            r.line = m_lines.lineNumber();
            return finish(std::move(r));
        }
        // This read may move the buffer under `codeLine`, which is why the code was parsed, and
        // any error text copied, before it.
        const LineSource::Status v = m_lines.next(value);
        if (v == LineSource::Status::End) return finish(truncated());
        if (v != LineSource::Status::Line) return finish(lineFailure(v));
        if (!group(code, value))
            return finish(
                FileResult::failure(FileStatus::FormatError, MsgDxfTooManySegments, {m_name, int(m_maxSegments)}));
        if (m_sawEof) {
            flush();
            // The feeder buffers no EOF entity, so the end mark is written here. After an error
            // dxflib gets no mark and just meets the end of the stream.
            emit(0, "EOF");
            finish(FileResult::done(m_name));
        }
    }

    void finish(FileResult r)
    {
        m_result = std::move(r);
        m_done = true;
    }

    enum class Section { None, Header, Tables, Blocks, Entities, Other };

    /// One group; false when an entity alone holds more vertices than the limit.
    bool group(int code, std::string_view value)
    {
        if (code == 0) {
            // A code 0 ends the previous entity. It has to be flushed before `m_kind` changes,
            // because `flush` looks at the kind to add a vertex count.
            if (!flush()) return false;
            m_kind.assign(value);
            if (m_kind == "SECTION") {
                m_sawSection = true;
                // The section's name follows in the next group, code 2; until then the section is
                // not known.
                m_expectSectionName = true;
            } else if (m_kind == "ENDSEC") {
                m_section = Section::None;
            } else if (m_kind == "EOF") {
                m_sawEof = true;
            }
            m_keep = keepKind();
            if (m_section == Section::Entities || m_section == Section::Blocks) {
                // Counts the entities left out of the drawing, a TEXT for example. Structural
                // marks and block attributes are not reported as skipped.
                if (!m_keep && m_kind != "ENDBLK" && m_kind != "ENDSEC" && m_kind != "ATTRIB" && m_kind != "ATTDEF")
                    ++m_skipped;
            }
            if (m_keep) m_groups.emplace_back(0, m_kind);
            return true;
        }
        if (m_expectSectionName) {
            m_expectSectionName = false;
            if (code != 2) return true;
            m_section = value == "HEADER"     ? Section::Header
                        : value == "TABLES"   ? Section::Tables
                        : value == "BLOCKS"   ? Section::Blocks
                        : value == "ENTITIES" ? Section::Entities
                                              : Section::Other;
            return true;
        }
        if (m_section == Section::Header && code == 9) {
            // A header variable is handled like an entity: its name opens the buffer and its
            // values follow, until the next name or code 0.
            if (!flush()) return false;
            m_kind.assign(value);
            // The two variables that the builder listens to.
            m_keep = m_kind == "$INSUNITS" || m_kind == "$ACADVER";
            if (m_keep) m_groups.emplace_back(9, m_kind);
            return true;
        }
        if (!m_keep) return true;
        if (m_section == Section::Header || usedCode(m_kind, code)) {
            // Each code 10 starts a vertex. Counting here stops an oversized polyline while it is
            // being buffered, before dxflib reserves room for it.
            if (m_kind == "LWPOLYLINE" && code == 10 && ++m_vertices > m_maxSegments) return false;
            m_groups.emplace_back(code, std::string(value));
        }
        return true;
    }

    bool keepKind() const
    {
        switch (m_section) {
        case Section::Header: return false;
        case Section::Tables: return m_kind == "LAYER";
        // ENDBLK is passed on so that the builder leaves the block; otherwise later entities would
        // land in it.
        case Section::Blocks: return m_kind == "BLOCK" || m_kind == "ENDBLK" || drawnKind(m_kind);
        case Section::Entities: return drawnKind(m_kind);
        default: return false;
        }
    }

    /// Hands the buffered entity to dxflib. A lightweight polyline's vertex count (group 90)
    /// is the number of vertices it holds, whatever the file said.
    bool flush()
    {
        if (m_groups.empty()) return true;
        // The count goes right behind the entity's name, ahead of the vertices, because dxflib
        // sizes its vertex array when it reads group 90. If the file says 1000000 and holds 3
        // vertices, dxflib reads 3.
        if (m_kind == "LWPOLYLINE") m_groups.insert(m_groups.begin() + 1, {90, std::to_string(m_vertices)});
        for (const auto& [code, value] : m_groups) emit(code, value);
        m_groups.clear();
        m_vertices = 0;
        return true;
    }
    /// One group for dxflib, its value cut to the length dxflib reads.
    void emit(int code, std::string_view value)
    {
        *m_out += std::to_string(code);
        *m_out += '\n';
        *m_out += value.substr(0, DL_DXF_MAXLINE - 2);
        *m_out += '\n';
    }

    FileResult lineFailure(LineSource::Status s)
    {
        if (s == LineSource::Status::ReadError) return FileResult::cannotRead(m_name, "leesfout");
        FileResult r = FileResult::failure(FileStatus::FormatError, MsgDxfLineTooLong,
                                           {m_name, m_lines.lineNumber() + 1, int(kMaxLine)});
        r.line = m_lines.lineNumber() + 1;
        return r;
    }
    FileResult truncated()
    {
        FileResult r = FileResult::failure(FileStatus::FormatError, MsgDxfTruncated, {m_name, m_lines.lineNumber()});
        r.line = m_lines.lineNumber();
        return r;
    }

    LineSource& m_lines;
    const std::string& m_name;
    const UnderlayBuilder& m_builder;
    size_t m_maxSegments;
    // The output of the running `produce` call; `emit` writes to it.
    std::string* m_out = nullptr;
    FileResult m_result;
    bool m_done = false;
    size_t m_skipped = 0;
    Section m_section = Section::None;
    bool m_expectSectionName = false, m_sawSection = false, m_sawEof = false, m_keep = false;
    std::string m_kind;
    // The groups of the entity being read, starting with its own code 0 or, for a header variable,
    // code 9.
    std::vector<std::pair<int, std::string>> m_groups;
    size_t m_vertices = 0;
};

/// The filtered DXF as a stream for dxflib, made a block at a time as dxflib reads it.
class FilteredDxf final : public std::streambuf {
public:
    explicit FilteredDxf(GroupFeeder& feeder) : m_feeder(feeder) {}

protected:
    // Called by the stream when its text is used up. It collects whole entities up to about a
    // block, so a failure of the builder is noticed only after the text already handed over has
    // been parsed.
    int_type underflow() override
    {
        m_chunk.clear();
        std::string piece;
        while (m_chunk.size() < kChunk && m_feeder.produce(piece)) {
            m_chunk += piece;
            // `produce` returns at once when it is given text, so a piece left in place would be
            // added again without end.
            piece.clear();
        }
        if (m_chunk.empty()) return traits_type::eof();
        // The stream reads straight from `m_chunk`, which must not change until the next call.
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + m_chunk.size());
        return traits_type::to_int_type(m_chunk[0]);
    }

private:
    static constexpr size_t kChunk = 1 << 16;
    GroupFeeder& m_feeder;
    std::string m_chunk;
};

// ---- Blocks inserted, units applied.

class Expander {
public:
    Expander(const UnderlayBuilder& b, size_t maxSegments, DxfUnderlay& out)
        : m_builder(b), m_max(maxSegments), m_out(out)
    {
    }

    Failure run(double scale)
    {
        // The unit is applied here alone; each block below it inherits the scale through its
        // combined transform. Entities of model space on layer 0 stay there, as no insert lends
        // them a layer.
        const Affine root{scale, 0, 0, 0, scale, 0};
        emit(m_builder.model, root, std::nullopt, 0);
        return m_failure;
    }

private:
    void emit(const Shape& shape, const Affine& t, std::optional<uint32_t> layerZeroAs, int depth)
    {
        // Geometry on layer 0 of a block takes the layer of the insert that places it.
        auto layerOf = [&](uint32_t layer) {
            return layer == m_builder.layerZero() && layerZeroAs ? *layerZeroAs : layer;
        };
        // The snap points are added to the work before they are copied, so the check after the
        // segments refuses them before memory is spent.
        m_work += shape.vertices.size();
        for (const DxfSegment& s : shape.segments) {
            // Two limits: the segments made, and the total work on segments, points and copies.
            // The second also stops nested blocks that yield few segments but very many copies.
            if (++m_work > kItemsPerSegment * m_max || m_out.segments.size() >= m_max) {
                m_failure = Failure::TooManySegments;
                return;
            }
            const DxfPoint a = t.apply(s.x1, s.y1), b = t.apply(s.x2, s.y2);
            m_out.segments.push_back({a.x, a.y, b.x, b.y, layerOf(s.layer)});
        }
        if (m_work > kItemsPerSegment * m_max) {
            m_failure = Failure::TooManySegments;
            return;
        }
        for (const DxfPoint& p : shape.vertices) m_out.vertices.push_back(t.apply(p.x, p.y));
        for (const Insert& in : shape.inserts) {
            const auto it = m_builder.blocks.find(in.block);
            // An insert of a block that is not held draws nothing; this includes the paper space
            // blocks, which the builder does not keep.
            if (it == m_builder.blocks.end()) continue;
            // This also ends the recursion for a block that inserts itself, directly or through
            // others.
            if (depth + 1 > kDxfMaxBlockDepth) {
                m_failure = Failure::BlocksTooDeep;
                return;
            }
            const Shape& block = it->second;
            // Puts the block's base point at the origin. With base (10, 0) and a plain insert at
            // (100, 0), the block point (12, 0) ends at (102, 0).
            const Affine toBase{1, 0, -block.baseX, 0, 1, -block.baseY};
            // Resolved through the outer insert first: a layer 0 line in a block inserted on layer
            // 0 of another block takes the layer on which that outer block is inserted.
            const std::optional<uint32_t> zero = layerOf(in.layer);
            for (int r = 0; r < in.rows; ++r)
                for (int c = 0; c < in.cols; ++c) {
                    // Each copy counts even when its block is empty; otherwise a huge array of an
                    // empty block would loop for its full rows times columns.
                    if (++m_work > kItemsPerSegment * m_max) {
                        m_failure = Failure::TooManySegments;
                        return;
                    }
                    Affine place = in.place;
                    // The steps are in the container's coordinates, so they are added to the shift
                    // of `place` and only then go through `t`.
                    place.c += c * in.colX + r * in.rowX;
                    place.f += c * in.colY + r * in.rowY;
                    // Read from right to left: base point to origin, then the insert's own
                    // placement, then everything around it.
                    emit(block, t.after(place.after(toBase)), zero, depth + 1);
                    if (m_failure != Failure::None) return;
                }
        }
    }

    const UnderlayBuilder& m_builder;
    size_t m_max;
    DxfUnderlay& m_out;
    size_t m_work = 0;
    Failure m_failure = Failure::None;
};

FileResult readUnderlay(LineSource& lines, const std::string& name, const DxfReadOptions& options, DxfUnderlay& out)
{
    // A limit of 0 is raised to 1. Builder, feeder and expander all work with this same value.
    const size_t limit = std::max<size_t>(1, options.maxSegments);
    UnderlayBuilder builder(limit);
    GroupFeeder feeder(lines, name, builder, limit);
    FilteredDxf filtered(feeder);
    std::istream stream(&filtered);
    {
        // dxflib counts the lines it reads in a static variable of its group reader: two reads at
        // once would race on it. Only the parse is serialised; the expansion below runs in parallel.
        static std::mutex dxflibParse;
        // The lock also covers reading the file, since the feeder fetches lines from within `in`.
        const std::lock_guard<std::mutex> lock(dxflibParse);
        DL_Dxf dxf;
        dxf.in(stream, &builder);
    }
    // A damaged file is reported first. When the builder stopped the feeder this result is done,
    // and the builder's failure is reported next.
    if (!feeder.result()) return feeder.result();
    if (builder.failure == Failure::TooManySegments)
        return FileResult::failure(FileStatus::FormatError, MsgDxfTooManySegments, {name, int(limit)});

    DxfUnderlay result;
    result.insunits = builder.insunits;
    result.skippedEntities = builder.skipped + feeder.skipped();
    // The unit the caller asks for wins over the one in the file; if neither gives a length, the
    // drawing is taken to be in millimetres.
    if (options.unit != DxfUnit::FromFile) {
        result.metresPerUnit = dxfUnitMetres(options.unit);
        result.unitSource = DxfUnitSource::Asked;
    } else if (dxfInsunitsMetres(builder.insunits) > 0) {
        result.metresPerUnit = dxfInsunitsMetres(builder.insunits);
        result.unitSource = DxfUnitSource::File;
    } else {
        result.metresPerUnit = 0.001;
        result.unitSource = DxfUnitSource::Assumed;
    }
    // Copied in the builder's order, because the segments refer to layers by index.
    result.layers = builder.layers;
    const Failure f = Expander(builder, limit, result).run(result.metresPerUnit);
    if (f == Failure::TooManySegments)
        return FileResult::failure(FileStatus::FormatError, MsgDxfTooManySegments, {name, int(limit)});
    if (f == Failure::BlocksTooDeep)
        return FileResult::failure(FileStatus::FormatError, MsgDxfBlocksTooDeep, {name, kDxfMaxBlockDepth});
    // Snap points alone do not make a drawing; the bounds below also need a first segment.
    if (result.segments.empty()) return FileResult::failure(FileStatus::FormatError, MsgDxfNothingToDraw, {name});

    // `unique` drops only neighbours that are equal, so equal points must first be brought
    // together. Points that differ by a rounding error are both kept.
    std::sort(result.vertices.begin(), result.vertices.end(),
              [](const DxfPoint& a, const DxfPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    result.vertices.erase(std::unique(result.vertices.begin(), result.vertices.end()), result.vertices.end());
    result.vertices.shrink_to_fit();
    result.min = {result.segments.front().x1, result.segments.front().y1};
    result.max = result.min;
    // The bounds follow the segments of all layers, hidden ones included, but not the snap points:
    // the centre of a flat arc may lie far outside the drawing.
    for (const DxfSegment& s : result.segments) {
        result.min.x = std::min({result.min.x, s.x1, s.x2});
        result.min.y = std::min({result.min.y, s.y1, s.y2});
        result.max.x = std::max({result.max.x, s.x1, s.x2});
        result.max.y = std::max({result.max.y, s.y1, s.y2});
    }
    out = std::move(result);
    return FileResult::done(name);
}

// Input shorter than the mark simply does not match.
bool isBinaryDxf(std::string_view head) { return head.substr(0, 18) == "AutoCAD Binary DXF"; }

}  // namespace

// Answers 0 for code 0, which states no unit, and for codes outside the table, -1 included;
// `readUnderlay` then falls back to millimetres.
double dxfInsunitsMetres(int code)
{
    // $INSUNITS: 1 inch, 2 foot, 3 mile, 4 mm, 5 cm, 6 m, 7 km, 8 microinch, 9 mil, 10 yard,
    // 11 ångström, 12 nm, 13 µm, 14 dm, 15 dam, 16 hm, 17 Gm, 18 AU, 19 light year, 20 parsec,
    // 21 US survey foot, 22 US survey inch, 23 US survey yard, 24 US survey mile.
    static const double kMetres[25] = {0,
                                       0.0254,
                                       0.3048,
                                       1609.344,
                                       0.001,
                                       0.01,
                                       1,
                                       1000,
                                       2.54e-8,
                                       2.54e-5,
                                       0.9144,
                                       1e-10,
                                       1e-9,
                                       1e-6,
                                       0.1,
                                       10,
                                       100,
                                       1e9,
                                       1.495978707e11,
                                       9.4607304725808e15,
                                       3.0856775814913673e16,
                                       1200.0 / 3937,
                                       1200.0 / 3937 / 12,
                                       3600.0 / 3937,
                                       6336000.0 / 3937};
    return code >= 0 && code <= 24 ? kMetres[code] : 0;
}

// `FromFile` has no length of its own and gives 0; `readUnderlay` calls this for the other units
// only.
double dxfUnitMetres(DxfUnit unit)
{
    switch (unit) {
    case DxfUnit::Millimetre: return 0.001;
    case DxfUnit::Centimetre: return 0.01;
    case DxfUnit::Decimetre: return 0.1;
    case DxfUnit::Metre: return 1;
    case DxfUnit::Inch: return 0.0254;
    case DxfUnit::Foot: return 0.3048;
    case DxfUnit::FromFile: break;
    }
    return 0;
}

FileResult readDxfUnderlay(const std::string& path, const DxfReadOptions& options, DxfUnderlay& out)
{
    // Closes the file on each return below; `LineSource` only borrows it.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return FileResult::cannotOpen(path, fileErrorReason(errno));
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0) return FileResult::cannotOpen(path, fileErrorReason(errno));
    // `fopen` can succeed on a directory when only reading is asked. No call has failed at this
    // point, so the reason is given as EISDIR and not taken from `errno`.
    if (S_ISDIR(info.st_mode)) return FileResult::cannotOpen(path, fileErrorReason(EISDIR));
    // The size is checked before any content is read; the message gives the limit in units of 1024
    // * 1024 bytes.
    if (uint64_t(info.st_size) > kDxfMaxFileBytes)
        return FileResult::failure(FileStatus::FormatError, MsgDxfFileTooLarge, {path, int(kDxfMaxFileBytes >> 20)});
    char head[18] = {};
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    if (isBinaryDxf(std::string_view(head, got)))
        return FileResult::failure(FileStatus::FormatError, MsgDxfBinary, {path});
    // The check used up the first 18 bytes, which hold the first groups of a text DXF.
    std::rewind(file.get());
    LineSource lines(file.get());
    return readUnderlay(lines, path, options, out);
}

// The same reading for bytes in memory; `name` only serves the messages. The bytes are viewed and
// not copied, and are needed only during the call.
FileResult readDxfUnderlayBytes(std::string_view bytes, const std::string& name, const DxfReadOptions& options,
                                DxfUnderlay& out)
{
    if (isBinaryDxf(bytes)) return FileResult::failure(FileStatus::FormatError, MsgDxfBinary, {name});
    LineSource lines(bytes);
    return readUnderlay(lines, name, options, out);
}

}  // namespace velda
