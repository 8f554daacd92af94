#pragma once
// What a table view writes into one cell of its grid, without Qt: the text and exact value, the
// input kind and read-only flag, the alignment, the background role, the text colour and whether
// the cell uses the header font. The views copy it into the grid control cell by cell.
#include <cstdint>
#include <string>

namespace velda {

/// The characters a cell's editor accepts.
enum class SheetInput { Text, NonNegativeReal, NonNegativeInteger };

/// The system colour a cell is painted on.
enum class SheetBackground {
    Window,      ///< editable cells
    Info,        ///< read-only data cells (the tooltip background)
    ButtonFace,  ///< fixed cells
};

/// Red, green and blue of the header texts of the three axes.
constexpr uint32_t kAxisTextColour[3] = {0x0000FFu, 0x00FF00u, 0xFF0000u};  // red + 256·green + 65536·blue

struct SheetCell {
    std::string text;  ///< UTF-8
    double value = 0;  ///< the exact number behind a rounded text
    bool readOnly = true;
    SheetInput input = SheetInput::Text;
    bool alignRight = true;
    SheetBackground background = SheetBackground::Info;
    uint32_t textColour = 0;  ///< red + 256·green + 65536·blue; black by default
    bool headerFont = false;

    bool operator==(const SheetCell&) const = default;
};

/// A header cell: button face, header font, left-aligned unless said otherwise.
inline SheetCell headerCell(std::string text, uint32_t textColour = 0, bool alignRight = false)
{
    SheetCell c;
    c.text = std::move(text);
    c.background = SheetBackground::ButtonFace;
    c.textColour = textColour;
    c.headerFont = true;
    c.alignRight = alignRight;
    return c;
}

/// A read-only data cell on the info background, right-aligned.
inline SheetCell infoCell(std::string text, double value = 0)
{
    SheetCell c;
    c.text = std::move(text);
    c.value = value;
    return c;
}

/// The header of an axis column: `spaces` spaces and the axis letter, in the axis colour.
inline SheetCell axisHeader(int axis, int spaces)
{
    return headerCell(std::string(size_t(spaces), ' ') + char('X' + axis), kAxisTextColour[axis], true);
}

}  // namespace velda
