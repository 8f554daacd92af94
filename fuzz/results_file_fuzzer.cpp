// Feeds arbitrary bytes to the results file reader as the results of two small zone models (one
// with three environments), and checks that what it accepts is written and reads back to the
// same file, both into a store without a field (opening a model) and into one that holds a field
// already.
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

namespace {

/// Reads `bytes` as the results of the model `build` makes; what is accepted must write and read
/// back to the same file.
void readAndRewrite(void (*build)(ModelStore&), ModelStore& store, ModelStore& again, const std::string& bytes)
{
    build(store);
    if (!readResultsText(store, bytes)) {
        // A refused file leaves no solution behind.
        if (store.fieldPresent || store.coupling.present()) std::abort();
        return;
    }
    if (!store.fieldPresent || !store.field) std::abort();
    const std::string written = resultsFileText(store);

    // Into a fresh model, which makes its field from the file.
    build(again);
    if (!readResultsText(again, written) || resultsFileText(again) != written) std::abort();
    // Into the store that holds the field read before.
    if (!readResultsText(store, written) || resultsFileText(store) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ModelStore store(params().capacities);
    static ModelStore again(params().capacities);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The model the seed corpus was written for, and one of three environments, whose files
    // hold the coupling coefficients.
    readAndRewrite(test::zoneWall, store, again, bytes);
    readAndRewrite(test::threeEnvironmentWall, store, again, bytes);
    return 0;
}
