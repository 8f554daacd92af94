#pragma once
// What reading or writing one of the program's files came to: done, or why not, with the
// messages that tell the user, identified by their numbers.
#include <string>
#include <vector>

#include "core/model/messages.h"

namespace velda {

enum class FileStatus {
    Done,         ///< read or written completely
    CannotOpen,   ///< the file cannot be opened or read (missing, no permission, a folder)
    FormatError,  ///< a line (or a JSON value) breaks the rules of its format, or the program's limits
    BadChecksum,  ///< the file reads, but its checksum does not match what it holds
    CannotWrite,  ///< the file cannot be written, or the data cannot be written as this file
};

/// The outcome of a reader or writer of the program's files. Readers and writers show nothing
/// themselves; the caller hands the result to a MessageSink (`MessageSink::showResult`), so that
/// the program, velda-cli and the tests tell the same story.
class FileResult {
public:
    FileStatus status = FileStatus::Done;
    std::string path;      ///< the file, as named in the messages
    long line = 0;         ///< a format error: the number of the line (from 1); 0 when not a line
    std::string jsonPath;  ///< a format error in JSON: the path of the value ("/colours/0/lamb")
    std::string reason;    ///< cannot open, cannot write: why, in the program's Dutch
    /// The messages the program shows for this outcome, in order; empty when done. Some outcomes
    /// show more than one (a format error and then the checksum, a limit and then its value).
    std::vector<Message> messages;

    bool ok() const { return status == FileStatus::Done; }
    explicit operator bool() const { return ok(); }
    /// The number of the first message, 0 when there is none.
    int messageId() const { return messages.empty() ? 0 : messages.front().id; }
    /// The text of the first message, empty when there is none.
    const std::string& text() const;
    /// The first message with the reason on a line of its own when the message does not hold it
    /// already (cannot open: "Openen bestand %s mislukt" does not say why); for a terminal.
    std::string textWithReason() const;

    /// Adds a message (message `id` with its placeholders filled).
    FileResult& add(int id, std::initializer_list<MessageArg> args = {});
    /// Adds a message whose text is given.
    FileResult& addText(int id, std::string text);

    /// Done, with the file (when given).
    static FileResult done(std::string path = {})
    {
        FileResult r;
        r.path = std::move(path);
        return r;
    }
    /// A file that cannot be opened: message 292 with the path; `reason` says why.
    static FileResult cannotOpen(const std::string& path, std::string reason);
    /// A file that was opened and then could not be read: message 1006 with the path and reason.
    static FileResult cannotRead(const std::string& path, std::string reason);
    /// Line `line` of the file breaks its format: message 293 with the path and line number.
    static FileResult formatError(const std::string& path, long line);
    /// A file that cannot be written: message 1004 with the path and reason.
    static FileResult cannotWrite(const std::string& path, std::string reason);
    /// A failure of `status` whose only message is message `id` with its placeholders filled.
    static FileResult failure(FileStatus status, int id, std::initializer_list<MessageArg> args = {});
};

}  // namespace velda
