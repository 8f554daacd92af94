/*
 * Builds the cells of the colours table from the store and puts edited texts back. colourCell
 * decides per colour type and rule what is shown and whether it can be edited, and storeColourEdit
 * asks it first, so a cell shown as read-only takes no text. storeColourEdit answers only yes or
 * no; colourEditRefusal gives the message for a refused number and works from the text alone,
 * without the store. The two parse separately, so a change in what a column takes has to be made
 * in both.
 */
#include "views/tables_model/colour_table_model.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/model/model_file.h"
#include "core/model/model_store.h"
#include "core/model/text_codec.h"
#include "core/solver/surface_coefficient_sets.h"
#include "materials/material_database.h"
#include "views/tables_model/cell_number.h"

namespace velda {

namespace {

// snprintf cuts the text at 63 characters and ends it with a null, so a very large value cannot
// overrun the buffer.
std::string format(const char* f, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

/// The whole text as a number (blanks around it allowed; an empty text is 0), or false.
bool parseNumber(const std::string& text, double& out)
{
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) {
        out = 0;
        return true;
    }
    size_t e = text.find_last_not_of(" \t") + 1;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    // std::from_chars accepts no leading plus. A lone "+" leaves an empty range, which it reports
    // as an error.
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    // Both conditions are needed: "1e999" fails on the error code, while "12a" parses as 12 and
    // fails only because the end is not reached.
    return ec == std::errc() && end == last;
}

// A material keeps an editable λ whatever its rule; another kind that has a λ, such as a cavity,
// only without a rule.
bool lambdaEditable(const ColourEntry& c) { return c.type == ColourType::Material || c.rule == 0; }

/// "h voor f": empty is the same as h (0), r the rule value, else a number above 0.
bool storeFactorCoefficient(ColourEntry& c, const std::string& text)
{
    const size_t b = text.find_first_not_of(" \t");
    const std::string t = b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(" \t") + 1 - b);
    if (t == "r" || t == "R") {
        c.hfrs = kFactorRuleCoefficient;
        return true;
    }
    double v = 0;
    if (!parseNumber(t, v)) return false;
    const float f = float(v);
    // parseNumber reads an empty text as 0, which the check for a number above 0 would refuse, so
    // empty is handled before it.
    if (t.empty()) {
        c.hfrs = 0;
        return true;
    }
    // Tested after the conversion to float: 1e-60 has become 0 and 1e39 infinite, and both are
    // refused. The negated comparison also catches NaN.
    if (!(f > 0) || !std::isfinite(f)) return false;
    c.hfrs = f;
    return true;
}

}  // namespace

// The position in this list gives the table row, so the numbers may have gaps: used colours 1, 3
// and 200 fill three consecutive rows.
std::vector<int> colourRows(const ModelStore& store)
{
    std::vector<int> rows;
    for (int c = 0; c < kColourCount; ++c)
        if (store.colours[size_t(c)].used) rows.push_back(c);
    return rows;
}

std::string colourHeader(int column)
{
    switch (column) {
    case ColourNumberColumn: return "Kleur";
    case ColourSwatchColumn: return "   ";
    case ColourNameColumn: return "Naam                    \n";
    case ColourPatternColumn: return "Pat.";
    case ColourLambdaColumn: return "λ\n[W/(m.K)]";
    case ColourTemperatureColumn: return "θ\n[°C]";
    case ColourCoefficientColumn: return "h\n[W/(m².K)]";
    case ColourFactorColumn: return "h voor f\n[W/(m².K)]";
    default: return {};
    }
}

