// Feeds arbitrary bytes to the material database reader (*.mlb) and checks what it keeps: every
// group and material has the name of its section, and the count adds up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "materials/material_database.h"

using namespace velda;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MaterialDatabase db =
        parseMaterialDatabase(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.mlb");
    if (db.fileName != "fuzz.mlb") std::abort();
    size_t count = 0;
    for (const MaterialGroup& g : db.groups) {
        if (g.id.empty()) std::abort();
        for (const MaterialRecord& m : g.materials)
            if (m.id.empty()) std::abort();
        count += g.materials.size();
    }
    if (count != db.materialCount()) std::abort();
    return 0;
}
