#include "graphics/qt/pdf_file.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include "core/model/messages.h"

namespace velda {

namespace {
QString saveFailed(const QString& path, const QString& why)
{
    return QString::fromStdString(formatMessage(MsgSaveFileFailed, {path.toStdString(), why.toStdString()}));
}
}  // namespace

bool writePdfAtomically(const QString& path, const QString& title,
                        const std::function<bool(QPagedPaintDevice&, QString* error)>& draw, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = saveFailed(path, file.errorString());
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
    if (!file.commit()) {
        if (error) *error = saveFailed(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace velda
