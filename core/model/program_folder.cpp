/*
 * Locates the installation's folders from the running executable's path. A caller passes the
 * result of programFolder to dataFolder, and that folder on to materialsFolder or guideFile, which
 * share one placement rule. Apart from reading the executable's link and probing for data files,
 * the work is on path text, so a returned path need not exist.
 */
#include "core/model/program_folder.h"

#include <filesystem>

namespace velda {

namespace fs = std::filesystem;

namespace {

/// The file whose presence marks a folder of data files: every installation has the patterns.
bool holdsDataFiles(const fs::path& folder)
{
    // With an error code, a folder that cannot be examined counts as holding no data instead of
    // throwing.
    std::error_code ec;
    return fs::is_regular_file(folder / "Patterns.pat", ec) || fs::is_regular_file(folder / "Kerno.prm", ec);
}

}  // namespace

std::string programFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

std::string dataFolder(const std::string& programFolder)
{
    const fs::path program(programFolder);
    if (holdsDataFiles(program)) return programFolder;
    const fs::path clean = program.lexically_normal();
    // A trailing slash leaves an empty last name: "/usr/bin/" must become "/usr/bin" before the
    // comparison with "bin".
    const fs::path bin = clean.has_filename() ? clean : clean.parent_path();
    if (bin.filename() == "bin") {
        const fs::path shared = bin.parent_path() / "share" / "velda";
        std::error_code ec;
        if (fs::is_directory(shared, ec)) return shared.string();
    }
    return programFolder;
}

bool isSharedDataFolder(const std::string& folder)
{
    fs::path p = fs::path(folder).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    return p.filename() == "velda" && p.parent_path().filename() == "share";
}

namespace {

/// A folder of the installation: inside a shared data folder, else beside the data folder.
fs::path installationFolder(const std::string& dataFolder, const char* name)
{
    fs::path p = fs::path(dataFolder).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    // "build/bin" gives "build/Materials", but "/usr/share/velda" gives
    // "/usr/share/velda/Materials".
    return isSharedDataFolder(dataFolder) ? p / name : p.parent_path() / name;
}

}  // namespace

std::string materialsFolder(const std::string& dataFolder)
{
    return installationFolder(dataFolder, "Materials").string();
}

std::string guideFile(const std::string& dataFolder)
{
    return (installationFolder(dataFolder, "handleiding") / "index.html").string();
}

}  // namespace velda
