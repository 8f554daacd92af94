#pragma once
// What the colours table shows and how its edits change the colours, without Qt: one row per
// used colour, eight columns, the read-only rules by type and rule, and the checks that keep out
// of the store what the model file could not save.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/colour_material.h"
#include "core/model/messages.h"

namespace velda {

class ModelStore;
class PatternList;
struct MaterialRecord;

enum ColourColumn : int {
    ColourNumberColumn = 0,  ///< fixed: the colour number
    ColourSwatchColumn,      ///< the display colour; the colour dialog
    ColourNameColumn,
    ColourPatternColumn,      ///< the fill pattern of a material kind; the pattern chooser
    ColourLambdaColumn,       ///< λ of a material kind
    ColourTemperatureColumn,  ///< θ of a Boundary colour
    ColourCoefficientColumn,  ///< h of an environment kind
    ColourFactorColumn,       ///< "h voor f" of an environment kind; empty: the same as h
    kColourColumnCount
};

/// One cell of the table as the view writes it into the grid.
struct ColourCell {
    enum class Input { Text, NonNegativeReal, SignedReal };
    enum class Background { Window, Info, ButtonFace, Colour };
    std::string text;  ///< UTF-8
    double value = 0;  ///< the exact number behind a rounded text
    bool readOnly = true;
    Input input = Input::Text;
    Background background = Background::Info;
    uint32_t colour = 0;   ///< Background::Colour: the display colour, red + 256·green + 65536·blue
    bool pattern = false;  ///< a pattern cell showing pattern `patternNumber`
    int patternNumber = 0;
    bool alignRight = false;
    bool headerFont = false;
};

/// The colour numbers of the rows 1.., counting used colours upward from 0.
std::vector<int> colourRows(const ModelStore& store);

/// The header text of a column (UTF-8; λ and θ as Greek letters, units on a second line).
std::string colourHeader(int column);
/// The cell of colour `colour` in `column`.
ColourCell colourCell(const ModelStore& store, int colour, int column);

/// Stores the text of an edited cell into colour `colour`. A name must be one line of at most
/// 249 Windows-1252 bytes; a number must be the whole text (an empty text is 0), finite as a
/// 32-bit float, λ above 0, h not negative; a cell that is read-only for the colour's type and
/// rule takes nothing. "h voor f" takes an empty text (the same as h), "r" (the rule value for
/// Rsi 0.25 m²·K/W) or a number above 0. False when refused: the store is then unchanged.
bool storeColourEdit(ModelStore& store, int colour, int column, const std::string& utf8Text);

/// Why a number typed into a λ, θ, h or "h voor f" cell is no value the column takes (no
/// number, λ not above 0, h negative, beyond a float; "h voor f" of colour `colour` 0 or below:
/// message 1606), with its message; nothing for a value it takes and for the other columns.
std::optional<Message> colourEditRefusal(int colour, int column, const std::string& utf8Text);

/// Copies every saved property of colour `from` onto colour `to`; `to` keeps its number and its
/// used flag.
void copyColourProperties(ModelStore& store, int from, int to);

/// What a colour takes from a material of the database (`setColourMaterial`).
ColourMaterial colourMaterial(const MaterialRecord& material);

/// Loads a material into a colour: type Material, rule 0, its name (cut to what a model file line
/// holds), its pattern (1 for 0) and its conductivity.
void loadMaterialIntoColour(ModelStore& store, int colour, const MaterialRecord& material);

/// The status-bar text of a cell: what the pattern, λ, θ or h column means for the colour's
/// type; empty elsewhere.
std::string colourStatusText(const ModelStore& store, int colour, int column);

}  // namespace velda
