#pragma once
// Saving that never destroys the user's file: write a temporary file beside it, then rename.
#include <string>
#include <string_view>

namespace velda {

/// Writes `bytes` to `path` by way of a temporary file in the same folder, renamed into place
/// once it is complete. The file keeps the permissions of the file it replaces; a symbolic link
/// is followed, so the link stays. On failure the old file is untouched, the temporary file is
/// removed, `error` (when given) says why, and false is returned.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace velda
