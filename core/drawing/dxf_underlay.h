#pragma once
// A DXF drawing of a section read as an underlay for the section editor: its lines, arcs,
// circles and polylines (blocks inserted) as straight segments in metres, with their layers and
// colours and the points to snap to. Read with dxflib; limits keep a huge file from taking the
// program's memory or time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/file_result.h"

namespace velda {

/// The most segments an underlay may have (lines, polyline edges, arcs in pieces; blocks
/// inserted). About 40 bytes each: an underlay takes at most some 100 MB while it is read.
constexpr size_t kDxfMaxSegments = 500'000;
/// The largest DXF file read, bytes: beyond it reading would take more than a few seconds.
constexpr uint64_t kDxfMaxFileBytes = 512ull << 20;
/// The deepest nesting of blocks inserted in blocks.
constexpr int kDxfMaxBlockDepth = 16;
/// Segments of a whole circle; an arc gets its share, at least one.
constexpr int kDxfSegmentsPerCircle = 64;

/// The length unit of a drawing's coordinates.
enum class DxfUnit { FromFile, Millimetre, Centimetre, Decimetre, Metre, Inch, Foot };

/// Where the unit of an underlay came from.
enum class DxfUnitSource {
    Asked,    ///< the caller chose it
    File,     ///< the drawing's $INSUNITS
    Assumed,  ///< the drawing names none (or "unitless"): millimetres
};

struct DxfLayer {
    std::string name;              ///< UTF-8
    std::array<uint8_t, 3> rgb{};  ///< the layer's colour
    int colourIndex = 7;           ///< AutoCAD colour index 1..255
    bool visible = true;           ///< false for a layer switched off or frozen in the drawing
};

/// A straight piece of the drawing, metres, in the drawing's X and Y.
struct DxfSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t layer = 0;  ///< index into `DxfUnderlay::layers`
};

struct DxfPoint {
    double x = 0, y = 0;  ///< metres
    bool operator==(const DxfPoint&) const = default;
};

struct DxfUnderlay {
    std::vector<DxfLayer> layers;
    std::vector<DxfSegment> segments;
    /// The points to snap to, each once: line ends, polyline corners, arc ends and the centres
    /// of arcs and circles (not the ends of the pieces an arc is drawn with).
    std::vector<DxfPoint> vertices;
    double metresPerUnit = 0.001;  ///< the unit the coordinates were read in
    DxfUnitSource unitSource = DxfUnitSource::Assumed;
    int insunits = -1;           ///< the drawing's $INSUNITS, −1 when it has none
    size_t skippedEntities = 0;  ///< entities of other kinds (text, hatches, splines, ...) left out
    DxfPoint min, max;           ///< the box of the segments, metres
};

struct DxfReadOptions {
    DxfUnit unit = DxfUnit::FromFile;
    size_t maxSegments = kDxfMaxSegments;
};

/// Metres per drawing unit of $INSUNITS code `code`; 0 for unitless and unknown codes.
double dxfInsunitsMetres(int code);

/// Metres per unit of `unit`; 0 for FromFile.
double dxfUnitMetres(DxfUnit unit);

/// Reads the DXF file `path` (ASCII DXF, any release) into `out`. On failure `out` is left
/// as it was and the result says why in Dutch: cannot open, binary DXF, not a DXF, a broken or
/// cut-off file (with its line), too large, too many segments, blocks nested too deep, or nothing
/// to draw in model space.
FileResult readDxfUnderlay(const std::string& path, const DxfReadOptions& options, DxfUnderlay& out);

/// As `readDxfUnderlay`, from the file's bytes; `name` is the file named in the messages.
FileResult readDxfUnderlayBytes(std::string_view bytes, const std::string& name, const DxfReadOptions& options,
                                DxfUnderlay& out);

}  // namespace velda
