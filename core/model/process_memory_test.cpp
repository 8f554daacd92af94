#include "core/model/process_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace velda;

namespace {

constexpr uint64_t kMB = 1024 * 1024;

// 64 MB written page by page, so that it is resident.
std::unique_ptr<char[]> touchedBlock()
{
    auto block = std::make_unique<char[]>(64 * kMB);
    std::memset(block.get(), 1, 64 * kMB);
    return block;
}

}  // namespace

TEST(ProcessMemory, ResidentSizeFollowsWrittenMemoryAndStaysWithinThePeak)
{
    const uint64_t before = residentMemoryBytes();
    ASSERT_GT(before, 0u);
    auto block = touchedBlock();
    const uint64_t during = residentMemoryBytes();
    EXPECT_GE(during, before + 48 * kMB);
    EXPECT_GE(peakMemoryBytes(), during);
    EXPECT_EQ(block[64 * kMB - 1], 1);
}

TEST(ProcessMemory, AResetPeakStartsAtTheResidentSize)
{
    // Freed memory goes back to the system in a normal build (a sanitizer's allocator may keep
    // it, and the resident size with it): the new peak is the resident size then, not the old peak.
    touchedBlock().reset();
    if (!resetPeakMemory()) GTEST_SKIP() << "the kernel does not let the peak be reset";
    const uint64_t peak = peakMemoryBytes();
    const uint64_t resident = residentMemoryBytes();
    EXPECT_LE(peak, resident + 4 * kMB);
    EXPECT_GE(peak + 4 * kMB, resident);
}
