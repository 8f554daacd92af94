#include "graphics/qt/pdf_file.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace velda {

bool writePdfAtomically(const QString& path, const QString& title,
                        const std::function<bool(QPagedPaintDevice&, QString* error)>& draw, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("Openen bestand %1 mislukt (%2)").arg(path, file.errorString());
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
        if (error) *error = QStringLiteral("Schrijven van %1 mislukt (%2)").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace velda
