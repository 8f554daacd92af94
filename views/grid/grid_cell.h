#pragma once
// One cell of the grid control: what it shows, the number its owner keeps with it, its state
// flags and input kind, and its drawing attributes. A cell is plain data; GridCtrl holds them.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace velda {

/// The characters the cell editor accepts (see acceptsCharacter in grid_input_filter.h).
enum class GridInputKind { Text, SignedReal, NonNegativeReal, Integer, NonNegativeInteger };

/// State flags of a cell. Focused and Selected are read back from the grid and ignored on writes.
enum GridCellFlag : unsigned {
    GridFocused = 1u << 0,
    GridSelected = 1u << 1,
    GridReadOnly = 1u << 2,
    GridPatternCell = 1u << 3,  ///< filled with `pattern` in the text and background colours
    GridDropList = 1u << 4,     ///< edited with a drop-down list of `options`
    GridCheckBox = 1u << 5,     ///< drawn as a check box
    GridChecked = 1u << 6,      ///< the check box's mark
};

/// Which attributes a write or a read of a cell touches.
enum GridCellField : unsigned {
    GridFieldText = 1u << 0,
    GridFieldValue = 1u << 1,
    GridFieldState = 1u << 2,  ///< the flags and the input kind
    GridFieldFormat = 1u << 3,
    GridFieldBackground = 1u << 4,
    GridFieldTextColour = 1u << 5,
    GridFieldFont = 1u << 6,
    GridFieldOptions = 1u << 7,
    GridFieldPattern = 1u << 8,
    GridFieldImage = 1u << 9,
    GridFieldAll = (1u << 10) - 1,
};

struct GridCell {
    QString text;        ///< may hold line breaks
    double value = 0;    ///< kept for the owner; never derived from the text
    unsigned flags = 0;  ///< GridCellFlag values
    GridInputKind kind = GridInputKind::Text;
    /// Qt::AlignLeft or Qt::AlignRight, with Qt::TextWordWrap for several lines; the text is
    /// always centred vertically.
    int format = Qt::AlignLeft;
    QColor background;          ///< invalid: window background (button face for fixed cells)
    QColor textColour;          ///< invalid: window text
    std::optional<QFont> font;  ///< none: the grid's font
    QStringList options;        ///< the choices of a drop-list cell
    /// An 8 × 8 monochrome pattern: the low 8 bits of each row, most significant bit leftmost;
    /// set bits in the text colour, clear bits in the background colour.
    std::array<uint16_t, 8> pattern{};
    int image = -1;  ///< an index into an image list; kept, not drawn

    bool readOnly() const { return flags & GridReadOnly; }
};

}  // namespace velda
