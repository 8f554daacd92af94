// Feeds arbitrary bytes to the model file reader, in full and in preview mode, and checks that
// what it accepts writes and reads back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"

using namespace velda;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ParameterSet params = [] {
        ParameterSet p;
        p.capacities.mcrd = 64;  // small capacities keep each run fast
        p.capacities.mblk = 16;
        return p;
    }();
    static ModelStore store(params.capacities);
    NullMessageSink sink;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readModelText(store, params, bytes, "fuzz.vdt", true, sink);
    if (readModelText(store, params, bytes, "fuzz.vdt", false, sink) && modelWriteProblem(store).empty()) {
        const std::string written = modelFileText(store);
        static ModelStore again(params.capacities);
        if (!readModelText(again, params, written, "again.vdt", false, sink) || modelFileText(again) != written)
            std::abort();
    }
    return 0;
}
