#pragma once
// The folder of the running executable, and the folder of the installation's data files.
//
// A build tree and a private installation keep the data files (Kerno.prm, the palettes,
// Patterns.pat) beside the executables and the Materials folder beside the program folder:
// build/bin and build/Materials. A system installation keeps the executables in PREFIX/bin and
// every data file in PREFIX/share/velda, with the material databases in its Materials folder;
// that folder is the package's and is only read: the parameter file is written to the user's
// configuration folder instead.
#include <string>

namespace velda {

/// The folder of the program's executable (symbolic links resolved); the current folder when it
/// cannot be found.
std::string programFolder();

/// The folder of the data files for a program in `programFolder`: the program folder itself
/// when it holds them (a build tree), else PREFIX/share/velda when the program folder is
/// PREFIX/bin and that folder exists, else the program folder.
std::string dataFolder(const std::string& programFolder);

/// Whether `folder` is a system installation's data folder (a folder velda in a folder share),
/// which the program never writes to.
bool isSharedDataFolder(const std::string& folder);

/// The material databases' folder: the Materials folder inside a shared data folder, else the
/// Materials folder beside `dataFolder`.
std::string materialsFolder(const std::string& dataFolder);

/// The first page of the user guide (handleiding/index.html), placed as the Materials folder.
std::string guideFile(const std::string& dataFolder);

}  // namespace velda
