// Feeds arbitrary bytes to the palette readers: as MatColor.rgb to the colour table and as a
// colour scale file (RainbowColor.rgb, RainbowGray.rgb), then looks up colours of the scale.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "core/model/colour_palette.h"
#include "core/model/messages.h"
#include "core/model/model_store.h"

using namespace velda;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ModelStore store(Capacities{16, 8, 100});
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    applyMaterialColours(store, bytes);

    ColourScale scale;
    const FileResult read = scale.applyScaleText(bytes, "fuzz.rgb");
    if (read.ok() != read.messages.empty()) std::abort();  // a failure always says why
    if (scale.count() != int(scale.colours().size())) std::abort();
    const double probes[] = {0.0,
                             1e-9,
                             0.25,
                             0.5,
                             0.999999,
                             1.0,
                             -0.1,
                             1.1,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (double x : probes) {
        const uint32_t c = scale.scaleColour(x);
        if (c > 0xFFFFFF) std::abort();
        if ((!scale.loaded() || !(x >= 0 && x <= 1)) && c != kScaleOutsideColour) std::abort();
    }
    return 0;
}
