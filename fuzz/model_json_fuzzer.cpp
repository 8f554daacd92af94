// Feeds arbitrary bytes to the JSON model reader and checks that what it accepts goes round:
// JSON -> model -> JSON -> model gives the same model and the same JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/model/model_file.h"
#include "core/model/model_json.h"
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
    static ModelStore again(params.capacities);
    const FileResult read = modelFromJson(store, params, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.ok()) {
        // A refusal names the value (its JSON path) or the line of the syntax error, or says the
        // text is empty.
        if (read.messages.size() != 1 || (read.jsonPath.empty() && read.line == 0 && read.reason != "ongeldige JSON" &&
                                          read.reason != "de tekst is leeg"))
            std::abort();
        return 0;
    }
    const std::string json = modelToJson(store);
    if (!modelFromJson(again, params, json).ok()) std::abort();  // the reader refuses what the writer wrote
    if (modelToJson(again) != json || modelFileText(again) != modelFileText(store)) std::abort();
    return 0;
}
