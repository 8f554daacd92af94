#pragma once
// Saving that never destroys the user's file: write a temporary file beside it, then rename.
#include <string>
#include <string_view>

#include "core/model/file_result.h"

namespace velda {

/// The file a save to `path` writes: a symbolic link is followed to the file it names, also when
/// that file does not exist yet, so that a save keeps the link. Other paths come back as they are.
/// Empty when the links go round in a loop.
std::string resolvedFilePath(const std::string& path);

/// Why a file operation failed, in the program's Dutch ("de schijf is vol"), from an errno value.
std::string fileErrorReason(int errnoValue);

/// A file written completely to a temporary file beside its target and not yet renamed into
/// place, so that several files can be written first and then replaced together. The temporary
/// file is removed when the object goes without `commit`.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() { abandon(); }

    /// Writes `bytes` to a temporary file beside the file `path` leads to (links followed) and
    /// flushes it to the disk. The file keeps the permissions of the file it will replace. On
    /// failure nothing is left behind and the result is cannot write (message 1004 naming `path`)
    /// with the reason.
    FileResult write(const std::string& path, std::string_view bytes);
    /// Renames the temporary file over the target; cannot write as `write` when that fails.
    FileResult commit();
    /// Removes the temporary file, if any.
    void abandon();

    /// The path of the file that `commit` replaces.
    const std::string& target() const { return m_target; }

private:
    FileResult fail(int errnoValue) const;
    std::string m_path, m_target, m_temporary;
};

/// Writes `bytes` to `path` by way of a temporary file in the same folder, renamed into place
/// once it is complete. The file keeps the permissions of the file it replaces; a symbolic link
/// is followed, so the link stays. On failure the old file is untouched, the temporary file is
/// removed, and the result is cannot write (message 1004) with the reason in Dutch (`fileErrorReason`).
FileResult writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace velda