ColourCell colourCell(const ModelStore& store, int colour, int column)
{
    // Starts read-only, empty and on the info background. A column that does not apply to the
    // colour's type leaves it so, and a colour number out of range returns it at once.
    ColourCell cell;
    cell.alignRight = column >= ColourLambdaColumn;
    if (colour < 0 || colour >= kColourCount) return cell;
    const ColourEntry& c = store.colours[size_t(colour)];
    // Sets the three properties of an editable cell together, so that the window background goes
    // with cells that take input.
    auto editable = [&cell](ColourCell::Input input) {
        cell.readOnly = false;
        cell.input = input;
        cell.background = ColourCell::Background::Window;
    };
    switch (column) {
    case ColourNumberColumn:
        cell.text = std::to_string(colour);
        cell.value = colour;
        cell.background = ColourCell::Background::ButtonFace;
        cell.headerFont = true;
        break;
    case ColourSwatchColumn:
        cell.background = ColourCell::Background::Colour;
        cell.colour = c.crgb;
        break;
    case ColourNameColumn:
        // Names are kept as Windows-1252 bytes in the store, while cells carry UTF-8;
        // storeColourEdit converts the other way.
        cell.text = cp1252ToUtf8(c.name);
        editable(ColourCell::Input::Text);
        break;
    case ColourPatternColumn:
        if (c.isMaterial()) {
            cell.pattern = true;
            cell.patternNumber = c.patt;
            cell.value = c.patt;
        }
        break;
    case ColourLambdaColumn:
        if (c.isMaterial()) {
            cell.text = format("%.3f", c.lamb);
            // The unrounded number goes along with the text: a λ of 2e-5 shows as "0.000" but
            // keeps its value here.
            cell.value = c.lamb;
            if (lambdaEditable(c)) editable(ColourCell::Input::NonNegativeReal);
        }
        break;
    case ColourTemperatureColumn:
        if (c.type == ColourType::Boundary) {
            cell.text = format("%.1f", c.temp);
            cell.value = c.temp;
            editable(ColourCell::Input::SignedReal);
        }
        break;
    case ColourCoefficientColumn:
        if (c.isEnvironment()) {
            cell.text = format("%.2f", c.hglo);
            cell.value = c.hglo;
            // With a rule set, h is still shown but cannot be typed.
            if (c.rule == 0) editable(ColourCell::Input::NonNegativeReal);
        }
        break;
    case ColourFactorColumn:
        if (c.isEnvironment()) {
            // A stored 0 means the same as h and shows as an empty text, the text that stores 0
            // again when typed.
            cell.text = c.hfrs > 0 ? format("%.2f", c.hfrs) : std::string();
            cell.value = c.hfrs;
            editable(ColourCell::Input::Text);  // a number, empty, or r for the rule value
        }
        break;
    default: break;
    }
    return cell;
}

bool storeColourEdit(ModelStore& store, int colour, int column, const std::string& utf8Text)
{
    if (colour < 0 || colour >= kColourCount) return false;
    ColourEntry& c = store.colours[size_t(colour)];
    // Uses the same decision as the display. This also turns away the number, swatch and pattern
    // columns, which are never made editable.
    if (colourCell(store, colour, column).readOnly) return false;
    if (column == ColourNameColumn) {
        const auto bytes = utf8ToCp1252(utf8Text);
        // No result means the text has a character outside Windows-1252. An empty name is let
        // through whatever the conversion returns for it.
        if (!bytes && !utf8Text.empty()) return false;
        const std::string name = bytes.value_or(std::string());
        // The length is counted in converted bytes, so "€" counts as one and not as its three
        // UTF-8 bytes. The explicit 3 makes the null character part of the search set; without it
        // the literal would end before the null.
        if (name.size() > kMaxTextValueLength || name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            return false;
        c.name = name;
        return true;
    }
    if (column == ColourFactorColumn) return storeFactorCoefficient(c, utf8Text);
    double v = 0;
    if (!parseNumber(utf8Text, v)) return false;
    const float f = float(v);
    // The double may be finite while the float is not: 1e39 passes the first test and fails the
    // second.
    if (!std::isfinite(v) || !std::isfinite(f)) return false;
    switch (column) {
    case ColourLambdaColumn:
        // The float is tested, so "1e-60" is refused like "0", and an empty text, read as 0, is
        // refused too.
        if (!(f > 0)) return false;  // a conductivity of zero is refused
        c.lamb = f;
        return true;
    case ColourTemperatureColumn: c.temp = f; return true;
    case ColourCoefficientColumn:
        if (f < 0) return false;
        c.hglo = f;
        return true;
    default: return false;
    }
}

std::optional<Message> colourEditRefusal(int colour, int column, const std::string& text)
{
    CellNumberRule rule;
    // An empty θ or h is thus taken as 0, while an empty λ is refused as not above 0 and not as
    // text that is no number.
    rule.emptyIsZero = true;  // as the cell takes it
    switch (column) {
    case ColourLambdaColumn:
        rule.kind = CellNumberRule::Kind::Positive;
        rule.what = "λ";
        break;
    case ColourTemperatureColumn: rule.what = "θ"; break;
    case ColourCoefficientColumn:
        rule.kind = CellNumberRule::Kind::NonNegative;
        rule.what = "h";
        break;
    case ColourFactorColumn: {
        const size_t b = text.find_first_not_of(" \t");
        const std::string t =
            b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(" \t") + 1 - b);
        // Must come before the reading below, which would refuse "r" as no number and an empty
        // text as 0.
        if (t.empty() || t == "r" || t == "R") return std::nullopt;  // the same as h, or the rule value
        rule.kind = CellNumberRule::Kind::Positive;
        rule.what = "h voor f";
        break;
    }
    default: return std::nullopt;
    }
    const CellNumber n = readCellNumber(text, rule);
    if (n.value) return std::nullopt;
    // A number of 0 or below for f: says that an empty cell is what gives f the h of the colour.
    if (column == ColourFactorColumn && (n.refusal.id == MsgCellNotPositive || n.refusal.id == MsgCellNegative)) {
        // The text cannot be blank here, as that case has already returned, so both searches find
        // a character.
        const size_t b = text.find_first_not_of(" \t");
        const std::string shown = text.substr(b, text.find_last_not_of(" \t") + 1 - b);
        return Message{MsgSecondCoefficientNotPositive,
                       formatMessage(MsgSecondCoefficientNotPositive, {colour, shown})};
    }
    return n.refusal;
}

