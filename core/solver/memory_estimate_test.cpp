#include "core/solver/memory_estimate.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/model/model_store.h"
#include "core/solver/multigrid_preconditioner.h"
#include "core/solver/solver_test_support.h"

namespace velda {
namespace {

TEST(MemoryEstimate, MemAvailableFromMeminfo)
{
    const std::pair<std::string, std::optional<uint64_t>> cases[] = {
        {"MemTotal:       24576000 kB\nMemFree:         1000 kB\nMemAvailable:   20000000 kB\nBuffers: 1 kB\n",
         uint64_t(20000000) * 1024},
        {"MemAvailable: 7 kB", uint64_t(7 * 1024)},
        {"MemTotal: 24576000 kB\nMemFree: 1000 kB\n", std::nullopt},  // a kernel without the field
        {"MemAvailable: many kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(parseMemAvailable(text), bytes) << text;
    // This machine says how much it has.
    EXPECT_GT(availableMemory().value_or(1), 0u);
}

TEST(MemoryEstimate, ControlGroupLimitsOfBothVersions)
{
    // A mounted hierarchy of our own: version 2 groups at the root, version 1 under memory/.
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "velda_cgroup_test";
    fs::remove_all(root);
    auto put = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text << "\n";
    };
    put("user.slice/memory.max", "max");
    put("user.slice/app/memory.max", "3000000000");
    put("user.slice/app/memory.current", "1000000000");
    put("tight/memory.max", "500");
    put("tight/memory.current", "800");  // over its limit: nothing left
    put("outer/memory.max", "2000000000");
    put("outer/memory.current", "1500000000");
    put("outer/inner/memory.max", "max");
    put("memory/memory.limit_in_bytes", "9223372036854771712");  // version 1 without a limit
    put("memory/docker/abc/memory.limit_in_bytes", "1073741824");
    put("memory/docker/abc/memory.usage_in_bytes", "73741824");
    put("memory/memory.usage_in_bytes", "5000000000");
    const std::string r = root.string();
    const std::pair<std::string, std::optional<uint64_t>> cases[] = {
        {"0::/user.slice/app\n", uint64_t(2000000000)},
        {"0::/tight\n", uint64_t(0)},
        {"0::/outer/inner\n", uint64_t(500000000)},  // the parent's limit holds
        {"0::/\n", std::nullopt},                    // the root has no limit
        {"0::/not/mounted\n", std::nullopt},
        {"12:cpu,cpuacct:/docker/abc\n11:memory:/docker/abc\n1:name=systemd:/docker/abc\n", uint64_t(1000000000)},
        {"4:memory:/\n", uint64_t(9223372036854771712ull - 5000000000ull)},
        {"", std::nullopt},
        {"garbage without colons\n0:\n", std::nullopt},
    };
    for (const auto& [self, left] : cases) EXPECT_EQ(controlGroupRoom(self, r), left) << self;
    fs::remove_all(root);
}

TEST(MemoryEstimate, TheAddressSpaceLimitCounts)
{
    // Half a gigabyte more address space than the process has mapped: about that is available.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    unsigned long long pages = 0;
    {
        std::ifstream statm("/proc/self/statm");
        statm >> pages;
    }
    const uint64_t mapped = uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE));
    const uint64_t extra = uint64_t(512) << 20;
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < mapped + 2 * extra) GTEST_SKIP() << "a hard limit";
    struct rlimit tight = saved;
    tight.rlim_cur = mapped + extra;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    const std::optional<uint64_t> available = availableMemory();
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
    ASSERT_TRUE(available);
    EXPECT_LE(*available, extra);
    EXPECT_GT(*available, extra / 2);
}

TEST(MemoryEstimate, GridsAndWorkArrays)
{
    EXPECT_EQ(gridBytes(2, 3, 4), 2u * 24 + 4u * 60);
    EXPECT_EQ(calculationBytes(1000, false, false), 4096u + 112000u);
    EXPECT_EQ(calculationBytes(1000, true, true), 4096u + 136000u);
    // Multigrid in place of the factor: its levels, and not the factor's 32 bytes per node.
    EXPECT_EQ(calculationBytes(1000, false, false, kPreconditionerMultigrid),
              4096u + 80000u + 1000u * kMultigridBytesPerNode);
    // 1000³ cells as the default capacities allow: about 6 GB of grids and 112 GB of work.
    EXPECT_EQ(gridBytes(1000, 1000, 1000), 2000000000ull + 4ull * 1003003001ull);
    EXPECT_EQ(calculationBytes(int64_t(1001) * 1001 * 1001, false, false), 4096ull + 112ull * 1003003001ull);
}

