#include "core/solver/memory_estimate.h"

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

// Per unknown: the matrix (diagonal, three lower and two mirrored upper couplings, four neighbour
// columns, right-hand side: 72 bytes), the iteration's vectors and boundary flows (4 doubles and
// 1 float: 36 bytes) and the field (8 bytes), beside the preconditioner. Zones add the
// corner-zone coupling lists, cycles the copy of the previous field.
constexpr uint64_t kBytesPerNode = 72 + 36 + 8;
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

/// What the memory limit of the process's control group (version 2) leaves, when it has one.
std::optional<uint64_t> controlGroupRoom()
{
    const std::string self = readWholeFile("/proc/self/cgroup");
    const size_t at = self.find("0::");
    if (at == std::string::npos) return std::nullopt;
    std::string path = self.substr(at + 3, self.find('\n', at) - at - 3);
    const std::string folder = "/sys/fs/cgroup" + (path == "/" ? std::string() : path);
    const auto limit = readNumber(folder + "/memory.max");
    if (!limit) return std::nullopt;
    const uint64_t used = readNumber(folder + "/memory.current").value_or(0);
    return *limit > used ? *limit - used : 0;
}

}  // namespace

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
    int64_t best = 0;
    for (const Block* b = store.blockBegin(); b != store.blockEnd(); ++b) {
        int lo[3], hi[3];
        if (!store.colours[b->colour].isMaterial() || !clip(*b, lo, hi)) continue;
        bool overlapped = false;
        for (const Block* later = b + 1; later != store.blockEnd() && !overlapped; ++later) {
            int llo[3], lhi[3];
            if (!clip(*later, llo, lhi)) continue;
            overlapped = true;
            for (int a = 0; a < 3; ++a) overlapped = overlapped && llo[a] < hi[a] && lo[a] < lhi[a];
        }
        if (!overlapped)
            best = std::max(best, int64_t(hi[0] - lo[0] + 1) * int64_t(hi[1] - lo[1] + 1) * int64_t(hi[2] - lo[2] + 1));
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
    if (const auto room = controlGroupRoom()) available = available ? std::min(*available, *room) : *room;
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
