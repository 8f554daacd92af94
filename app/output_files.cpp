/*
 * Prints to a chosen path so that an existing file there stays whole until the new one is
 * complete, and reports print failures. The kind of the target decides the route: streams are
 * written directly, refused targets return at once, and ordinary files go through a temporary file
 * and a rename.
 */
#include "app/output_files.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/model/atomic_file.h"
#include "core/model/messages.h"

namespace velda {

FileResult printToFileAtomically(QPrinter& printer, const QString& path,
                                 const std::function<FileResult(QPagedPaintDevice&)>& draw)
{
    // A device or FIFO is printed into in place and never replaced by a regular file.
    const std::string name = QFile::encodeName(path).toStdString();
    switch (outputKind(name)) {
    case OutputKind::Stream: {
        printer.setOutputFileName(path);
        return draw(printer);
    }
    case OutputKind::Refused: return FileResult::cannotWrite(name, fileErrorReason(ENOTBLK));
    case OutputKind::File: break;
    }
    const QFileInfo target(path);
    // The temporary file lies in the target's own folder, since a rename cannot cross file
    // systems.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) return FileResult::cannotWrite(path.toStdString(), temp.errorString().toStdString());
    // Closed so that the printer can write under this name; the file itself remains until `temp`
    // is destroyed.
    temp.close();
    printer.setOutputFileName(temp.fileName());
    FileResult drawn = draw(printer);
    // Put back before the result is looked at, so the printer does not keep the temporary name
    // after a failure either.
    printer.setOutputFileName(path);
    if (!drawn.ok()) return drawn;  // the temporary file goes with `temp`
    // rename replaces the old file in one step.
    QFile::setPermissions(temp.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return FileResult::cannotWrite(path.toStdString(), std::strerror(errno));
    // After the rename nothing is left under the temporary name for `temp` to remove.
    temp.setAutoRemove(false);
    return FileResult::done(path.toStdString());
}

void showPrintFailure(MessageSink& sink, const FileResult& result)
{
    if (result.ok()) return;
    if (result.messages.empty()) return sink.showMessage(MsgPrintFailed);
    sink.showResult(result);
}

}  // namespace velda
