#include "core/model/program_folder.h"

#include <filesystem>

namespace velda {

namespace fs = std::filesystem;

namespace {

/// The file whose presence marks a folder of data files: every installation has the patterns.
bool holdsDataFiles(const fs::path& folder)
{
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

std::string materialsFolder(const std::string& dataFolder)
{
    fs::path p = fs::path(dataFolder).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    if (isSharedDataFolder(dataFolder)) return (p / "Materials").string();
    return (p.parent_path() / "Materials").string();
}

}  // namespace velda
