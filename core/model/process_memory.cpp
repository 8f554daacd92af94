#include "core/model/process_memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velda {

bool resetPeakMemory()
{
    // Writing 5 to clear_refs resets VmHWM to VmRSS (Linux 4.0 and later).
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool written = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && written;
}

uint64_t peakMemoryBytes()
{
    uint64_t kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0) {
                kb = std::strtoull(line + 6, nullptr, 10);
                break;
            }
        std::fclose(f);
    }
    return kb * 1024;
}

}  // namespace velda
