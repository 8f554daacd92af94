// Feeds arbitrary bytes to the DXF underlay reader: a read that fails says why, and a read that
// succeeds gives finite segments on known layers and each snap point once.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/drawing/dxf_underlay.h"

using namespace velda;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DxfReadOptions options;
    options.maxSegments = 4000;  // a small limit keeps each run fast
    DxfUnderlay u;
    const FileResult r = readDxfUnderlayBytes(bytes, "fuzz.dxf", options, u);
    if (r.ok() != r.messages.empty()) std::abort();
    if (!r.ok()) {
        if (!u.segments.empty() || !u.layers.empty()) std::abort();  // a refusal changes nothing
        return 0;
    }
    if (u.segments.empty() || u.segments.size() > options.maxSegments) std::abort();
    for (const DxfSegment& s : u.segments) {
        if (!std::isfinite(s.x1) || !std::isfinite(s.y1) || !std::isfinite(s.x2) || !std::isfinite(s.y2)) std::abort();
        if (s.layer >= u.layers.size()) std::abort();
        if (s.x1 < u.min.x || s.x2 > u.max.x || s.y1 < u.min.y || s.y2 > u.max.y) std::abort();
    }
    for (size_t i = 1; i < u.vertices.size(); ++i)
        if (u.vertices[i] == u.vertices[i - 1]) std::abort();
    return 0;
}