TEST(MemoryEstimate, NodeCountLowerBoundFromTheBlocks)
{
    ModelStore s;
    s.resetModel(ParameterSet{});
    test::setWidths(s, test::uniform(10, 1), test::uniform(10, 1), test::uniform(10, 1));
    test::material(s, 5, 1);
    test::material(s, 6, 0);  // a material conducts nothing, but has nodes all the same
    test::environment(s, 1, 20, 8);
    struct Case {
        std::vector<Block> blocks;
        int64_t bound;
    };
    const Case cases[] = {
        {{{5, 0, 2, 0, 3, 0, 4}}, 3 * 4 * 5},
        {{{5, 0, 2, 0, 3, 0, 4}, {1, 1, 2, 0, 1, 0, 1}}, 2 * 3 * 4 - 1},  // a later block takes a cell
        {{{5, 0, 2, 0, 3, 0, 4}, {6, 1, 2, 0, 1, 0, 1}}, 3 * 4 * 5},      // a material one takes none
        {{{5, 0, 2, 0, 3, 0, 4}, {1, 0, 2, 0, 3, 0, 4}}, 0},              // all of it
        {{{5, 0, 2, 0, 3, 0, 4}, {1, 2, 3, 0, 3, 0, 4}}, 3 * 4 * 5},      // one that only touches it
        {{{6, 0, 10, 0, 10, 0, 10}, {1, 0, 1, 0, 1, 0, 1}, {5, 4, 6, 0, 1, 0, 1}}, 1000 - 1},
        // A cube inside environment layers on all six faces: all but the faces' cells.
        {{{5, 0, 10, 0, 10, 0, 10},
          {1, 0, 1, 0, 10, 0, 10},
          {1, 9, 10, 0, 10, 0, 10},
          {1, 0, 10, 0, 1, 0, 10},
          {1, 0, 10, 9, 10, 0, 10},
          {1, 0, 10, 0, 10, 0, 1},
          {1, 0, 10, 0, 10, 9, 10}},
         1000 - 600},
        {{{1, 0, 10, 0, 10, 0, 10}}, 0},        // no material
        {{{5, 8, 20, 0, 1, 0, 1}}, 3 * 2 * 2},  // clipped to the grid
        {{{5, 3, 3, 0, 1, 0, 1}}, 0},           // no cells
    };
    for (const Case& c : cases) {
        s.blockCount = 0;
        for (const Block& b : c.blocks) s.blocks[s.blockCount++] = b;
        EXPECT_EQ(nodeCountLowerBound(s), c.bound) << c.blocks.size() << " blocks, first " << int(c.blocks[0].colour);
    }
}

TEST(MemoryEstimate, RefusalSaysHowMuchIsNeededAndAvailable)
{
    const uint64_t need = gridBytes(1000, 1000, 1000) + calculationBytes(int64_t(1001) * 1001 * 1001, false, false);
    EXPECT_EQ(memoryRefusal(need, uint64_t(16e9)),
              "Onvoldoende geheugen\nDe berekening vraagt ongeveer 118 GB geheugen; er is 16 GB beschikbaar.");
    EXPECT_EQ(memoryRefusal(uint64_t(2.5e9), uint64_t(900e6)),
              "Onvoldoende geheugen\nDe berekening vraagt ongeveer 2.5 GB geheugen; er is 900 MB beschikbaar.");
    EXPECT_EQ(memoryRefusal(100, 100), std::nullopt);
    EXPECT_EQ(memoryRefusal(uint64_t(1e15), std::nullopt), std::nullopt);  // unknown: the calculation tries
    EXPECT_EQ(byteCountText(0), "1 MB");
    EXPECT_EQ(byteCountText(uint64_t(9.96e9)), "10.0 GB");
}

}  // namespace
}  // namespace velda
