#include "core/model/large_vector.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace velda {

namespace {
constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
/// Below this an array gains little and the advice would split the allocator's mappings.
constexpr size_t kLeastBytes = size_t(8) << 20;
}  // namespace

void adviseHugePages(void* data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!data || bytes < kLeastBytes) return;
    const uintptr_t begin = (uintptr_t(data) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~(kHugePage - 1);
    // A refusal (no huge pages in this kernel) leaves ordinary pages, which work as well.
    if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void touchLargeStorage(void* data, size_t bytes)
{
    adviseHugePages(data, bytes);
    if (!data || bytes < kLeastBytes) return;
    constexpr size_t kPage = 4096, kSlice = size_t(4) << 20;
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, bytes / kSlice);
    auto touch = [&](size_t t) {
        char* p = static_cast<char*>(data);
        const size_t first = bytes * t / threads, last = bytes * (t + 1) / threads;
        for (size_t b = first; b < last; b += kPage) p[b] = 0;
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(touch, t);
        } catch (const std::system_error&) {  // no thread to be had: this one does that share
            touch(t);
        }
    }
    touch(0);
    for (std::thread& th : pool) th.join();
}

}  // namespace velda
