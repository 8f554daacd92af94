// Feeds arbitrary bytes to the pattern file reader (Patterns.pat) and checks the list it makes:
// between 16 and 1000 patterns, each reachable, numbers brought within range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "materials/pattern_list.h"

using namespace velda;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PatternList list = PatternList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const int n = list.count();
    if (n < PatternList::kMinCount || n > PatternList::kMaxCount) std::abort();
    if (list.definedCount() < 0 || list.declaredCount() < -1) std::abort();
    for (int k = -1; k <= n + 1; ++k) {
        const FillPattern& p = list.pattern(k);
        if (p.colour1 > 0xFFFFFF || p.colour2 > 0xFFFFFF) std::abort();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) (void)p.isSet(x, y);
        const int v = list.validNumber(k);
        if (v < 1 || v > n) std::abort();
    }
    return 0;
}
