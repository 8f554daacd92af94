#include "core/model/large_vector.h"

#include <cstdint>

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

}  // namespace velda