// Equal or out-of-range numbers leave the store as it is. The fields are copied one by one, so a
// property added to ColourEntry has to be added here to be copied.
void copyColourProperties(ModelStore& store, int from, int to)
{
    if (from < 0 || from >= kColourCount || to < 0 || to >= kColourCount || from == to) return;
    const ColourEntry& s = store.colours[size_t(from)];
    ColourEntry& d = store.colours[size_t(to)];
    // The display colour is held both as separate components and packed in crgb; copying only one
    // would let them disagree.
    d.r = s.r, d.g = s.g, d.b = s.b, d.crgb = s.crgb;
    d.type = s.type;
    d.rule = s.rule;
    d.name = s.name;
    d.patt = s.patt;
    d.lamb = s.lamb;
    d.temp = s.temp;
    d.hglo = s.hglo;
    d.hfrs = s.hfrs;
    d.con1 = s.con1, d.con2 = s.con2, d.con3 = s.con3;
}

ColourMaterial colourMaterial(const MaterialRecord& m) { return {m.name, m.pa, m.la}; }

void loadMaterialIntoColour(ModelStore& store, int colour, const MaterialRecord& m)
{
    if (colour < 0 || colour >= kColourCount) return;
    setColourMaterial(store.colours[size_t(colour)], colourMaterial(m));
}

// Tests the same type conditions as colourCell but not the rule, so a λ or h that a rule makes
// read-only still gets its explanation.
std::string colourStatusText(const ModelStore& store, int colour, int column)
{
    if (colour < 0 || colour >= kColourCount) return {};
    const ColourEntry& c = store.colours[size_t(colour)];
    if (column == ColourPatternColumn && c.isMaterial())
        return "Patroon gebruikt in grafische uitvoer (doorsneden) van materiaalgeometrie";
    if (column == ColourLambdaColumn && c.isMaterial()) return "Warmtegeleidingscoëfficiënt [W/(m.K)]";
    if (column == ColourTemperatureColumn && c.type == ColourType::Boundary) return "Omgevingstemperatuur [°C]";
    if (column == ColourCoefficientColumn && c.isEnvironment()) return "Warmteovergangscoëfficiënt [W/(m².K)]";
    if (column == ColourFactorColumn && c.isEnvironment())
        return "Warmteovergangscoëfficiënt voor de temperatuurfactor [W/(m².K)]; leeg: gelijk aan h, r: 4 (Rsi 0,25 "
               "m².K/W)";
    return {};
}

}  // namespace velda
