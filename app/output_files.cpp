#include "app/output_files.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/model/messages.h"

namespace velda {

bool printToFileAtomically(QPrinter& printer, const QString& path,
                           const std::function<bool(QPagedPaintDevice&, QString* error)>& draw, QString* error)
{
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        if (error)
            *error = QString::fromStdString(
                formatMessage(MsgSaveFileFailed, {path.toStdString(), temp.errorString().toStdString()}));
        return false;
    }
    temp.close();
    printer.setOutputFileName(temp.fileName());
    const bool drawn = draw(printer, error);
    printer.setOutputFileName(path);
    if (!drawn) return false;  // the temporary file goes with `temp`
    // rename replaces the old file in one step.
    QFile::setPermissions(temp.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        if (error)
            *error =
                QString::fromStdString(formatMessage(MsgSaveFileFailed, {path.toStdString(), std::strerror(errno)}));
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}

void showPrintFailure(MessageSink& sink, const QString& error)
{
    if (error.isEmpty()) return sink.showMessage(MsgPrintFailed);
    const std::string text = error.toStdString();
    for (const int id : {MsgPrintFailed, MsgNewPageFailed})
        if (text == messageText(id)) return sink.show(id, text);
    sink.show(MsgSaveFileFailed, text);
}

}  // namespace velda
