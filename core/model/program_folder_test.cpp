/*
 * Checks the folder rules against real folders in a scratch tree, since dataFolder looks at the
 * disk. Each test starts from a freshly built tree and turns relative names into full paths with
 * at(). The expected values are compared as text, so the separators must match too.
 */
#include "core/model/program_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace velda {
namespace {

namespace fs = std::filesystem;

/// A scratch folder with the layouts of a build tree and of a system installation.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's tree.
        root = fs::temp_directory_path() / ("velda_folders_" + std::to_string(::getpid()));
        // A run that was cut short may have left a folder under the same process id.
        fs::remove_all(root);
        fs::create_directories(root / "build/bin");
        fs::create_directories(root / "build/Materials");
        std::ofstream(root / "build/bin/Patterns.pat") << "x";
        fs::create_directories(root / "usr/bin");
        fs::create_directories(root / "usr/share/velda/Materials");
        std::ofstream(root / "usr/share/velda/Patterns.pat") << "x";
        fs::create_directories(root / "opt/tool/bin");
        fs::create_directories(root / "elsewhere");
    }
    void TearDown() override { fs::remove_all(root); }
    std::string at(const char* relative) const { return (root / relative).string(); }
    fs::path root;
};

TEST_F(ProgramFolderTest, BuildTreeKeepsItsDataBesideTheProgram)
{
    EXPECT_EQ(dataFolder(at("build/bin")), at("build/bin"));
    EXPECT_FALSE(isSharedDataFolder(at("build/bin")));
    EXPECT_EQ(materialsFolder(at("build/bin")), at("build/Materials"));
    // SetUp makes no handleiding folder: the path is composed without looking at the disk.
    EXPECT_EQ(guideFile(at("build/bin")), at("build/handleiding/index.html"));
}

TEST_F(ProgramFolderTest, SystemInstallationReadsShareVelda)
{
    EXPECT_EQ(dataFolder(at("usr/bin")), at("usr/share/velda"));
    // The trailing slash is dropped on the way to the shared folder.
    EXPECT_EQ(dataFolder(at("usr/bin/")), at("usr/share/velda"));
    EXPECT_TRUE(isSharedDataFolder(at("usr/share/velda")));
    EXPECT_TRUE(isSharedDataFolder(at("usr/share/velda/")));
    EXPECT_EQ(materialsFolder(at("usr/share/velda")), at("usr/share/velda/Materials"));
    EXPECT_EQ(guideFile(at("usr/share/velda/")), at("usr/share/velda/handleiding/index.html"));
}

TEST_F(ProgramFolderTest, WithoutDataAnywhereTheProgramFolderStays)
{
    // A bin folder without share/velda, and a folder that is no bin folder at all.
    EXPECT_EQ(dataFolder(at("opt/tool/bin")), at("opt/tool/bin"));
    EXPECT_EQ(dataFolder(at("elsewhere")), at("elsewhere"));
    EXPECT_FALSE(isSharedDataFolder(at("elsewhere")));
    // Both names must match: here the last one is "share", and below the parent is "usr".
    EXPECT_FALSE(isSharedDataFolder("/usr/share"));
    EXPECT_FALSE(isSharedDataFolder("/usr/velda"));
}

}  // namespace
}  // namespace velda
