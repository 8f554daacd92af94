#include "core/solver/memory_estimate.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/model/messages.h"
#include "core/model/model_store.h"
#include "core/solver/incomplete_cholesky.h"
#include "core/solver/multigrid_preconditioner.h"

namespace velda {

namespace {

// Per unknown: the matrix (diagonal, three lower couplings, right-hand side: 40 bytes; its
// neighbours' columns are the stencil runs, a few bytes per grid line), the iteration's vectors
// (4 doubles: 32 bytes) and the field (8 bytes), beside the preconditioner. Zones add the
// corner-zone coupling lists, cycles the copy of the previous field.
constexpr uint64_t kBytesPerNode = 40 + 32 + 8;
constexpr uint64_t kZoneBytesPerNode = 16;
constexpr uint64_t kCycleBytesPerNode = 8;
// Per calculation: the grid-line index of the matrix and what rounds the arrays up, which weigh
// only in the smallest models.
constexpr uint64_t kFixedBytes = 4096;

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<uint64_t> readNumber(const std::string& path)
{
    const std::string text = readWholeFile(path);
    unsigned long long v = 0;
    if (std::sscanf(text.c_str(), "%llu", &v) != 1) return std::nullopt;  // also "max": no limit
    return uint64_t(v);
}

/// What a limit leaves beside what is used of it; empty for no limit.
std::optional<uint64_t> room(std::optional<uint64_t> limit, uint64_t used)
{
    if (!limit) return std::nullopt;
    return *limit > used ? *limit - used : 0;
}

/// What the address-space limit of the process (RLIMIT_AS, `ulimit -v`) leaves beside the
/// address space it has mapped.
std::optional<uint64_t> addressSpaceRoom()
{
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    unsigned long long pages = 0;
    const std::string statm = readWholeFile("/proc/self/statm");
    if (std::sscanf(statm.c_str(), "%llu", &pages) != 1) pages = 0;
    return room(uint64_t(limit.rlim_cur), uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE)));
}

}  // namespace

std::optional<uint64_t> controlGroupRoom(std::string_view selfCgroup, const std::string& root)
{
    // Version 2: the line "0::PATH"; version 1: "ID:CONTROLLERS:PATH" with "memory" among the
    // controllers. The group's ancestors limit it too, and inside a container the path may name
    // the group as the host sees it while the container's own group is mounted at the root: so
    // every folder from the group's up to the root counts, where it has the files.
    std::optional<uint64_t> found;
    auto limitIn = [&](const std::string& base, std::string path, const char* limitFile, const char* usageFile) {
        for (;;) {
            const std::string folder = root + base + path;
            if (const auto limit = readNumber(folder + "/" + limitFile)) {
                const uint64_t left = *room(limit, readNumber(folder + "/" + usageFile).value_or(0));
                found = found ? std::min(*found, left) : left;
            }
            if (path.empty()) return;
            const size_t slash = path.find_last_of('/');
            path.resize(slash == std::string::npos ? 0 : slash);
        }
    };
    for (size_t at = 0; at < selfCgroup.size();) {
        const size_t end = std::min(selfCgroup.find('\n', at), selfCgroup.size());
        const std::string_view line = selfCgroup.substr(at, end - at);
        at = end + 1;
        const size_t first = line.find(':'),
                     second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        std::string path(line.substr(second + 1));
        if (path == "/") path.clear();
        if (line.substr(0, first) == "0" && controllers.empty()) {
            limitIn("", path, "memory.max", "memory.current");
        } else {
            bool memory = false;
            for (size_t c = 0; c <= controllers.size();) {
                const size_t comma = std::min(controllers.find(',', c), controllers.size());
                memory = memory || controllers.substr(c, comma - c) == "memory";
                c = comma + 1;
            }
            if (memory) limitIn("/memory", path, "memory.limit_in_bytes", "memory.usage_in_bytes");
        }
    }
    return found;
}

uint64_t gridBytes(int nx, int ny, int nz)
{
    const uint64_t cells = uint64_t(nx) * uint64_t(ny) * uint64_t(nz);
    const uint64_t points = uint64_t(nx + 1) * uint64_t(ny + 1) * uint64_t(nz + 1);
    return 2 * cells + 4 * points;
}

