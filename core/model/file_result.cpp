/*
 * Builds the results of file actions, with a status and formatted messages, and passes them on to
 * a message sink. The named failures go through one shared helper or the general failure builder.
 * Callers then read the first message as the text, or show all messages in the order they were
 * added.
 */
#include "core/model/file_result.h"

namespace velda {

const std::string& FileResult::text() const
{
    // The text is returned by reference, so the empty one must outlive the call.
    static const std::string kNone;
    return messages.empty() ? kNone : messages.front().text;
}

std::string FileResult::textWithReason() const
{
    // Just the cannot-open message gets the reason appended; a read failure has the same status
    // but already passes its reason to the message.
    if (status == FileStatus::CannotOpen && messageId() == MsgOpenFileFailed && !reason.empty())
        return text() + "\n(" + reason + ")";
    return text();
}

FileResult& FileResult::add(int id, std::initializer_list<MessageArg> args)
{
    messages.push_back(Message{id, formatMessage(id, args)});
    return *this;
}

FileResult& FileResult::addText(int id, std::string text)
{
    messages.push_back(Message{id, std::move(text)});
    return *this;
}

namespace {
/// A failure of a file whose message names it and, when `withReason`, says why.
FileResult fileFailure(FileStatus status, int id, const std::string& path, std::string reason, bool withReason)
{
    FileResult r;
    r.status = status;
    r.path = path;
    if (withReason)
        r.add(id, {path, reason});
    else
        r.add(id, {path});
    // Moved last, because building the message above still needs the reason.
    r.reason = std::move(reason);
    return r;
}
}  // namespace

FileResult FileResult::cannotOpen(const std::string& path, std::string reason)
{
    return fileFailure(FileStatus::CannotOpen, MsgOpenFileFailed, path, std::move(reason), false);
}

FileResult FileResult::cannotRead(const std::string& path, std::string reason)
{
    return fileFailure(FileStatus::CannotOpen, MsgReadFileFailed, path, std::move(reason), true);
}

FileResult FileResult::formatError(const std::string& path, long line)
{
    FileResult r = failure(FileStatus::FormatError, MsgFileLineError, {path, line});
    r.path = path;
    r.line = line;
    return r;
}

FileResult FileResult::cannotWrite(const std::string& path, std::string reason)
{
    return fileFailure(FileStatus::CannotWrite, MsgSaveFileFailed, path, std::move(reason), true);
}

FileResult FileResult::failure(FileStatus status, int id, std::initializer_list<MessageArg> args)
{
    FileResult r;
    r.status = status;
    r.add(id, args);
    return r;
}

void MessageSink::showResult(const FileResult& result)
{
    for (const Message& m : result.messages) show(m.id, m.text);
}

}  // namespace velda
