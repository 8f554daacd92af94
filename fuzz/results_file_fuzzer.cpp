// Feeds arbitrary bytes to the results file reader as the results of a small zone model, and
// checks that what it accepts is written and reads back to the same file, both into a store
// without a field (opening a model) and into one that holds a field already.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/model/model_store.h"
#include "core/model/temperature_field.h"
#include "core/solver/results_file.h"
#include "core/solver/solver_test_support.h"

using namespace velda;

namespace {

const ParameterSet& params()
{
    static const ParameterSet p = [] {
        ParameterSet q;
        q.capacities.mcrd = 16;  // small capacities keep each run fast
        q.capacities.mblk = 8;
        return q;
    }();
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ModelStore store(params().capacities);
    static ModelStore again(params().capacities);
    test::zoneWall(store);  // the model the seed corpus was written for
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!readResultsText(store, bytes)) {
        // A refused file leaves no solution behind.
        if (store.fieldPresent) std::abort();
        return 0;
    }
    if (!store.fieldPresent || !store.field) std::abort();
    const std::string written = resultsFileText(store);

    // Into a fresh model, which makes its field from the file.
    test::zoneWall(again);
    if (!readResultsText(again, written) || resultsFileText(again) != written) std::abort();
    // Into the store that holds the field read before.
    if (!readResultsText(store, written) || resultsFileText(store) != written) std::abort();
    return 0;
}
