#include "core/model/file_result.h"

namespace velda {

const std::string& FileResult::text() const
{
    static const std::string kNone;
    return messages.empty() ? kNone : messages.front().text;
}

std::string FileResult::textWithReason() const
{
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

FileResult FileResult::cannotOpen(const std::string& path, std::string reason)
{
    FileResult r;
    r.status = FileStatus::CannotOpen;
    r.path = path;
    r.reason = std::move(reason);
    r.add(MsgOpenFileFailed, {path});
    return r;
}

FileResult FileResult::cannotRead(const std::string& path, std::string reason)
{
    FileResult r;
    r.status = FileStatus::CannotOpen;
    r.path = path;
    r.add(MsgReadFileFailed, {path, reason});
    r.reason = std::move(reason);
    return r;
}

FileResult FileResult::formatError(const std::string& path, long line)
{
    FileResult r;
    r.status = FileStatus::FormatError;
    r.path = path;
    r.line = line;
    r.add(MsgFileLineError, {path, line});
    return r;
}

FileResult FileResult::cannotWrite(const std::string& path, std::string reason)
{
    FileResult r;
    r.status = FileStatus::CannotWrite;
    r.path = path;
    r.add(MsgSaveFileFailed, {path, reason});
    r.reason = std::move(reason);
    return r;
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