uint64_t calculationBytes(int64_t nodes, bool zones, bool cycles, int preconditioner)
{
    const uint64_t perNode =
        kBytesPerNode + (zones ? kZoneBytesPerNode : 0) + (cycles ? kCycleBytesPerNode : 0) +
        (preconditioner == kPreconditionerMultigrid ? kMultigridBytesPerNode : kIncompleteCholeskyBytesPerNode);
    return kFixedBytes + uint64_t(std::max<int64_t>(nodes, 0)) * perNode;
}

int64_t nodeCountLowerBound(const ModelStore& store)
{
    const int n[3] = {store.nx(), store.ny(), store.nz()};
    // A block's cells clipped to the grid, as plane ranges [lo, hi).
    auto clip = [&](const Block& b, int(&lo)[3], int(&hi)[3]) {
        const int from[3] = {b.x1, b.y1, b.z1}, to[3] = {b.x2, b.y2, b.z2};
        bool empty = false;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(from[a], n[a]);
            hi[a] = std::min(to[a], n[a]);
            empty = empty || lo[a] >= hi[a];
        }
        return !empty;
    };
    // A block of a conducting colour keeps its cells but those that later blocks of other
    // colour kinds paint over; each cell that stays has a node at its lowest corner, and a block
    // that keeps all its cells has a node at each of its corners.
    int64_t best = 0;
    for (const Block* b = store.blockBegin(); b != store.blockEnd(); ++b) {
        int lo[3], hi[3];
        if (!store.colours[b->colour].isMaterial() || !clip(*b, lo, hi)) continue;
        int64_t covered = 0;
        for (const Block* later = b + 1; later != store.blockEnd(); ++later) {
            int llo[3], lhi[3];
            if (store.colours[later->colour].isMaterial() || !clip(*later, llo, lhi)) continue;
            int64_t overlap = 1;
            for (int a = 0; a < 3; ++a) overlap *= std::max(0, std::min(hi[a], lhi[a]) - std::max(lo[a], llo[a]));
            covered += overlap;
        }
        const int64_t kept = covered == 0
                                 ? int64_t(hi[0] - lo[0] + 1) * int64_t(hi[1] - lo[1] + 1) * int64_t(hi[2] - lo[2] + 1)
                                 : int64_t(hi[0] - lo[0]) * int64_t(hi[1] - lo[1]) * int64_t(hi[2] - lo[2]) - covered;
        best = std::max(best, kept);
    }
    return best;
}

std::optional<uint64_t> parseMemAvailable(std::string_view meminfo)
{
    for (size_t at = 0; at < meminfo.size();) {
        const size_t end = std::min(meminfo.find('\n', at), meminfo.size());
        const std::string line(meminfo.substr(at, end - at));
        unsigned long long kb = 0;
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kb) == 1) return uint64_t(kb) * 1024;
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<uint64_t> availableMemory()
{
    std::optional<uint64_t> available = parseMemAvailable(readWholeFile("/proc/meminfo"));
    for (const std::optional<uint64_t> limit :
         {addressSpaceRoom(), controlGroupRoom(readWholeFile("/proc/self/cgroup"), "/sys/fs/cgroup")})
        if (limit) available = available ? std::min(*available, *limit) : *limit;
    return available;
}

std::string byteCountText(uint64_t bytes)
{
    const double gb = double(bytes) / 1e9;
    char text[32];
    if (gb >= 10)
        std::snprintf(text, sizeof text, "%.0f GB", gb);
    else if (gb >= 1)
        std::snprintf(text, sizeof text, "%.1f GB", gb);
    else
        std::snprintf(text, sizeof text, "%.0f MB", std::max(double(bytes) / 1e6, 1.0));
    return text;
}

std::optional<std::string> memoryRefusal(uint64_t needed, std::optional<uint64_t> available)
{
    if (!available || needed <= *available) return std::nullopt;
    return formatMessage(MsgOutOfMemory) + "\n" +
           formatMessage(MsgMemoryEstimate, {byteCountText(needed), byteCountText(*available)});
}

}  // namespace velda
