#pragma once
// The folder of the running executable, where the installation's data files lie.
#include <string>

namespace velda {

/// The folder of the program's executable (symbolic links resolved); the current folder when it
/// cannot be found.
std::string programFolder();

/// The Materials folder beside the program folder.
std::string materialsFolder(const std::string& programFolder);

}  // namespace velda
