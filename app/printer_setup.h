#pragma once
// The program's one printer set-up: the printer, the paper, the orientation and the margins that
// "Printerinstelling..." chooses. Every print of both output windows starts from it, the PDF
// exports take its paper, and it is kept in the settings from one run to the next.
#include <QPageLayout>
#include <memory>

class QPrinter;

namespace velda {

class PrinterSetup {
public:
    /// The set-up of the settings, or the system's default printer with its paper.
    PrinterSetup();
    ~PrinterSetup();

    QPrinter& printer() { return *m_printer; }
    /// The paper, orientation and margins, for a PDF export.
    QPageLayout pageLayout() const;
    /// Keeps the printer's name, paper, orientation and margins in the settings. A print to a
    /// file is no set-up: its file name is cleared first.
    void save();

private:
    std::unique_ptr<QPrinter> m_printer;
};

/// Switches a printer to landscape for one picture and back to its own orientation afterwards.
class LandscapeForPicture {
public:
    explicit LandscapeForPicture(QPrinter& printer);
    ~LandscapeForPicture();
    LandscapeForPicture(const LandscapeForPicture&) = delete;
    LandscapeForPicture& operator=(const LandscapeForPicture&) = delete;

private:
    QPrinter& m_printer;
    QPageLayout::Orientation m_own;
};

}  // namespace velda
