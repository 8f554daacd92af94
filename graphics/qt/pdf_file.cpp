#include "graphics/qt/pdf_file.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <cerrno>

#include "core/model/atomic_file.h"
#include "core/model/messages.h"

namespace velda {

namespace {
/// The save message with the reason in the program's Dutch when the system said why (errno), else
/// in Qt's words.
QString saveFailed(const QString& path, const QFileDevice& file, int errnoValue)
{
    const std::string why = errnoValue != 0 ? fileErrorReason(errnoValue) : file.errorString().toStdString();
    return QString::fromStdString(formatMessage(MsgSaveFileFailed, {path.toStdString(), why}));
}
}  // namespace

bool writePdfAtomically(const QString& path, const QString& title,
                        const std::function<bool(QPagedPaintDevice&, QString* error)>& draw, QString* error)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = saveFailed(path, file, errno);
        return false;
    }
    bool drawn;
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("VELDA"));
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter));
        drawn = draw(writer, error);
    }  // the writer finishes the document when it goes
    if (!drawn) {
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        if (error) *error = saveFailed(path, file, errno);
        return false;
    }
    return true;
}

}  // namespace velda
