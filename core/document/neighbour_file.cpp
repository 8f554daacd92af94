#include "core/document/neighbour_file.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace velda {

namespace {

namespace fs = std::filesystem;

bool isModelFileName(const std::string& name)
{
    static constexpr char kExtension[] = ".vdt";
    constexpr size_t n = sizeof kExtension - 1;
    if (name.empty() || name[0] == '.' || name.size() < n) return false;  // hidden files are not listed
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != kExtension[i]) return false;
    return true;
}

/// The model files of a folder by name; empty when it cannot be listed.
std::vector<std::string> modelFileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!isModelFileName(name)) continue;
        std::error_code typeError;
        // A link to a model file counts as one; a file the user may not read does not.
        if (!fs::is_regular_file(it->path(), typeError) || ::access(it->path().c_str(), R_OK) != 0) continue;
        names.push_back(std::move(name));
    }
    if (ec) return {};
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string neighbourModelFile(const std::string& path, bool next)
{
    std::error_code ec;
    const fs::path file = fs::absolute(fs::path(path), ec).lexically_normal();
    if (ec || !file.has_filename()) return path;
    const fs::path folder = file.parent_path();
    const std::vector<std::string> names = modelFileNames(folder);
    const auto found = std::find(names.begin(), names.end(), file.filename().string());
    if (found == names.end()) return path;
    const size_t n = names.size(), i = size_t(found - names.begin());
    return (folder / names[next ? (i + 1) % n : (i + n - 1) % n]).string();
}

}  // namespace velda
