/*
 * Owns one high-resolution printer, restores its set-up from the settings on construction and
 * writes it back only when save() is called. Reading and writing use the same "printer" group and
 * keys, so a change to one side needs the same change to the other. A separate guard object turns
 * a printer to landscape for as long as it lives.
 */
#include "app/printer_setup.h"

#include <QPageSize>
#include <QPrinter>
#include <QSettings>

namespace velda {

PrinterSetup::PrinterSetup() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    QSettings s;
    s.beginGroup(QStringLiteral("printer"));
    const QString name = s.value(QStringLiteral("name")).toString();
    if (!name.isEmpty()) m_printer->setPrinterName(name);
    if (s.contains(QStringLiteral("paper"))) {
        const auto id = QPageSize::PageSizeId(s.value(QStringLiteral("paper")).toInt());
        if (id >= QPageSize::A4 && id <= QPageSize::LastPageSize) m_printer->setPageSize(QPageSize(id));
    }
    // A missing key leaves the printer's own orientation; a stored 1 means landscape and another
    // number portrait.
    if (s.contains(QStringLiteral("orientation")))
        m_printer->setPageOrientation(s.value(QStringLiteral("orientation")).toInt() == 1 ? QPageLayout::Landscape
                                                                                          : QPageLayout::Portrait);
    const QList<QVariant> m = s.value(QStringLiteral("margins")).toList();
    // Anything but four numbers leaves the margins alone. They are set last because a page layout
    // checks margins against the page it has by then.
    if (m.size() == 4)
        m_printer->setPageMargins(QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble()),
                                  QPageLayout::Millimeter);
}

// Defined here, where QPrinter is a complete type, as the unique_ptr needs that to delete it.
PrinterSetup::~PrinterSetup() = default;

QPageLayout PrinterSetup::pageLayout() const { return m_printer->pageLayout(); }

void PrinterSetup::save()
{
    m_printer->setOutputFileName(QString());
    QSettings s;
    s.beginGroup(QStringLiteral("printer"));
    s.setValue(QStringLiteral("name"), m_printer->printerName());
    s.setValue(QStringLiteral("paper"), int(m_printer->pageLayout().pageSize().id()));
    s.setValue(QStringLiteral("orientation"), m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);
    const QMarginsF m = m_printer->pageLayout().margins(QPageLayout::Millimeter);
    // Left, top, right, bottom in millimetres, the order in which the constructor reads them.
    s.setValue(QStringLiteral("margins"), QList<QVariant>{m.left(), m.top(), m.right(), m.bottom()});
}

// The orientation is remembered before the body changes it. The guard holds a reference, so the
// printer must outlive it.
LandscapeForPicture::LandscapeForPicture(QPrinter& printer)
    : m_printer(printer), m_own(printer.pageLayout().orientation())
{
    m_printer.setPageOrientation(QPageLayout::Landscape);
}

LandscapeForPicture::~LandscapeForPicture() { m_printer.setPageOrientation(m_own); }

}  // namespace velda
