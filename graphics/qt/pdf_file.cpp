#include "graphics/qt/pdf_file.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <cerrno>

#include "core/model/atomic_file.h"

namespace velda {

namespace {
/// The save failure with the reason in the program's Dutch when the system said why (errno), else
/// in Qt's words.
FileResult saveFailed(const QString& path, const QFileDevice& file, int errnoValue)
{
    std::string why = errnoValue != 0 ? fileErrorReason(errnoValue) : file.errorString().toStdString();
    return FileResult::cannotWrite(path.toStdString(), std::move(why));
}
}  // namespace

QPageLayout defaultPdfLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

FileResult writePdfAtomically(const QString& path, const QString& title,
                              const std::function<FileResult(QPagedPaintDevice&)>& draw, const QPageLayout& layout,
                              int dpi)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) return saveFailed(path, file, errno);
    FileResult drawn;
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("VELDA"));
        writer.setResolution(dpi);
        writer.setPageLayout(layout);
        drawn = draw(writer);
    }  // the writer finishes the document when it goes
    if (!drawn.ok()) {
        file.cancelWriting();
        return drawn;
    }
    errno = 0;
    if (!file.commit()) return saveFailed(path, file, errno);
    return FileResult::done(path.toStdString());
}

}  // namespace velda
