#pragma once
// The page layout of a printed report: the area the text is formatted into, the framed header
// with the date and the page number.
#include <ctime>
#include <string>

namespace velda {

/// A rectangle in device pixels or in twips (1/1440 inch).
struct PrintRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PrintRect&) const = default;
};

/// The printable area of a page in device pixels with the device's pixels per inch.
struct PrintableArea {
    PrintRect pixels;
    int dpiX = 600, dpiY = 600;
};

/// The text area in twips: half an inch in from the printable area's left and right edges, one
/// inch below its top and half an inch above its bottom.
PrintRect printTextArea(const PrintableArea& area);

/// The header frame in device pixels: half an inch in from the left, top and right edges of the
/// printable area, three times `letterHeight` (the height of "X" in the header font) high.
PrintRect printHeaderFrame(const PrintableArea& area, int letterHeight);

/// The local date and time as the C library's ctime writes it, without its line feed:
/// "Fri Dec 18 14:05:09 2026".
std::string printHeaderDate(std::time_t when);

/// "p.3 of 7".
std::string printPageLabel(int page, int total);

}  // namespace velda
