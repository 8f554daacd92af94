/*
 * Checks that a DXF read as an underlay gives the expected segments in metres, layers, snap points
 * and box, and that a refused file gives its message and leaves the output alone. Most drawings
 * are built in memory with the small group writer below and go through `read`; the balcony
 * fixture, the paths that cannot be opened and the big file go through the reader that takes a
 * path. A drawing without $INSUNITS is read in millimetres, so 1000 in it comes out as 1. Refusals
 * are a table of cases run by one parameterised test. The tests share constants and builders but
 * no state, so their order is free.
 */
#include "core/drawing/dxf_underlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

namespace velda {
namespace {

// VELDA_SOURCE_DIR has to be defined by the build as a string; the fixture is read from the source
// tree, not from the working directory.
const std::string kFixture = std::string(VELDA_SOURCE_DIR) + "/core/drawing/testdata/balcony_section.dxf";

/// A small DXF written group by group: "0\nLINE\n8\nA\n...".
class Dxf {
public:
    // Every group takes exactly two lines, the code and its value. The line numbers expected in
    // the refusal messages rest on this, so an extra line end here would shift them.
    Dxf& g(int code, const std::string& value)
    {
        m_text << code << '\n' << value << '\n';
        return *this;
    }
    // Seventeen significant digits bring any double back unchanged from its text; the stream's
    // default of six would round coordinates and break the tolerances of 1e-12.
    Dxf& g(int code, double value)
    {
        std::ostringstream v;
        v.precision(17);
        v << value;
        return g(code, v.str());
    }
    // Unlike `entities`, this closes its own section, so it can stand before `entities` or after a
    // BLOCKS section, but not inside a section that is still open.
    Dxf& header(int insunits)
    {
        return g(0, "SECTION").g(2, "HEADER").g(9, "$INSUNITS").g(70, std::to_string(insunits)).g(0, "ENDSEC");
    }
    // Leaves the section open: entities follow, and `end` closes it.
    Dxf& entities() { return g(0, "SECTION").g(2, "ENTITIES"); }
    // Groups 10, 20 and 30 are the start and 11, 21 and 31 the end. With the kind and the layer
    // that makes eight groups, sixteen lines of text. It writes no section, so it serves inside a
    // BLOCK as well as under ENTITIES.
    Dxf& line(double x1, double y1, double x2, double y2, const std::string& layer = "0")
    {
        return g(0, "LINE").g(8, layer).g(10, x1).g(20, y1).g(30, 0.0).g(11, x2).g(21, y2).g(31, 0.0);
    }
    // Closes the section left open by `entities` and marks the end of the file. Text taken without
    // this call is a cut-off drawing, which the case "CutOff" uses.
    Dxf& end() { return g(0, "ENDSEC").g(0, "EOF"); }
    std::string text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
};

// The name given here appears in the message texts expected by the refusal cases; change both
// together.
FileResult read(const std::string& bytes, DxfUnderlay& out, DxfReadOptions options = {})
{
    return readDxfUnderlayBytes(bytes, "test.dxf", options, out);
}

// The tolerance is in metres and applies to x and y apart, so a point matches within a small
// square, not a circle. The default is a millionth of a millimetre.
bool hasVertex(const DxfUnderlay& u, double x, double y, double tolerance = 1e-9)
{
    return std::any_of(u.vertices.begin(), u.vertices.end(), [&](const DxfPoint& p) {
        return std::fabs(p.x - x) <= tolerance && std::fabs(p.y - y) <= tolerance;
    });
}

// ---- The balcony's section, as written by ezdxf.

TEST(DxfUnderlay, TheBalconySectionInMetresWithItsLayers)
{
    DxfUnderlay u;
    const FileResult r = readDxfUnderlay(kFixture, {}, u);
    ASSERT_TRUE(r.ok()) << r.text();
    EXPECT_EQ(u.unitSource, DxfUnitSource::File);
    // Code 4 of $INSUNITS is millimetres, hence the 0.001 metres per unit below.
    EXPECT_EQ(u.insunits, 4);
    EXPECT_DOUBLE_EQ(u.metresPerUnit, 0.001);
    // Seven outlines of four sides (the insulation as two inserted halves), four bars of 64
    // pieces, the drip's half circle of 32; the text is left out.
    EXPECT_EQ(u.segments.size(), 7u * 4 + 4 + 4 * 64 + 32);
    // The one text in the drawing: it is counted but gives no segment.
    EXPECT_EQ(u.skippedEntities, 1u);
    EXPECT_NEAR(u.min.x, 0, 1e-12);
    EXPECT_NEAR(u.min.y, 0, 1e-12);
    EXPECT_NEAR(u.max.x, 2.33, 1e-12);
    EXPECT_NEAR(u.max.y, 2.4, 1e-12);
    // The wall's layers and the slab's corners are snap points.
    for (double x : {0.0, 1.0, 1.1, 1.23, 1.33, 2.33})
        for (double y : {0.0, 2.4}) EXPECT_TRUE(hasVertex(u, x, y, 1e-9)) << x << ", " << y;
    EXPECT_TRUE(hasVertex(u, 0.1, 1.1, 1e-9));  // the slab's outer end
    EXPECT_TRUE(hasVertex(u, 0.1, 1.3, 1e-9));
    EXPECT_TRUE(hasVertex(u, 1.33, 1.3, 1e-9));
    EXPECT_TRUE(hasVertex(u, 1.23, 1.2, 1e-9));  // where the two inserted halves meet
    // Returns null for a name that is not there, so a layer must pass an ASSERT_NE before it is
    // dereferenced. The pointer points into `u.layers` and lives only as long as that vector is
    // unchanged.
    auto layer = [&](const std::string& name) -> const DxfLayer* {
        for (const DxfLayer& l : u.layers)
            if (l.name == name) return &l;
        return nullptr;
    };
    for (const char* name : {"Binnen", "Buiten", "Gewapend beton", "Baksteen", "Minerale wol", "Kalkzandsteen"})
        ASSERT_NE(layer(name), nullptr) << name;
    EXPECT_EQ(layer("Baksteen")->rgb, (std::array<uint8_t, 3>{190, 90, 60}));
    EXPECT_EQ(layer("Wapening")->rgb, (std::array<uint8_t, 3>{255, 0, 0}));
    // The insert's entities on layer 0 take the layer of the insert.
    const uint32_t wool = uint32_t(layer("Minerale wol") - u.layers.data());
    // Segments refer to a layer by index, which the pointer difference above supplies. Eight is
    // the two inserted halves with four sides each; edges left on layer 0 would make the count
    // fall short.
    EXPECT_EQ(std::count_if(u.segments.begin(), u.segments.end(), [&](const DxfSegment& s) { return s.layer == wool; }),
              8);

    // The same bytes read from memory give the same underlay; a unit asked for wins.
    std::ifstream in(kFixture, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DxfUnderlay fromBytes;
    // Only the unit is given; `maxSegments` keeps its default from the struct.
    ASSERT_TRUE(readDxfUnderlayBytes(bytes, "balcony_section.dxf", {DxfUnit::Centimetre}, fromBytes));
    EXPECT_EQ(fromBytes.unitSource, DxfUnitSource::Asked);
    ASSERT_EQ(fromBytes.segments.size(), u.segments.size());
    // The same coordinate, 2330 units, now counts as centimetres: 2330 × 0.01 = 23.3 m, where the
    // file's own unit gave 2.33 m.
    EXPECT_NEAR(fromBytes.max.x, 23.3, 1e-9);
}

// ---- Geometry of the entity kinds.

TEST(DxfUnderlay, UnitsFromTheFileTheCallerOrAssumed)
{
    const std::string plain = Dxf().entities().line(0, 0, 1000, 0).end().text();
    DxfUnderlay u;
    ASSERT_TRUE(read(plain, u));
    EXPECT_EQ(u.unitSource, DxfUnitSource::Assumed);
    EXPECT_DOUBLE_EQ(u.segments[0].x2, 1.0);
    // `u` still holds the previous drawing here. Segment 0 is the new line only if a successful
    // read replaces the contents and does not add to them. Code 6 is metres, so 2 stays 2.
    ASSERT_TRUE(read(Dxf().header(6).entities().line(0, 0, 2, 0).end().text(), u));
    EXPECT_EQ(u.unitSource, DxfUnitSource::File);
    EXPECT_DOUBLE_EQ(u.segments[0].x2, 2.0);
    // Code 1 is inches: 10 × 0.0254 = 0.254 m.
    ASSERT_TRUE(read(Dxf().header(1).entities().line(0, 0, 10, 0).end().text(), u));
    EXPECT_DOUBLE_EQ(u.segments[0].x2, 0.254);
    // Code 0 means unitless, which would otherwise lead to assumed millimetres; the unit asked for
    // decides instead and 10 stays 10.
    ASSERT_TRUE(read(Dxf().header(0).entities().line(0, 0, 10, 0).end().text(), u, {DxfUnit::Metre}));
    EXPECT_EQ(u.unitSource, DxfUnitSource::Asked);
    EXPECT_DOUBLE_EQ(u.segments[0].x2, 10.0);
    // Code 14 is decimetres. Unitless and unknown codes both give 0, which a caller must not use
    // as a scale.
    EXPECT_DOUBLE_EQ(dxfInsunitsMetres(14), 0.1);
    EXPECT_DOUBLE_EQ(dxfInsunitsMetres(0), 0);
    EXPECT_DOUBLE_EQ(dxfInsunitsMetres(99), 0);
}

TEST(DxfUnderlay, ArcsAndBulgesAsPiecesOnTheirCircle)
{
    // A quarter arc of radius 1000 mm about (0, 0); a polyline from (0, 0) to (2000, 0) with a
    // bulge of 1: a half circle about (1000, 0), counter-clockwise, so below the chord.
    const std::string dxf = Dxf()
                                .entities()
                                .g(0, "ARC")
                                .g(8, "A")
                                .g(10, 0.0)
                                .g(20, 0.0)
                                .g(40, 1000.0)
                                .g(50, 0.0)
                                .g(51, 90.0)
                                .g(0, "LWPOLYLINE")
                                .g(8, "B")
                                .g(90, "2")
                                .g(70, "0")
                                .g(10, 0.0)
                                .g(20, 0.0)
                                .g(42, 1.0)
                                .g(10, 2000.0)
                                .g(20, 0.0)
                                .end()
                                .text();
    DxfUnderlay u;
    ASSERT_TRUE(read(dxf, u));
    // Pieces go by the share of the circle: 90° of 360° gives 64 / 4 = 16, and the bulge's 180°
    // gives 64 / 2 = 32. Segments keep the order of the entities, so the arc has indices 0 to 15
    // and the polyline 16 to 47.
    ASSERT_EQ(u.segments.size(), 16u + 32u);
    for (size_t i = 0; i < 16; ++i) {
        // The radius of 1000 mm is 1 m and the centre is the origin, so the distance of each
        // piece's end to the origin must be 1. The y test below keeps the arc in the upper half.
        EXPECT_NEAR(std::hypot(u.segments[i].x2, u.segments[i].y2), 1.0, 1e-12);
        EXPECT_GE(u.segments[i].y2, -1e-12);
    }
    for (size_t i = 16; i < 48; ++i) {
        // The same test about the half circle's centre, (1, 0) in metres; y at or below 0 shows
        // that the positive bulge went round below the chord.
        EXPECT_NEAR(std::hypot(u.segments[i].x2 - 1, u.segments[i].y2), 1.0, 1e-12) << i;
        EXPECT_LE(u.segments[i].y2, 1e-12) << i;
    }
    // The sixteenth of the 32 pieces ends at 16 / 32 of 180°, which is 90° past the start.
    EXPECT_NEAR(u.segments[16 + 15].y2, -1.0, 1e-12);  // halfway: the bottom of the circle
    EXPECT_NEAR(u.segments.back().x2, 2.0, 1e-12);
    // Snap points: the arc's ends and centre, the polyline's corners; not the pieces' ends.
    EXPECT_TRUE(hasVertex(u, 1, 0));
    EXPECT_TRUE(hasVertex(u, 0, 1, 1e-12));
    EXPECT_TRUE(hasVertex(u, 0, 0));
    EXPECT_TRUE(hasVertex(u, 2, 0));
    // The half circle's centre, (1, 0), coincides with the arc's start, so it cannot show up as a
    // fifth point. A piece's end taken as a snap point would raise the count.
    EXPECT_EQ(u.vertices.size(), 4u);  // (0,0) is the centre and a corner: once
}

TEST(DxfUnderlay, ACircleSeenFromBelowIsMirrored)
{
    // Extrusion −Z: the entity's own X runs against the drawing's.
    const std::string dxf = Dxf()
                                .entities()
                                .g(0, "CIRCLE")
                                .g(8, "0")
                                .g(10, 5000.0)
                                .g(20, 1000.0)
                                .g(40, 500.0)
                                .g(210, 0.0)
                                .g(220, 0.0)
                                .g(230, -1.0)
                                .end()
                                .text();
    // With the normal along −Z, DXF's rule for the entity's axes turns X round and leaves Y as it
    // is. The centre (5000, 1000) thus lands at (−5, 1) m, and the radius of 0.5 m gives a box
    // from −5.5 to −4.5.
    DxfUnderlay u;
    ASSERT_TRUE(read(dxf, u));
    EXPECT_EQ(u.segments.size(), 64u);
    EXPECT_TRUE(hasVertex(u, -5, 1));
    EXPECT_NEAR(u.min.x, -5.5, 1e-12);
    EXPECT_NEAR(u.max.x, -4.5, 1e-12);
}

TEST(DxfUnderlay, OldStylePolylinesClosedAndOpen)
{
    // Group 66 announces that VERTEX entities follow, up to SEQEND. Bit 1 of group 70 closes the
    // polyline: set for P, clear for Q.
    const std::string dxf = Dxf()
                                .entities()
                                .g(0, "POLYLINE")
                                .g(8, "P")
                                .g(66, "1")
                                .g(70, "1")
                                .g(0, "VERTEX")
                                .g(8, "P")
                                .g(10, 0.0)
                                .g(20, 0.0)
                                .g(0, "VERTEX")
                                .g(8, "P")
                                .g(10, 1000.0)
                                .g(20, 0.0)
                                .g(0, "VERTEX")
                                .g(8, "P")
                                .g(10, 1000.0)
                                .g(20, 1000.0)
                                .g(0, "SEQEND")
                                .g(8, "P")
                                .g(0, "POLYLINE")
                                .g(8, "Q")
                                .g(66, "1")
                                .g(70, "0")
                                .g(0, "VERTEX")
                                .g(8, "Q")
                                .g(10, 5000.0)
                                .g(20, 0.0)
                                .g(0, "VERTEX")
                                .g(8, "Q")
                                .g(10, 6000.0)
                                .g(20, 0.0)
                                .g(0, "SEQEND")
                                .g(8, "Q")
                                .end()
                                .text();
    DxfUnderlay u;
    ASSERT_TRUE(read(dxf, u));
    ASSERT_EQ(u.segments.size(), 3u + 1u);  // the triangle closed, the line open
    // The third segment is the closing edge, which no vertex in the file spells out: it runs from
    // (1, 1) back to the first vertex.
    EXPECT_DOUBLE_EQ(u.segments[2].x2, 0);
    EXPECT_DOUBLE_EQ(u.segments[2].y2, 0);
    // Each polyline keeps its own layer, P or Q; the second must not inherit the first one's.
    EXPECT_NE(u.segments[0].layer, u.segments[3].layer);
}

TEST(DxfUnderlay, InsertsRotatedScaledArrayedAndNested)
{
    // Block "B": a line from (1, 0) to (2, 0) with base point (1, 0). Block "N" inserts B at
    // (0, 5). Model space: B at (10, 10) turned 90° and twice as large; N once; B in an array
    // of 2 columns 100 apart and 3 rows 50 apart.
    const std::string dxf = Dxf()
                                .g(0, "SECTION")
                                .g(2, "BLOCKS")
                                .g(0, "BLOCK")
                                .g(8, "0")
                                .g(2, "B")
                                .g(70, "0")
                                .g(10, 1.0)
                                .g(20, 0.0)
                                .line(1, 0, 2, 0)
                                .g(0, "ENDBLK")
                                .g(8, "0")
                                .g(0, "BLOCK")
                                .g(8, "0")
                                .g(2, "N")
                                .g(70, "0")
                                .g(10, 0.0)
                                .g(20, 0.0)
                                .g(0, "INSERT")
                                .g(8, "0")
                                .g(2, "B")
                                .g(10, 0.0)
                                .g(20, 5.0)
                                .g(0, "ENDBLK")
                                .g(8, "0")
                                .g(0, "ENDSEC")
                                .header(6)
                                .entities()
                                .g(0, "INSERT")
                                .g(8, "R")
                                .g(2, "B")
                                .g(10, 10.0)
                                .g(20, 10.0)
                                .g(41, 2.0)
                                .g(42, 2.0)
                                .g(50, 90.0)
                                .g(0, "INSERT")
                                .g(8, "S")
                                .g(2, "n")
                                .g(10, 0.0)
                                .g(20, 0.0)
                                .g(0, "INSERT")
                                .g(8, "T")
                                .g(2, "B")
                                .g(10, 0.0)
                                .g(20, 100.0)
                                .g(70, "2")
                                .g(71, "3")
                                .g(44, 100.0)
                                .g(45, 50.0)
                                .end()
                                .text();
    // The second insert names the block "n" while it is defined as "N", so the lookup has to
    // ignore case. The HEADER comes after the BLOCKS here, so the unit must also reach lines of
    // blocks that were read before it was known.
    DxfUnderlay u;
    const FileResult r = read(dxf, u);
    ASSERT_TRUE(r.ok()) << r.text();
    ASSERT_EQ(u.segments.size(), 1u + 1u + 6u);
    // Traced step by step: less the base point (1, 0) the line is (0, 0) to (1, 0); twice as large
    // it ends at (2, 0); turned 90° at (0, 2); moved by (10, 10) it runs from (10, 10) to (10,
    // 12). Scaling or turning before the base point is taken off would move the start.
    const DxfSegment& turned = u.segments[0];
    EXPECT_NEAR(turned.x1, 10, 1e-12);
    EXPECT_NEAR(turned.y1, 10, 1e-12);
    EXPECT_NEAR(turned.x2, 10, 1e-12);
    EXPECT_NEAR(turned.y2, 12, 1e-12);
    EXPECT_EQ(u.layers[turned.layer].name, "R");  // a block's layer-0 lines take the insert's
    EXPECT_NEAR(u.segments[1].x1, 0, 1e-12);      // nested: B's base at N's (0, 5)
    EXPECT_NEAR(u.segments[1].y1, 5, 1e-12);
    // Layer 0 passes through two levels: B's line takes the layer of the insert in N, which is
    // itself on layer 0 and so takes S from the insert in model space.
    EXPECT_EQ(u.layers[u.segments[1].layer].name, "S");
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            // The first two segments belong to the other inserts. The array then goes row by row
            // with the columns running fastest: row 2, column 1 is segment 2 + 2 × 2 + 1 = 7 and
            // starts at (100, 200).
            const DxfSegment& s = u.segments[2 + size_t(row * 2 + col)];
            EXPECT_NEAR(s.x1, 100.0 * col, 1e-12);
            EXPECT_NEAR(s.y1, 100 + 50.0 * row, 1e-12);
        }
}

TEST(DxfUnderlay, LayersTheirColoursAndWhatIsLeftOut)
{
    // In a layer, a negative group 62 switches it off, group 420 holds a true colour and bit 1 of
    // group 70 freezes it. The table announces two layers but three follow. The SPLINE and the
    // HATCH announce two thousand million items with no data behind them, so memory must not be
    // reserved on the strength of such counts.
    const std::string dxf = Dxf()
                                .g(0, "SECTION")
                                .g(2, "TABLES")
                                .g(0, "TABLE")
                                .g(2, "LAYER")
                                .g(70, "2")
                                .g(0, "LAYER")
                                .g(2, "Uit")
                                .g(70, "0")
                                .g(62, "-3")
                                .g(0, "LAYER")
                                .g(2, "Echt")
                                .g(70, "0")
                                .g(62, "5")
                                .g(420, "1122867")
                                .g(0, "LAYER")
                                .g(2, "Bevroren")
                                .g(70, "1")
                                .g(62, "30")
                                .g(0, "ENDTAB")
                                .g(0, "ENDSEC")
                                .entities()
                                .line(0, 0, 1, 0, "Uit")
                                .line(0, 0, 2, 0, "Echt")
                                .line(0, 0, 3, 0, "Bevroren")
                                .g(0, "LINE")
                                .g(8, "Echt")
                                .g(67, "1")
                                .g(10, 0.0)
                                .g(20, 0.0)
                                .g(11, 9.0)
                                .g(21, 9.0)
                                .g(0, "TEXT")
                                .g(8, "Echt")
                                .g(1, "tekst")
                                .g(10, 0.0)
                                .g(20, 0.0)
                                .g(40, 2.5)
                                .g(0, "SPLINE")
                                .g(8, "Echt")
                                .g(72, "2000000000")
                                .g(73, "2000000000")
                                .g(0, "HATCH")
                                .g(8, "Echt")
                                .g(91, "2000000000")
                                .end()
                                .text();
    DxfUnderlay u;
    const FileResult r = read(dxf, u);
    ASSERT_TRUE(r.ok()) << r.text();
    ASSERT_EQ(u.segments.size(), 3u);  // the paper-space line is not drawn
    // The TEXT, the SPLINE and the HATCH. The paper-space line, marked by group 67, is of a kind
    // that can be drawn and does not count here.
    EXPECT_EQ(u.skippedEntities, 3u);
    const DxfLayer& off = u.layers[u.segments[0].layer];
    EXPECT_EQ(off.name, "Uit");
    EXPECT_FALSE(off.visible);
    // The colour −3 splits into "off" and index 3, green; the sign must not stay in the index.
    EXPECT_EQ(off.colourIndex, 3);
    EXPECT_EQ(off.rgb, (std::array<uint8_t, 3>{0, 255, 0}));
    const DxfLayer& own = u.layers[u.segments[1].layer];
    EXPECT_TRUE(own.visible);
    // 1122867 is 0x112233, one byte each for red, green and blue. The true colour wins over index
    // 5 in the same layer.
    EXPECT_EQ(own.rgb, (std::array<uint8_t, 3>{0x11, 0x22, 0x33}));
    const DxfLayer& frozen = u.layers[u.segments[2].layer];
    EXPECT_FALSE(frozen.visible);
    EXPECT_EQ(frozen.rgb, (std::array<uint8_t, 3>{255, 127, 0}));  // ACI 30: orange
}

TEST(DxfUnderlay, APolylineCountIsTakenFromItsVertices)
{
    // The count says one vertex, or two thousand million; the polyline has three.
    for (const char* count : {"1", "2000000000", "-5"}) {
        const std::string dxf = Dxf()
                                    .entities()
                                    .g(0, "LWPOLYLINE")
                                    .g(8, "0")
                                    .g(90, count)
                                    .g(70, "0")
                                    .g(10, 0.0)
                                    .g(20, 0.0)
                                    .g(10, 1.0)
                                    .g(20, 0.0)
                                    .g(10, 1.0)
                                    .g(20, 1.0)
                                    .end()
                                    .text();
        DxfUnderlay u;
        ASSERT_TRUE(read(dxf, u)) << count;
        // Three vertices of an open polyline give two edges, whatever the count says. A vertex
        // dropped because of the count "1" would show up here.
        EXPECT_EQ(u.segments.size(), 2u) << count;
        EXPECT_DOUBLE_EQ(u.segments[1].y2, 0.001) << count;
    }
}

// ---- Files that cannot be read.

struct Refusal {
    // Also becomes part of the test's name, so it may hold only letters and digits, without blanks
    // or dashes.
    const char* name;
    // A string with its own length, since the binary case has a zero byte in the middle.
    std::string bytes;
    // The limit for this case; a low one brings on the refusal for too many segments with a tiny
    // drawing.
    size_t maxSegments;
    // The message id the result must carry.
    int message;
    std::string text;  ///< the message's text, when checked
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `Refusal`. A failing case is then shown by name and not as raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

std::string manyLines(int n)
{
    Dxf d;
    d.entities();
    for (int i = 0; i < n; ++i) d.line(i, 0, i, 1);
    return d.end().text();
}

// Each level adds one line and one further insert, so the depth limit of 16 is reached after a
// handful of segments, long before the segment limit could answer with a different message.
std::string selfInsert()
{
    return Dxf()
        .g(0, "SECTION")
        .g(2, "BLOCKS")
        .g(0, "BLOCK")
        .g(2, "A")
        .g(10, 0.0)
        .g(20, 0.0)
        .line(0, 0, 1, 1)
        .g(0, "INSERT")
        .g(2, "A")
        .g(10, 1.0)
        .g(20, 0.0)
        .g(0, "ENDBLK")
        .g(0, "ENDSEC")
        .entities()
        .g(0, "INSERT")
        .g(2, "A")
        .g(10, 0.0)
        .g(20, 0.0)
        .end()
        .text();
}

// Written out in full this would be 1000 × 1000 copies of F, each with 1000 × 1000 copies of E:
// 10^12 steps. The refusal must therefore come from counting the copies, not the segments drawn.
// The single line gives the drawing something to draw.
std::string emptyBlockArray()
{
    // A million copies of a block that draws nothing, in an array of an array: work without
    // segments, bounded all the same.
    return Dxf()
        .g(0, "SECTION")
        .g(2, "BLOCKS")
        .g(0, "BLOCK")
        .g(2, "E")
        .g(10, 0.0)
        .g(20, 0.0)
        .g(0, "ENDBLK")
        .g(0, "BLOCK")
        .g(2, "F")
        .g(10, 0.0)
        .g(20, 0.0)
        .g(0, "INSERT")
        .g(2, "E")
        .g(70, "1000")
        .g(71, "1000")
        .g(44, 1.0)
        .g(45, 1.0)
        .g(0, "ENDBLK")
        .g(0, "ENDSEC")
        .entities()
        .line(0, 0, 1, 1)
        .g(0, "INSERT")
        .g(2, "F")
        .g(70, "1000")
        .g(71, "1000")
        .g(44, 1.0)
        .g(45, 1.0)
        .end()
        .text();
}

// Holds nothing itself; it only ties the cases to the test below.
class RefusedDxfTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedDxfTest, SaysWhyAndChangesNothing)
{
    const Refusal& c = GetParam();
    DxfUnderlay u;
    // A mark no read of these small files would leave: if it survives, the failed read did not
    // write to `out`, not even to reset it.
    u.skippedEntities = 77;
    DxfReadOptions options;
    options.maxSegments = c.maxSegments;
    const FileResult r = read(c.bytes, u, options);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.messageId(), c.message) << r.text();
    if (!c.text.empty()) {
        EXPECT_EQ(r.text(), c.text);
    }
    EXPECT_EQ(u.skippedEntities, 77u);
    EXPECT_TRUE(u.segments.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDxfTest,
    ::testing::Values(
        Refusal{"Empty", "", kDxfMaxSegments, MsgDxfNotDxf,
                "Het bestand test.dxf is geen DXF-tekening: er staat geen DXF-sectie in."},
        Refusal{"PlainText", "Dit is een brief.\nMet twee regels.\n", kDxfMaxSegments, MsgDxfNotDxf, ""},
        Refusal{"Binary", std::string("AutoCAD Binary DXF\r\n\x1a\0\x01\x02", 24), kDxfMaxSegments, MsgDxfBinary,
                "Het bestand test.dxf is een binaire DXF; sla de tekening op als DXF in tekstvorm (ASCII)."},
        Refusal{"BadGroupCode", "0\nSECTION\n2\nENTITIES\nLINE\n8\n", kDxfMaxSegments, MsgDxfBadGroupCode,
                "Fout in DXF-bestand test.dxf, lijn 5: 'LINE' is geen groepcode."},
        Refusal{"CutOff", Dxf().entities().line(0, 0, 1, 1).text(), kDxfMaxSegments, MsgDxfTruncated,
                "Het DXF-bestand test.dxf is onvolledig: het houdt op bij lijn 20, zonder EOF."},
        Refusal{"CutOffInAGroup", "0\nSECTION\n2\nENTITIES\n0\n", kDxfMaxSegments, MsgDxfTruncated, ""},
        Refusal{"LongLine", "0\nSECTION\n2\nENTITIES\n999\n" + std::string(5000, 'x') + "\n0\nEOF\n", kDxfMaxSegments,
                MsgDxfLineTooLong, "Fout in DXF-bestand test.dxf, lijn 6: de regel is langer dan 4096 tekens."},
        Refusal{"OnlyText", Dxf().entities().g(0, "TEXT").g(1, "hallo").g(10, 0.0).g(20, 0.0).end().text(),
                kDxfMaxSegments, MsgDxfNothingToDraw,
                "De DXF-tekening test.dxf bevat geen lijnen, bogen, cirkels of polylijnen in de modelruimte."},
        Refusal{"TooManyLines", manyLines(200), 100, MsgDxfTooManySegments, ""},
        Refusal{"TooManyInArcs", Dxf().entities().g(0, "CIRCLE").g(10, 0.0).g(20, 0.0).g(40, 1.0).end().text(), 50,
                MsgDxfTooManySegments, ""},
        Refusal{"BlockInItself", selfInsert(), kDxfMaxSegments, MsgDxfBlocksTooDeep,
                "De DXF-tekening test.dxf nest blokken dieper dan 16 niveaus, of een blok bevat zichzelf."},
        Refusal{"MillionEmptyCopies", emptyBlockArray(), 1000, MsgDxfTooManySegments, ""}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(DxfUnderlay, AFileThatCannotBeOpenedSaysWhy)
{
    DxfUnderlay u;
    // The system's reason must come along too, not just the message that opening failed.
    FileResult r = readDxfUnderlay("/nonexistent/section.dxf", {}, u);
    EXPECT_EQ(r.status, FileStatus::CannotOpen);
    EXPECT_EQ(r.messageId(), MsgOpenFileFailed);
    EXPECT_FALSE(r.reason.empty());
    // This path is a directory. On some systems opening one succeeds and only reading fails; the
    // result must be CannotOpen all the same.
    r = readDxfUnderlay(std::string(VELDA_SOURCE_DIR) + "/core/drawing", {}, u);
    EXPECT_EQ(r.status, FileStatus::CannotOpen);
}

TEST(DxfUnderlay, ABigFileIsReadInBlocksAcrossTheirEdges)
{
    // More than one read block of the file, with CR LF line ends and blanks around values.
    std::string text = manyLines(3000);
    std::string crlf;
    // Puts a blank and a CR before every line feed, after group codes as well as values, so both
    // have to be trimmed. It also brings the file to about 235 kB.
    for (char c : text) crlf += c == '\n' ? std::string(" \r\n") : std::string(1, c);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "velda_dxf_underlay_test.dxf";
    {
        // Binary mode, or Windows would write a second CR at each line end. The braces close the
        // stream, so that everything is on disk before the read.
        std::ofstream out(path, std::ios::binary);
        out << crlf;
    }
    DxfUnderlay u;
    const FileResult r = readDxfUnderlay(path.string(), {}, u);
    // Removed before the first ASSERT, which would leave the test on failure and the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(r.ok()) << r.text();
    ASSERT_EQ(u.segments.size(), 3000u);
    // The last line, right in place and value: a number cut in two at the edge of a block would
    // spoil the order, the count or this coordinate.
    EXPECT_DOUBLE_EQ(u.segments[2999].x1, 2.999);
}

/// Two drawings read over and over on two threads at once, as two windows or a script's workers
/// would: each comes out as it does alone (the ThreadSanitizer build runs this too).
TEST(DxfUnderlay, TwoThreadsReadTwoDrawingsAtOnce)
{
    const std::string lines = manyLines(2000);
    auto readLines = [&lines](DxfUnderlay& u) { return readDxfUnderlayBytes(lines, "lijnen.dxf", {}, u); };
    auto readBalcony = [](DxfUnderlay& u) { return readDxfUnderlay(kFixture, {}, u); };
    // Read one after the other, before any thread starts, as the measure for the reads that
    // overlap.
    DxfUnderlay linesAlone, balconyAlone;
    ASSERT_TRUE(readLines(linesAlone).ok());
    ASSERT_TRUE(readBalcony(balconyAlone).ok());
    auto same = [](const DxfUnderlay& a, const DxfUnderlay& b) {
        auto segment = [](const DxfSegment& p, const DxfSegment& q) {
            return p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2 && p.layer == q.layer;
        };
        // Sizes come first because `std::equal` with three iterators would run past the end of a
        // shorter `b`. The comparison is exact, without tolerance: equal input has to take the
        // same steps. Of the layers only the number is compared.
        return a.segments.size() == b.segments.size() &&
               std::equal(a.segments.begin(), a.segments.end(), b.segments.begin(), segment) &&
               a.vertices == b.vertices && a.layers.size() == b.layers.size() && a.min == b.min && a.max == b.max;
    };
    constexpr int kReads = 12;
    int linesWrong = 0, balconyWrong = 0;
    // Counts failures instead of asserting on the thread; the main thread judges the counts
    // afterwards. Each thread has its own counter and its own `u`, and shares only data that
    // nobody writes.
    auto work = [&same](auto read, const DxfUnderlay& alone, int& wrong) {
        for (int i = 0; i < kReads; ++i) {
            DxfUnderlay u;
            if (!read(u).ok() || !same(u, alone)) ++wrong;
        }
    };
    std::thread first([&] { work(readLines, linesAlone, linesWrong); });
    std::thread second([&] { work(readBalcony, balconyAlone, balconyWrong); });
    // The lambdas hold references to locals, so both threads must end before the test returns;
    // joining also makes the counters readable here without a lock.
    first.join();
    second.join();
    EXPECT_EQ(linesWrong, 0);
    EXPECT_EQ(balconyWrong, 0);
}

}  // namespace
}  // namespace velda
