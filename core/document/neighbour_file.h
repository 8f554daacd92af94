#pragma once
// The model file that Open Next and Open Previous go to: the neighbour of the open file in its
// folder's list of model files, going round at either end.
#include <string>

namespace velda {

/// The file after (`next`) or before the file at `path` among the readable, not hidden "*.vdt"
/// files of its folder (the extension in any capitals), sorted by name; after the last comes the
/// first and before the first the last. `path` is found by its name exactly, with case. The
/// answer is the absolute path of the neighbour, or `path` itself when its name is not in the
/// list or the folder cannot be listed.
std::string neighbourModelFile(const std::string& path, bool next);

}  // namespace velda
