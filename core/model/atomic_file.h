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

/// Where a writer's output goes.
enum class OutputKind {
    File,     ///< a regular file, or none yet (symbolic links followed): replaced through a temporary file
    Stream,   ///< an existing character device or FIFO (/dev/null, /dev/stdout, a terminal, a pipe): written in place
    Refused,  ///< a block device, a socket or another special file: never written
};

/// The kind of output `path` leads to. A device or FIFO is never replaced by a regular file:
/// it is written in place, as a shell redirection would.
OutputKind outputKind(const std::string& path);

/// A file written completely to a temporary file beside its target and not yet renamed into
/// place, so that several files can be written first and then replaced together. The temporary
/// file is removed when the object goes without `commit`. An output that is a stream
/// (`OutputKind::Stream`) is written in place by `write`, and `commit` has nothing left to do.
/// Temporary files of the same target that an ended process left (older than an hour, ours) are
/// removed by the next write.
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
    /// The output was a stream, written in place.
    bool inPlace() const { return m_inPlace; }

private:
    FileResult fail(int errnoValue) const;
    FileResult writeInPlace(std::string_view bytes);
    std::string m_path, m_target, m_temporary;
    bool m_inPlace = false;
};

/// Writes `bytes` to `path` by way of a temporary file in the same folder, renamed into place
/// once it is complete. The file keeps the permissions of the file it replaces; a symbolic link
/// is followed, so the link stays. On failure the old file is untouched, the temporary file is
/// removed, and the result is cannot write (message 1004) with the reason in Dutch (`fileErrorReason`).
/// A device or FIFO is written in place; a block device or socket is refused.
FileResult writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace velda
