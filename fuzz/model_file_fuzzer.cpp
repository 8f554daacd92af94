// Feeds arbitrary bytes to the model file reader, in full and in preview mode, and checks that
// whatever it accepts can be written and reads back to the same file, also after lone CR and LF
// bytes are put into the title and the colour names.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/model/messages.h"
#include "core/model/model_file.h"
#include "core/model/model_store.h"

using namespace velda;

namespace {

const ParameterSet& params()
{
    static const ParameterSet p = [] {
        ParameterSet q;
        q.capacities.mcrd = 64;  // small capacities keep each run fast
        q.capacities.mblk = 16;
        return q;
    }();
    return p;
}

/// Writes the store, reads the file back and writes again: the two files must be the same, and
/// the model read back must hold the same names.
void checkWriteReadWrite(ModelStore& store)
{
    if (!modelWritable(store).ok()) std::abort();  // the reader accepted it, so it must be writable
    const std::string written = modelFileText(store);
    static ModelStore again(params().capacities);
    if (!readModelText(again, params(), written, "again.vdt", false)) std::abort();
    if (modelFileText(again) != written) std::abort();
    for (int c = 0; c < kColourCount; ++c)
        if (store.colours[size_t(c)].used && again.colours[size_t(c)].name != store.colours[size_t(c)].name)
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ModelStore store(params().capacities);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A read that fails always says why.
    FileResult r = readModelText(store, params(), bytes, "fuzz.vdt", true);
    if (r.ok() != r.messages.empty()) std::abort();
    r = readModelText(store, params(), bytes, "fuzz.vdt", false);
    if (r.ok() != r.messages.empty()) std::abort();
    if (!r.ok()) return 0;
    checkWriteReadWrite(store);

    // The same model with lone line-break bytes at places taken from the input.
    const size_t at = size > 0 ? data[0] : 0;
    store.title.insert(std::min(at, store.title.size()), "\n");
    store.title += '\r';
    for (ColourEntry& c : store.colours) {
        if (!c.used || c.name.size() >= kMaxTextValueLength) continue;
        c.name.insert(std::min(at, c.name.size()), "\r");
    }
    // Written with the checksum of these bytes, the file must be read, and then be written back.
    const std::string withBreaks = modelFileText(store);
    static ModelStore read(params().capacities);
    if (!readModelText(read, params(), withBreaks, "breaks.vdt", false)) std::abort();
    checkWriteReadWrite(read);
    return 0;
}
