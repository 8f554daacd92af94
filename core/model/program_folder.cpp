/*
 * Finds the executable by resolving the Linux link /proc/self/exe, and derives the folder beside
 * it by path arithmetic alone.
 */
#include "core/model/program_folder.h"

#include <filesystem>

namespace velda {

std::string programFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

std::string materialsFolder(const std::string& programFolder)
{
    // For example, /opt/velda/bin gives /opt/velda/Materials.
    return (std::filesystem::path(programFolder).parent_path() / "Materials").string();
}

}  // namespace velda
