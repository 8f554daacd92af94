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

namespace {

// A size line of /proc/self/status ("VmHWM:  1234 kB") in bytes; 0 where there is none.
uint64_t statusBytes(const char* key)
{
    uint64_t kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(key);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
                kb = std::strtoull(line + n + 1, nullptr, 10);
                break;
            }
        std::fclose(f);
    }
    return kb * 1024;
}

}  // namespace

uint64_t peakMemoryBytes() { return statusBytes("VmHWM"); }

uint64_t residentMemoryBytes() { return statusBytes("VmRSS"); }

}  // namespace velda
