/*
 * Exports the picture as a single landscape page by handing the page drawing to the atomic PDF
 * writer as a callback, so a drawing failure comes back before the target is touched.
 */
#include "graphics_qt/picture_pdf.h"

#include <QPageLayout>
#include <QString>

#include "graphics_qt/pdf_file.h"
#include "graphics_qt/picture_page.h"

namespace velda {

FileResult writePicturePdf(const std::string& path, const PictureSources& sources, const PictureSettings& settings,
                           SectionView& section, ViewCamera& camera)
{
    QPageLayout layout = defaultPdfLayout();
    layout.setOrientation(QPageLayout::Landscape);
    return writePdfAtomically(
        QString::fromStdString(path), QStringLiteral("VELDA - Grafische Uitvoer"),
        [&](QPagedPaintDevice& device) {
            // The captured references stay valid because the callback runs within this call.
            return picturePageOutcome(printPicturePage(device, sources, settings, section, camera));
        },
        layout, kPicturePdfDpi);
}

}  // namespace velda
