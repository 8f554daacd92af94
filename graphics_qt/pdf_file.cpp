#include "graphics_qt/pdf_file.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/model/atomic_file.h"

namespace velda {

QPageLayout defaultPdfLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

FileResult writePdfAtomically(const QString& path, const QString& title,
                              const std::function<FileResult(QPagedPaintDevice&)>& draw, const QPageLayout& layout,
                              int dpi)
{
    // The document is made in memory and written as any other file: through a temporary file
    // renamed into place, or in place into a device or FIFO, which is never replaced. A folder
    // that cannot take the file is found before the pages are drawn.
    const std::string name = QFile::encodeName(path).toStdString();
    if (const OutputKind kind = outputKind(name); kind == OutputKind::Refused) {
        return FileResult::cannotWrite(name, fileErrorReason(ENOTBLK));
    } else if (kind == OutputKind::File) {
        const std::string target = resolvedFilePath(name);
        const size_t slash = target.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
        if (::access(folder.c_str(), W_OK | X_OK) != 0) return FileResult::cannotWrite(name, fileErrorReason(errno));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FileResult drawn;
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("VELDA"));
        writer.setResolution(dpi);
        writer.setPageLayout(layout);
        drawn = draw(writer);
    }  // the writer finishes the document when it goes
    if (!drawn.ok()) return drawn;
    const QByteArray& bytes = buffer.data();
    return writeFileAtomically(name, std::string_view(bytes.constData(), size_t(bytes.size())));
}

}  // namespace velda
