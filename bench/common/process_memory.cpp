/*
 * Scans the Linux status text of the running process line by line until one starts with the key
 * and a colon, then parses the number behind it.
 */
#include "bench/common/process_memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velda::bench {

long processStatusKb(const char* key)
{
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(key);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
                // atol skips the blanks before the number and stops at the unit.
                kb = std::atol(line + n + 1);
                break;
            }
        std::fclose(f);
    }
    return kb;
}

}  // namespace velda::bench
